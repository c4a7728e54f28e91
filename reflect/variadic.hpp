// `reflect::Variadic<T>` as the last parameter of a function makes it variadic: it receives the
// trailing arguments one by one. Its description is that of std::vector<T>.
#pragma once

#include <vector>

namespace reflect {

template <class T>
struct Variadic : std::vector<T> {
  using std::vector<T>::vector;
  Variadic() = default;
  Variadic(std::vector<T> v) : std::vector<T>(std::move(v)) {}
};

template <class T>
struct isVariadic : std::false_type {};
template <class T>
struct isVariadic<Variadic<T>> : std::true_type {};

}  // namespace reflect
