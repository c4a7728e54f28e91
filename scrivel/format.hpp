// Default text forms of floating-point numbers, shared by the value printer and the framework's
// output printing so that both write the same digits.
//
// A float is written with the fewest decimal digits that read back to the same value at its own
// precision (a float is not widened first), in plain decimal form when the decimal exponent of
// its first digit is from -4 to 5 inclusive (0.0001, 1.5, 123456) and in exponent form with an
// explicit sign and at least two exponent digits otherwise (1e+06, 1.234567e-05). Infinities
// and not-a-number are "+Inf", "-Inf" and "NaN"; negative zero is "-0".
#pragma once

#include <cstddef>
#include <string>

#include "reflect/type.hpp"

namespace scrivel {

// Room that `formatFloat` needs in its output buffer.
inline constexpr std::size_t kFloatTextMax = 32;

// Writes the text of `value` to `out`, which has room for kFloatTextMax bytes, and returns its
// length. `floats` are the conversions of the type the value comes from
// (reflect::Type::floats), the only way to them.
std::size_t formatFloat(const reflect::FloatConversions& floats, double value, char* out);
std::size_t formatFloat(const reflect::FloatConversions& floats, float value, char* out);

std::string floatText(const reflect::FloatConversions& floats, double value);
std::string floatText(const reflect::FloatConversions& floats, float value);

}  // namespace scrivel
