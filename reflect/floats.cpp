// The float descriptions and the conversions that they and the complex ones carry, apart from
// every other description: a program links this file, and with it libstdc++'s float
// conversions, only when it describes a type that holds a float.
#include <charconv>

#include "reflect/describe.hpp"

namespace reflect {

namespace detail {

const FloatConversions floatConversions = {
    .fromChars32 =
        [](const char* first, const char* last, float& value, std::chars_format format) {
          return std::from_chars(first, last, value, format);
        },
    .fromChars64 =
        [](const char* first, const char* last, double& value, std::chars_format format) {
          return std::from_chars(first, last, value, format);
        },
    .toChars32 = [](char* first, char* last, float value,
                    std::chars_format format) { return std::to_chars(first, last, value, format); },
    .toChars64 = [](char* first, char* last, double value,
                    std::chars_format format) { return std::to_chars(first, last, value, format); },
};

}  // namespace detail

#define QUARN_REFLECT_INSTANTIATE(T) template const Type* typeOf<T>();
QUARN_REFLECT_FLOAT_TYPES(QUARN_REFLECT_INSTANTIATE)
#undef QUARN_REFLECT_INSTANTIATE

}  // namespace reflect
