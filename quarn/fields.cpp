// Parameter classes and option fields, derived from type descriptions.
#include "quarn/fields.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "quarn/casing.hpp"

namespace quarn::detail {

using reflect::Kind;
using reflect::Type;

const Type* unpack(const Type* t, std::initializer_list<Kind> kinds) {
  while (std::find(kinds.begin(), kinds.end(), t->kind) != kinds.end()) t = t->elem;
  return t;
}

reflect::Value unpack(reflect::Value v) {
  while (v.kind() == Kind::Pointer && !v.isNil()) v = v.elem();
  return v;
}

bool isStruct(const Type* t) { return unpack(t)->kind == Kind::Record; }
bool isScalar(const Type* t) {
  Kind k = t->kind;
  return k == Kind::Bool || reflect::isSignedInteger(k) ||
         (reflect::isUnsignedInteger(k) && k != Kind::Uintptr) || reflect::isFloat(k) ||
         k == Kind::String;
}

bool isEmptyInterface(const Type* t) { return t->kind == Kind::Interface && t->methods.empty(); }

bool isReader(const Type* t) { return unpack(t) == reflect::typeOf<std::istream>(); }
bool isWriter(const Type* t) { return unpack(t) == reflect::typeOf<std::ostream>(); }

const Type* signatureOf(const Cmd& cmd) {
  if (!cmd.impl.hasValue()) return nullptr;
  auto fn = unpack(cmd.impl.value());
  return fn.kind() == Kind::Function ? fn.type() : nullptr;
}

std::vector<const Type*> filterParameters(const Type* fn, bool (*keep)(const Type*)) {
  std::vector<const Type*> kept;
  for (const Type* p : fn->params) {
    if (keep(unpack(p))) kept.push_back(unpack(p));
  }
  return kept;
}

std::vector<const Type*> structParameters(const Type* fn) { return filterParameters(fn, isStruct); }

std::vector<const Type*> positionalParameters(const Type* fn) {
  return filterParameters(fn, [](const Type* t) { return !isStruct(t); });
}

IoParameters ioParameters(std::span<const Type* const> parameters) {
  IoParameters io;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (isReader(parameters[i])) io.readers.push_back(i);
    if (isWriter(parameters[i])) io.writers.push_back(i);
  }
  return io;
}

bool takesVariadic(const Type* fn) {
  if (!fn->variadic || fn->params.empty()) return false;
  const Type* last = fn->params.back();
  return !isStruct(last) && !isReader(last) && !isWriter(last);
}

namespace {

// Adds `field` to `merged`, replacing a field of the same name in its place, so that the order
// stays that of first appearance while the later field wins.
void mergeField(std::vector<Field>& merged, Field field) {
  auto same = std::find_if(merged.begin(), merged.end(),
                           [&](const Field& f) { return f.name == field.name; });
  if (same == merged.end()) {
    merged.push_back(std::move(field));
  } else {
    *same = std::move(field);
  }
}

errors::Result<std::vector<Field>> recordFields(const TypeSet& visited, const Type* record) {
  std::vector<Field> embedded, plain;
  for (const reflect::Field& member : record->fields) {
    if (!member.settable) continue;
    bool many = acceptsMultiple(member.type);
    const Type* ft = unpack(member.type);
    std::string name = kebabCase(member.name);
    if (isScalar(ft) || isEmptyInterface(ft)) {
      plain.push_back(Field{name, {member.name}, ft, many});
    } else if (ft->kind == Kind::Record) {
      if (visited.contains(ft)) {
        return errors::New("circular type definitions not allowed: " + ft->name);
      }
      TypeSet inner = visited;
      inner.insert(ft);
      auto nested = recordFields(inner, ft);
      if (!nested.ok()) return nested.error();
      for (Field& f : *nested) {
        if (member.embedded) {
          embedded.push_back(std::move(f));
          continue;
        }
        f.name = name + "-" + f.name;
        f.path.insert(f.path.begin(), member.name);
        f.acceptsMultiple = f.acceptsMultiple || many;
        plain.push_back(std::move(f));
      }
    } else if (ft->kind == Kind::Map) {
      // A map looks like an option a user would expect to fill; it cannot be one, so it is the
      // program's error rather than an option that silently never appears.
      return errors::New("unsupported option field type: " + ft->text + ": " + member.name);
    }
    // Other kinds (arrays, channels, functions, complex numbers, interfaces with methods) are
    // no options and no error.
  }
  std::vector<Field> merged;
  for (Field& f : embedded) mergeField(merged, std::move(f));
  for (Field& f : plain) mergeField(merged, std::move(f));
  return merged;
}

// Several stages of one run ask for the fields of the same records. Descriptions never change
// and live as long as the program, so the fields of a record reached from the top (nothing
// visited yet) are derived once.
const errors::Result<std::vector<Field>>& topLevelFields(const Type* record) {
  static std::map<const Type*, errors::Result<std::vector<Field>>> derived;
  auto known = derived.find(record);
  if (known == derived.end()) known = derived.emplace(record, recordFields({}, record)).first;
  return known->second;
}

}  // namespace

errors::Result<std::vector<Field>> fieldsChecked(const TypeSet& visited,
                                                 std::span<const Type* const> records) {
  std::vector<Field> all;
  for (const Type* record : records) {
    if (visited.empty()) {
      // Copied once, from the fields derived before.
      const auto& known = topLevelFields(record);
      if (!known.ok()) return known.error();
      if (records.size() == 1) return known;
      all.insert(all.end(), known->begin(), known->end());
      continue;
    }
    auto f = recordFields(visited, record);
    if (!f.ok()) return f.error();
    all.insert(all.end(), std::make_move_iterator(f->begin()), std::make_move_iterator(f->end()));
  }
  return all;
}

std::vector<Field> fields(std::span<const Type* const> records) {
  auto f = fieldsChecked({}, records);
  return f.ok() ? std::move(f).value() : std::vector<Field>{};
}

std::vector<Field> boolFields(std::span<const Field> fields) {
  std::vector<Field> bools;
  std::copy_if(fields.begin(), fields.end(), std::back_inserter(bools),
               [](const Field& f) { return f.typ->kind == Kind::Bool; });
  return bools;
}

const std::map<std::string, std::vector<Field>, std::less<>>& mapFields(const Type* fn) {
  // Validation, input checks and help all ask for the same map; like the fields of a record it
  // is derived once per function type.
  static std::map<const Type*, std::map<std::string, std::vector<Field>, std::less<>>> derived;
  auto [known, added] = derived.try_emplace(fn);
  if (added && fn) {
    for (Field& f : fields(structParameters(fn))) known->second[f.name].push_back(std::move(f));
  }
  return known->second;
}

bool compatibleTypes(const Type* a, const Type* b) {
  Kind x = a->kind, y = b->kind;
  return (x == Kind::Bool && y == Kind::Bool) ||
         (reflect::isSignedInteger(x) && reflect::isSignedInteger(y)) ||
         (reflect::isUnsignedInteger(x) && reflect::isUnsignedInteger(y)) ||
         (reflect::isFloat(x) && reflect::isFloat(y)) || (x == Kind::String && y == Kind::String) ||
         (isEmptyInterface(a) && isEmptyInterface(b));
}

bool acceptsMultiple(const Type* t) {
  while (t->kind == Kind::Pointer) t = t->elem;
  return t->kind == Kind::List;
}

reflect::Value pack(reflect::Value v, const Type* t) {
  if (v.type() == t) return v;
  // The layers are made inside one value, so raw-pointer targets live as long as the result.
  reflect::Value packed = reflect::Value::zero(t);
  reflect::Value place = packed;
  while (place.type() != v.type() &&
         (place.kind() == Kind::Pointer || place.kind() == Kind::List)) {
    if (place.kind() == Kind::Pointer) {
      place.allocate();
      place = place.elem();
    } else {
      place.resize(1);
      place = place.index(0);
    }
  }
  place.set(v);
  return packed;
}

}  // namespace quarn::detail
