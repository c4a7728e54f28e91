// The value printer: renders any described value as literal-like text, such as
// `Point{X: 1, Y: 2}`, `[]int{1, 2}`, `map{"a": 1}` or `int64(5)`, and lays it out on one line or
// broken over tab-indented lines where it does not fit the configured widths.
//
// Values are seen only through their run-time descriptions (reflect/), so every described type
// prints, non-public members and values that contain themselves included: a value met again
// while it is being rendered prints as a reference `r0` to its marked rendering `r0=...`.
// Values nested deeper than kMaxDepth print their deeper parts as "...", and so do types, which
// bounds the recursion of every pass whatever the value or its description holds.
//
// Settings come from the environment on every call: TABWIDTH (columns one indentation counts
// for, 8), LINEWIDTH (the soft limit, 80 - TABWIDTH), LINEWIDTH1 (the hard limit,
// (TABWIDTH + LINEWIDTH) * 3 / 2 - TABWIDTH) and MAPSORT (0 keeps maps in their own iteration
// order; otherwise entries are sorted by the text of their keys). Each falls back to its
// lower-case name when unset or empty; texts that are not decimal integers are ignored.
//
// Rendering never fails; the only error is the first write error of the stream, after which
// nothing more is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <utility>

#include "errors/errors.hpp"
#include "reflect/reflect.hpp"

namespace scrivel {

// Option bits steering rendering.
enum class Opts : unsigned {
  none = 0,
  wrap = 1,           // measure and break over lines; separates several values by line ends
  types = 2,          // show type names where the type is not evident
  skipTypes = 4,      // no type names for this value (cancels types, not allTypes)
  allTypes = 8,       // type names everywhere, nil values and unsafe pointers included
  randomMaps = 16,    // map entries in the map's own order
  pointerValues = 32  // addresses after pointers; only for the sort texts of map keys
};
constexpr Opts operator|(Opts a, Opts b) {
  return static_cast<Opts>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr Opts without(Opts a, Opts b) {
  return static_cast<Opts>(static_cast<unsigned>(a) & ~static_cast<unsigned>(b));
}
constexpr bool has(Opts set, Opts bit) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(bit)) != 0;
}
// Whether a value rendered with `o` shows its type.
constexpr bool withType(Opts o) {
  return has(o, Opts::allTypes) || (has(o, Opts::types) && !has(o, Opts::skipTypes));
}

// Nesting depth of values, and of the types spelled out for them, beyond which rendering stops.
inline constexpr int kMaxDepth = 1000;

struct Settings {
  std::int64_t tab = 8;      // TABWIDTH
  std::int64_t cols0 = 72;   // LINEWIDTH
  std::int64_t cols1 = 112;  // LINEWIDTH1
  bool sortMaps = true;      // MAPSORT
};

// The environment variable `name` (or its lower-case form when unset or empty) as a signed
// decimal integer; `dflt` when neither is set or the text does not parse.
std::int64_t config(std::string_view name, std::int64_t dflt);
Settings readSettings();

// Bytes written and the first write error.
using PrintResult = std::pair<std::size_t, errors::Error>;

// Prints `values` with the options `o`: one line end between values with `wrap`, otherwise
// one blank; nothing after the last. An invalid value prints as nil.
[[nodiscard]] PrintResult fprintValues(std::ostream& w, Opts o,
                                       std::span<const reflect::Value> values);

namespace detail {

template <class T>
reflect::Value argument(const T& value) {
  if constexpr (std::is_same_v<T, reflect::Value>) {
    return value;
  } else if constexpr (std::is_same_v<T, reflect::Any>) {
    return value.value();  // the value an Any holds, invalid when it holds none
  } else {
    return reflect::Value::ref(value);
  }
}

}  // namespace detail

// Prints the values wrapped and with types. A reflect::Value argument is printed as the value it
// refers to, a reflect::Any as the value it holds.
template <class... T>
[[nodiscard]] PrintResult Fprintwt(std::ostream& w, const T&... values) {
  const std::array<reflect::Value, sizeof...(T)> list{detail::argument(values)...};
  return fprintValues(w, Opts::wrap | Opts::types, list);
}

}  // namespace scrivel
