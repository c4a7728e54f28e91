/*
 * Turns C++ qualified names into package-style names and finds the name of a function held in a
 * value. `runtimeName` and `nameType` split a spelling at its outer "::", take off the last part
 * and pass the rest to `packagePath`. `recordFunctionName` stores a code address with a callback
 * that `recordedFunctionName` runs on lookup, so a function must be recorded before its name can
 * be found.
 */
#include "reflect/names.hpp"

#include <algorithm>
#include <vector>

#include "reflect/describe.hpp"

#ifndef QUARN_MODULE_PATH
#error "QUARN_MODULE_PATH must be defined by the build"
#endif
#ifndef LOREKEEP_MODULE_PATH
#error "LOREKEEP_MODULE_PATH must be defined by the build"
#endif

namespace reflect {

namespace {

bool isAnonymous(std::string_view part) {
  return part == "(anonymous namespace)" || part == "{anonymous}";
}

// Splits a C++ qualified name at "::" outside of template arguments and parentheses, leaving
// out anonymous namespaces.
std::vector<std::string_view> splitQualified(std::string_view name) {
  // Depth counts open brackets, so `a::B<c::D>::f` gives `a`, `B<c::D>` and `f`. An empty name
  // gives one empty part, not an empty list.
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      parts.push_back(name.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  parts.push_back(name.substr(start));
  std::erase_if(parts, isAnonymous);
  return parts;
}

std::string join(const std::vector<std::string_view>& parts, std::size_t count,
                 std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// A program names a handful of functions, so a list searched from the back (a later record of
// the same code wins) serves.
std::vector<std::pair<std::uintptr_t, std::string (*)()>>& functionNames() {
  // Built on the first call, so recording works even from another static object's initialiser.
  static std::vector<std::pair<std::uintptr_t, std::string (*)()>> names;
  return names;
}

// Strips what surrounds a spelled address: `(&ns::F)` becomes `ns::F`.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '(' || s.front() == '&'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == ')')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string packagePath(std::string_view cppNamespace) {
  auto parts = splitQualified(cppNamespace);
  // An empty path splits into one empty part; dropping it lets "" end as "main", like a path of
  // only anonymous namespaces.
  std::erase_if(parts, [](std::string_view p) { return p.empty(); });
  if (parts.empty()) return "main";
  std::string path;
  if (parts[0] == "quarn")
    path = QUARN_MODULE_PATH;
  else if (parts[0] == "lorekeep")
    path = LOREKEEP_MODULE_PATH;
  else
    path = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) {
    path += '/';
    path += parts[i];
  }
  return path;
}

std::string_view packageName(std::string_view pkgPath) {
  auto slash = pkgPath.rfind('/');
  return slash == std::string_view::npos ? pkgPath : pkgPath.substr(slash + 1);
}

std::string runtimeName(std::string_view cppQualifiedName, std::string_view cppClass) {
  auto parts = splitQualified(trim(cppQualifiedName));
  // With a class, only the last part of the function's spelling is used; otherwise the `T` of
  // `ns1::ns2::T::M` would join the package path.
  if (!cppClass.empty()) {
    auto cls = splitQualified(cppClass);
    std::string ns = join(cls, cls.size() - 1, "::");
    return packagePath(ns) + "." + std::string(cls.back()) + "." + std::string(parts.back());
  }
  std::string ns = join(parts, parts.size() - 1, "::");
  return packagePath(ns) + "." + std::string(parts.back());
}

std::string functionName(const Value& function) {
  Value v = function;
  // Nil is tested before `elem`, so a nil pointer on the way ends the loop and gives "" below.
  while (v.valid() && !v.isNil() && (v.kind() == Kind::Pointer || v.kind() == Kind::Interface)) {
    v = v.elem();
  }
  if (!v.valid() || v.kind() != Kind::Function || v.isNil()) return "";
  return v.type()->runtimeName ? v.type()->runtimeName(v.type(), v.address()) : "";
}

namespace detail {

std::string recordedFunctionName(std::uintptr_t code) {
  if (code == 0) return "";
  const auto& names = functionNames();
  auto it = std::find_if(names.rbegin(), names.rend(),
                         [code](const auto& entry) { return entry.first == code; });
  return it == names.rend() ? "" : it->second();
}

void recordFunctionName(std::uintptr_t code, std::string (*spell)()) {
  functionNames().emplace_back(code, spell);
}

std::string_view templateArgumentText(std::string_view pretty, std::string_view name) {
  std::string marker = std::string(name) + " = ";
  std::size_t at = 0;
  // The argument is named after "[" or after a blank ("[with auto F = ", "[F = ").
  for (;;) {
    at = pretty.find(marker, at);
    if (at == std::string_view::npos) return {};
    if (at > 0 && (pretty[at - 1] == ' ' || pretty[at - 1] == '[')) break;
    // Without this step `find` would return the same rejected match forever.
    ++at;
  }
  pretty.remove_prefix(at + marker.size());
  int depth = 0;
  std::size_t end = 0;
  for (; end < pretty.size(); ++end) {
    char c = pretty[end];
    if (c == '<' || c == '(' || c == '[') ++depth;
    if (c == '>' || c == ')') --depth;
    // The `]` closing the whole list meets depth 0 and ends the text; a nested one only lowers the
    // depth. `[F = &ns::F]` yields `&ns::F`, trimmed to `ns::F`.
    if (c == ']' && depth-- == 0) break;
    if (c == ';' && depth == 0) break;
  }
  return trim(pretty.substr(0, end));
}

void nameType(Type& type, std::string_view cppName) {
  auto parts = splitQualified(cppName);
  type.name = std::string(parts.back());
  type.pkgPath = packagePath(join(parts, parts.size() - 1, "::"));
  // Built from the two fields set above: `ns1::ns2::T` has the path `ns1/ns2` and the text
  // `ns2.T`.
  type.text = std::string(packageName(type.pkgPath)) + "." + type.name;
}

}  // namespace detail

}  // namespace reflect
