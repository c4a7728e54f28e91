// The text rules by which command-line arguments, option values, environment values and
// configuration entries become booleans and numbers.
//
// Booleans are exactly twelve literals, case-sensitive. Integers choose their base by a lower-case
// prefix (0b, 0x, or a leading 0 for octal; "0" alone is zero), may carry a sign after the prefix,
// and must fit the bit width of the target, 8 * byteSize; unsigned targets refuse every sign.
// Floats are decimal or hexadecimal (the latter with a mandatory p exponent), may separate digits
// with single underscores, and accept inf, infinity and nan words; the value is the nearest one
// of the target width, ties to even, and values beyond its largest finite value are refused.
//
// Nothing here trims: blanks anywhere make a text invalid. The canScan predicates answer the
// same question as the parse functions without building an error message.
//
// REQUIRES everywhere: byteSize is 1, 2, 4 or 8 for integers and 4 or 8 for floats.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "errors/errors.hpp"
#include "reflect/type.hpp"

namespace quarn::detail {

// The meaning of `s` when it is one of "1", "t", "T", "TRUE", "true", "True" (true) or "0", "f",
// "F", "FALSE", "false", "False" (false); nothing for any other text.
std::optional<bool> boolLiteral(std::string_view s);
bool canScanBool(std::string_view s);

errors::Result<std::int64_t> parseInt(std::string_view s, int byteSize);
bool canScanInt(std::string_view s, int byteSize);

errors::Result<std::uint64_t> parseUint(std::string_view s, int byteSize);
bool canScanUint(std::string_view s, int byteSize);

// The value at the target width: for byteSize 4 a float widened to double. `floats` are the
// conversions of the target's type (reflect::Type::floats).
errors::Result<double> parseFloat(std::string_view s, int byteSize,
                                  const reflect::FloatConversions& floats);
bool canScanFloat(std::string_view s, int byteSize, const reflect::FloatConversions& floats);
// Whether `s` is written as a float, whatever its value (a value too large for any width
// included): a check of the form alone, which needs no conversion.
bool hasFloatForm(std::string_view s);

}  // namespace quarn::detail
