// The character classes of the configuration grammar as the recogniser tests them, and searches
// for the end of a token in text held one byte per character. Private to the configuration
// parser.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "iniparser/bytes.hpp"
#include "iniparser/grammar.hpp"

namespace quarn::ini::detail {

// Membership of a character: a table for the characters below U+0100, and one answer for all
// the wider ones (the grammar names none of them).
struct charClass {
  std::array<bool, 256> in{};
  bool wider = false;
  constexpr bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
  constexpr bool operator()(char32_t c) const { return c < in.size() ? in[c] : wider; }
};

constexpr charClass classOf(std::u32string_view chars, bool negated = false) {
  charClass k;
  for (auto& b : k.in) b = negated;
  k.wider = negated;
  for (char32_t c : chars) k.in[c] = !negated;
  return k;
}

constexpr charClass withRange(charClass k, char low, char high) {
  for (int c = low; c <= high; ++c) k.in[static_cast<std::size_t>(c)] = true;
  return k;
}

inline constexpr charClass blank = classOf(whitespaceChars);
inline constexpr charClass valueChar = classOf(valueStops, true);
inline constexpr charClass wordStart = withRange(withRange(classOf(U"_"), 'a', 'z'), 'A', 'Z');
inline constexpr charClass wordChar =
    withRange(withRange(withRange(classOf(U"_-"), 'a', 'z'), 'A', 'Z'), '0', '9');
// The value stops that are no blanks: up to one of them an unquoted value is value characters
// and blanks.
inline constexpr charClass valueEnd = classOf(U"\\\"\n=#");
inline constexpr charClass quotedEnd = classOf(U"\\\"");

namespace bytes {

#if defined(__SSE2__)
inline std::size_t wordEnd(std::string_view s, std::size_t at) {
  return find(
      s, at,
      [](block v) {
        const block letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const block word = _mm_or_si128(_mm_or_si128(letter, within(v, '0', '9')),
                                        _mm_or_si128(equal(v, '_'), equal(v, '-')));
        return _mm_andnot_si128(word, _mm_set1_epi8(-1));
      },
      [](char c) { return !wordChar(c); });
}

inline std::size_t valueEndFrom(std::string_view s, std::size_t at) {
  return find(
      s, at,
      [](block v) {
        return _mm_or_si128(
            _mm_or_si128(equal(v, '\\'), equal(v, '"')),
            _mm_or_si128(_mm_or_si128(equal(v, '\n'), equal(v, '=')), equal(v, '#')));
      },
      valueEnd);
}

inline std::size_t quotedEndFrom(std::string_view s, std::size_t at) {
  return find(
      s, at, [](block v) { return _mm_or_si128(equal(v, '\\'), equal(v, '"')); }, quotedEnd);
}
#endif

}  // namespace bytes

}  // namespace quarn::ini::detail
