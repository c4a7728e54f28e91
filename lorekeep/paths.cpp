#include "lorekeep/internal/paths.hpp"

#include <vector>

namespace lorekeep::internal {

namespace {

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

std::string join(std::span<const std::string_view> parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '.';
    out += parts[i];
  }
  return out;
}

const reflect::Type* followPointers(const reflect::Type* type) {
  while (type->kind == reflect::Kind::Pointer) type = type->elem;
  return type;
}

}  // namespace

std::string symbolPath(std::string_view runtimeName, std::string_view typePkgPath) {
  std::string name(runtimeName);
  auto parts = split(runtimeName, '.');
  // A bound method value carries a hyphenated suffix on its last part; the method's own path
  // is what was registered.
  auto pieces = split(parts.back(), '-');
  if (pieces.size() >= 2) {
    parts.back() = pieces.front();
    name = join(parts);
  }
  if (name.starts_with(typePkgPath)) return name;
  // A function held in a named function type of another package is documented there.
  auto nameParts = split(name, '.');
  std::span<const std::string_view> rest(nameParts);
  if (rest.size() >= 2) rest = rest.subspan(1);
  return std::string(typePkgPath) + "." + join(rest);
}

std::string functionPath(const reflect::Value& function) {
  reflect::Value v = function;
  while (v.valid() && !v.isNil() &&
         (v.kind() == reflect::Kind::Pointer || v.kind() == reflect::Kind::Interface)) {
    v = v.elem();
  }
  if (v.kind() != reflect::Kind::Function) return "";
  std::string name = reflect::functionName(v);
  if (name.empty()) return "";
  return symbolPath(name, v.type()->pkgPath);
}

std::optional<FieldLocation> structField(VisitedTypes& visited, const reflect::Type* type,
                                         std::span<const std::string> fieldPath) {
  type = followPointers(type);
  if (type->kind != reflect::Kind::Record) return std::nullopt;
  for (const auto& field : type->fields) {
    if (!field.embedded) continue;
    const reflect::Type* embedded = followPointers(field.type);
    if (!visited.insert(embedded).second) continue;
    if (auto found = structField(visited, embedded, fieldPath)) return found;
  }
  for (const auto& field : type->fields) {
    if (field.name != fieldPath.front()) continue;
    if (fieldPath.size() == 1) return FieldLocation{type, field.name};
    VisitedTypes inner;
    auto found = structField(inner, field.type, fieldPath.subspan(1));
    if (!found) return std::nullopt;
    if (!found->declaring->name.empty()) return found;
    // A record written inline has no key of its own: its fields are documented under the
    // named record that contains it.
    return FieldLocation{type, field.name + "." + found->path};
  }
  return std::nullopt;
}

}  // namespace lorekeep::internal
