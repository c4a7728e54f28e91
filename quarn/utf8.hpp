// Character-level reading of UTF-8 text for the readers that classify characters rather than
// bytes (white space when trimming names, lower-case letters and digits on the command line).
//
// Properties come from the Unicode character database (unicode/). A byte that does not
// start a valid sequence reads as a one-byte character with no properties, so every text can be
// walked to its end and invalid input is never mistaken for a letter, digit or space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarn::detail::utf8 {

// One character as read from the front of a text.
struct Char {
  std::int32_t codePoint;  // -1 for an invalid byte
  std::size_t size;        // bytes taken, at least 1
};

// REQUIRES: `s` is not empty.
Char decodeFront(std::string_view s);

// The Unicode White_Space property.
bool isSpace(std::int32_t codePoint);
// Category Ll.
bool isLowerLetter(std::int32_t codePoint);
// Category Nd.
bool isDecimalDigit(std::int32_t codePoint);

// `s` without White_Space characters at both ends.
std::string_view trimSpace(std::string_view s);

}  // namespace quarn::detail::utf8
