/*
 * Answers lookups that start from a function value or a record type by first turning it into a
 * symbol path and then reading the registry under that path. What cannot be resolved gives an
 * empty result before the registry is read.
 */
#include "lorekeep/internal/entry.hpp"
#include "lorekeep/internal/paths.hpp"
#include "lorekeep/internal/registry.hpp"
#include "lorekeep/lorekeep.hpp"

namespace lorekeep {

std::string_view Lookup(std::string_view path) { return internal::docs(path); }

std::string Function(const reflect::Value& function) {
  std::string path = internal::functionPath(function);
  if (path.empty()) return "";
  return Docs(path);
}

std::vector<std::string> FunctionParams(const reflect::Value& function) {
  std::string path = internal::functionPath(function);
  if (path.empty()) return {};
  return internal::functionParams(internal::docs(path));
}

std::string Field(const reflect::Type* record, std::span<const std::string> fieldPath) {
  // structField reads the first name of the path unconditionally, so an empty path has to stop
  // here.
  if (fieldPath.empty()) return "";
  internal::VisitedTypes visited;
  auto found = internal::structField(visited, record, fieldPath);
  if (!found) return "";
  return Docs(found->declaring->pkgPath + "." + found->declaring->name + "." + found->path);
}

}  // namespace lorekeep
