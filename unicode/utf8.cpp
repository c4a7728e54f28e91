/*
 * Converts between UTF-8 bytes and code points without shared state. Decoding takes the length
 * from the first byte and checks the remaining bytes before it joins their bits; encoding takes
 * the length from the size of the value. The two differ on surrogates, which encode writes and
 * decode rejects.
 */
#include "unicode/unicode.hpp"

namespace unicode {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Decoded decode(std::string_view s) {
  constexpr Decoded invalid{-1, 0};
  if (s.empty()) return invalid;
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = b(0);
  if (b0 < 0x80) return {b0, 1};
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (s.size() < 2 || !isContinuation(b(1))) return invalid;
    // C3 A9 gives 3 << 6 | 0x29, which is U+00E9.
    return {((b0 & 0x1F) << 6) | (b(1) & 0x3F), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // The second byte's range excludes overlong forms (after E0) and surrogates (after ED).
    unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    // The size test comes first so that no byte past the end is read.
    if (s.size() < 3 || b(1) < lo || b(1) > hi || !isContinuation(b(2))) return invalid;
    return {((b0 & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // Overlong forms after F0, beyond U+10FFFF after F4.
    unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (s.size() < 4 || b(1) < lo || b(1) > hi || !isContinuation(b(2)) || !isContinuation(b(3)))
      return invalid;
    return {((b0 & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F), 4};
  }
  return invalid;
}

std::size_t encode(std::int32_t codePoint, char out[4]) {
  auto cp = static_cast<std::uint32_t>(codePoint);
  auto put = [&](std::size_t i, std::uint32_t v) { out[i] = static_cast<char>(v); };
  if (codePoint < 0) return 0;
  if (cp < 0x80) {
    put(0, cp);
    return 1;
  }
  if (cp < 0x800) {
    put(0, 0xC0 | cp >> 6);
    put(1, 0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then 6 and 6.
    put(0, 0xE0 | cp >> 12);
    put(1, 0x80 | (cp >> 6 & 0x3F));
    put(2, 0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp < 0x110000) {
    put(0, 0xF0 | cp >> 18);
    put(1, 0x80 | (cp >> 12 & 0x3F));
    put(2, 0x80 | (cp >> 6 & 0x3F));
    put(3, 0x80 | (cp & 0x3F));
    return 4;
  }
  return 0;
}

}  // namespace unicode
