// Qualified run-time names of functions and packages of types.
//
// C++ keeps no run-time names of functions, so a function handed over as `reflect::named<&F>()`
// records the name its compiler spells at compile time, under the address of its code. The
// names follow one rule: namespaces become the package path joined with "/", then a dot and
// the function's name (`ns1::ns2::F` is `ns1/ns2.F`); a member function adds its class
// (`ns1/ns2.T.M`); the global namespace is package main; and the leading namespaces quarn and
// lorekeep stand for the framework's and the registry library's module paths. A bare function
// pointer that was never named has no name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace reflect {

class Value;

// The package path of a C++ namespace path ("ns1::ns2" is "ns1/ns2", "" is "main").
std::string packagePath(std::string_view cppNamespace);
// The last element of a package path: the name a Go-style written form qualifies types with.
std::string_view packageName(std::string_view pkgPath);

// The run-time name of `cppQualifiedName` (a function, or with `cppClass` a member function).
std::string runtimeName(std::string_view cppQualifiedName, std::string_view cppClass = {});

// The run-time name of the function a value holds (after pointers); "" when it has none.
std::string functionName(const Value& function);

namespace detail {

// Records how to spell the name of the function at `code`; the name is only formed when it is
// looked up, since most runs never ask for it.
void recordFunctionName(std::uintptr_t code, std::string (*spell)());
// The name recorded for the function at `code`; "" when none was.
std::string recordedFunctionName(std::uintptr_t code);
// The text of the template argument `name` in a compiler's pretty function name, for example
// ns::F out of "... [with auto F = ns::F; ...]" or "... [F = &ns::F]".
std::string_view templateArgumentText(std::string_view prettyFunction, std::string_view name);

template <auto F>
constexpr std::string_view prettyFunction() {
  return __PRETTY_FUNCTION__;
}

template <class T>
constexpr std::string_view prettyType() {
  return __PRETTY_FUNCTION__;
}

// The qualified C++ name of T as the compiler spells it.
template <class T>
std::string_view typeName() {
  return templateArgumentText(prettyType<T>(), "T");
}

template <class F>
std::uintptr_t codeAddress(F f) {
  std::uintptr_t address = 0;
  static_assert(sizeof(F) >= sizeof(address) || sizeof(F) == sizeof(void*));
  std::memcpy(&address, &f, sizeof(address));
  return address;
}

template <class M>
struct memberClass;
template <class R, class C>
struct memberClass<R C::*> {
  using type = C;
};

std::string cppClassName(std::string_view typeName);

}  // namespace detail

// The compile-time spelling of F, run through `runtimeName`.
template <auto F>
std::string qualifiedName() {
  auto text = detail::templateArgumentText(detail::prettyFunction<F>(), "F");
  if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
    using C = typename detail::memberClass<decltype(F)>::type;
    return runtimeName(text, detail::typeName<C>());
  } else {
    return runtimeName(text);
  }
}

// Records F's name and returns F, so `Command("run", reflect::named<&app::Run>())` carries a
// name that the documentation lookups find.
template <auto F>
auto named() {
  static_assert(
      std::is_pointer_v<decltype(F)> && std::is_function_v<std::remove_pointer_t<decltype(F)>>,
      "named<F> takes a function pointer");
  static const bool recorded =
      (detail::recordFunctionName(detail::codeAddress(F), &qualifiedName<F>), true);
  (void)recorded;
  return F;
}

}  // namespace reflect
