/*
 * Destroys type expressions without recursion: the destructor moves every subtype onto a list on
 * the heap, so each nested destructor call meets a leaf and returns at once, whatever the depth.
 */
#include "gosource/ast.hpp"

namespace gosource {
namespace {

bool isLeaf(const Type& type) {
  return !type.key && !type.elem && type.args.empty() && type.fields.empty() &&
         type.results.empty();
}

// Moves the direct subtypes of `type` to `pending`, leaving it a leaf.
void detachChildren(Type& type, std::vector<Type>& pending) {
  for (std::unique_ptr<Type>* child : {&type.key, &type.elem}) {
    if (*child) pending.push_back(std::move(**child));
    child->reset();
  }
  for (Type& arg : type.args) pending.push_back(std::move(arg));
  type.args.clear();
  for (std::vector<Field>* fields : {&type.fields, &type.results}) {
    for (Field& field : *fields) {
      if (field.type) pending.push_back(std::move(*field.type));
      field.type.reset();
    }
    fields->clear();
  }
}

}  // namespace

Type::~Type() {
  if (isLeaf(*this)) return;
  std::vector<Type> pending;
  detachChildren(*this, pending);
  while (!pending.empty()) {
    // Moving out leaves a leaf behind for `pop_back`; `type` itself must lose its children before
    // the iteration ends and destroys it.
    Type type = std::move(pending.back());
    pending.pop_back();
    detachChildren(type, pending);
  }
}

}  // namespace gosource
