/*
 * Turns a run-time type description into layout parts that spell the type out. reflectType enters
 * typeNode at depth 0; typeNode picks the spelling by kind and comes back to itself, directly or
 * through the helpers for functions, interfaces and structs, for the types inside. A named type
 * ends the descent at once, so only unnamed types are spelled out. Lists of parameters, methods
 * and fields become block groups in the layout, and whether those break over lines is not decided
 * here.
 */
#include <array>

#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {
namespace {

using reflect::Kind;
using reflect::Type;

// `t` nested `depth` levels deep in the type being rendered. Like values, types nested deeper
// than kMaxDepth render their deeper parts as "...", which bounds the recursion.
Part typeNode(Layout& layout, const Type* t, int depth);

// Parameters and results of a function type, or of an interface method, without "func".
Part funcBase(Layout& layout, const Type* t, int depth);

// One type, or a block group of two or more: a single parameter or result never goes on a line
// of its own.
Part typeList(Layout& layout, const std::vector<const Type*>& types, bool variadic, int depth) {
  // Only the last type can be variadic; its element type follows the dots, so a last parameter
  // []int reads "...int".
  auto one = [&](std::size_t i) {
    if (variadic && i + 1 == types.size()) {
      return layout.node({Layout::text("..."), typeNode(layout, types[i]->elem, depth)});
    }
    return typeNode(layout, types[i], depth);
  };
  if (types.size() == 1) return one(0);
  std::size_t opened = layout.openGroup();
  // one(i) runs before addItem, so a group nested in the item is already closed when the item
  // joins this one.
  for (std::size_t i = 0; i < types.size(); ++i) layout.addItem(one(i));
  return layout.closeGroup(opened, WrapMode::block, ", ", ",");
}

Part funcBase(Layout& layout, const Type* t, int depth) {
  // Six slots are the most a signature fills: "(", parameters, ")", " (", results, ")". Only the
  // first n are handed on.
  std::array<Part, 6> parts;
  std::size_t n = 0;
  parts[n++] = Layout::text("(");
  if (!t->params.empty()) parts[n++] = typeList(layout, t->params, t->variadic, depth);
  parts[n++] = Layout::text(")");
  if (t->results.size() == 1) {
    parts[n++] = Layout::text(" ");
    parts[n++] = typeList(layout, t->results, false, depth);
  } else if (t->results.size() > 1) {
    parts[n++] = Layout::text(" (");
    parts[n++] = typeList(layout, t->results, false, depth);
    parts[n++] = Layout::text(")");
  }
  return layout.node(std::span(parts.data(), n));
}

// The signature comes from funcBase, not typeNode, so a method reads "Close() error" without
// "func", and its function type uses up no nesting level of its own.
Part interfaceType(Layout& layout, const Type* t, int depth) {
  std::size_t opened = layout.openGroup();
  for (const auto& m : t->methods) {
    layout.addItem(layout.node({Layout::text(m.name), funcBase(layout, m.type, depth)}));
  }
  Part group = layout.closeGroup(opened, WrapMode::block, "; ", "");
  return layout.node({Layout::text("interface{"), group, Layout::text("}")});
}

Part structType(Layout& layout, const Type* t, int depth) {
  std::size_t opened = layout.openGroup();
  for (const auto& f : t->fields) {
    layout.addItem(
        layout.node({Layout::text(f.name), Layout::text(" "), typeNode(layout, f.type, depth)}));
  }
  Part group = layout.closeGroup(opened, WrapMode::block, "; ", "");
  return layout.node({Layout::text("struct{"), group, Layout::text("}")});
}

// Both, and a value outside the enumerators, end at the plain "chan ".
std::string_view chanPrefix(reflect::ChanDir dir) {
  switch (dir) {
    case reflect::ChanDir::Receive:
      return "<-chan ";
    case reflect::ChanDir::Send:
      return "chan<- ";
    case reflect::ChanDir::Both:
      break;
  }
  return "chan ";
}

Part typeNode(Layout& layout, const Type* t, int depth) {
  // Tested before the depth, so a named type is written by name even at the limit.
  if (!t->name.empty())
    return Layout::text(t->name == "uint8" ? std::string_view("byte") : t->name);
  // Depths 0 to 999 are spelled out; an unnamed type at 1000 becomes "...".
  if (depth >= kMaxDepth) return Layout::text("...");
  const int inner = depth + 1;
  switch (t->kind) {
    case Kind::Array:
      return layout.node({Layout::text("["), layout.number(std::uint64_t{t->length}),
                          Layout::text("]"), typeNode(layout, t->elem, inner)});
    case Kind::Channel:
      return layout.node({Layout::text(chanPrefix(t->chanDir)), typeNode(layout, t->elem, inner)});
    case Kind::Function:
      return layout.node({Layout::text("func"), funcBase(layout, t, inner)});
    case Kind::Interface:
      return interfaceType(layout, t, inner);
    case Kind::Map:
      return layout.node({Layout::text("map["), typeNode(layout, t->key, inner), Layout::text("]"),
                          typeNode(layout, t->elem, inner)});
    case Kind::Pointer:
      return layout.node({Layout::text("*"), typeNode(layout, t->elem, inner)});
    case Kind::List:
      return layout.node({Layout::text("[]"), typeNode(layout, t->elem, inner)});
    case Kind::Record:
      return structType(layout, t, inner);
    default:
      // Every other kind is named by its description.
      return Layout::text(t->text);
  }
}

}  // namespace

Part reflectType(Layout& layout, const Type* t) { return typeNode(layout, t, 0); }

}  // namespace scrivel::detail
