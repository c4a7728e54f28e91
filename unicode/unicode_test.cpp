// The generated table and the coder against utf8proc, over every code point and every byte
// sequence of up to three bytes (four-byte ones with every lead and second byte).
#include <utf8proc.h>

#include <gtest/gtest.h>

#include <string>

#include "unicode/unicode.hpp"

namespace unicode {
namespace {

TEST(UnicodeCategory, AgreesWithTheCharacterDatabaseAtEveryCodePoint) {
  for (std::int32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Categories are compared as plain numbers, so the enumerators must keep the same order as
    // utf8proc's.
    auto expected = static_cast<int>(utf8proc_category(cp));
    if (static_cast<int>(category(cp)) != expected) {
      // FAIL leaves the test at the first difference, so a shifted table does not report up to a
      // million errors.
      FAIL() << "U+" << std::hex << cp << ": " << static_cast<int>(category(cp)) << ", want "
             << expected;
    }
  }
}

TEST(UnicodeCategory, OutsideTheCodeSpaceIsUnassigned) {
  // The second value is the smallest 32-bit integer, written as a subtraction because 0x80000000
  // does not fit a signed int.
  for (std::int32_t cp : {-1, -0x7FFFFFFF - 1, 0x110000, 0x7FFFFFFF}) {
    EXPECT_EQ(category(cp), Category::Cn) << cp;
  }
}

TEST(UnicodeCategory, Classes) {
  EXPECT_TRUE(isLetter(category(U'é')));
  EXPECT_TRUE(isLetter(category(0x4E00)));
  EXPECT_FALSE(isLetter(category('7')));
  EXPECT_TRUE(isGraphic(category(0x20AC)));   // the euro sign, Sc
  EXPECT_FALSE(isGraphic(category(' ')));     // Zs
  EXPECT_FALSE(isGraphic(category(0x200B)));  // zero width space, Cf
  EXPECT_FALSE(isGraphic(category(0x0378)));  // unassigned
}

// `bytes` decoded by both; utf8proc's error is this decoder's invalid result.
void expectSameDecoding(const std::string& bytes) {
  utf8proc_int32_t cp = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()),
                            static_cast<utf8proc_ssize_t>(bytes.size()), &cp);
  Decoded got = decode(bytes);
  // utf8proc returns zero for empty input and a negative number for an error; both become the one
  // invalid result.
  Decoded want = n > 0 ? Decoded{cp, static_cast<std::size_t>(n)} : Decoded{-1, 0};
  if (got.codePoint != want.codePoint || got.size != want.size) {
    std::string hex;
    for (unsigned char b : bytes) hex += " " + std::to_string(b);
    // Bytes are listed in decimal, since the text may not be printable.
    ADD_FAILURE() << "bytes" << hex << ": " << got.codePoint << "/" << got.size << ", want "
                  << want.codePoint << "/" << want.size;
  }
}

// Covers 1 + 256 + 65,536 + 16,777,216 sequences, so the helper reports only on a mismatch.
TEST(Utf8Decode, AgreesWithUtf8procOnShortSequences) {
  expectSameDecoding("");
  for (int a = 0; a < 256; ++a) {
    std::string one(1, static_cast<char>(a));
    expectSameDecoding(one);
    for (int b = 0; b < 256; ++b) {
      std::string two = one + static_cast<char>(b);
      expectSameDecoding(two);
      for (int c = 0; c < 256; ++c) expectSameDecoding(two + static_cast<char>(c));
    }
  }
}

TEST(Utf8Decode, AgreesWithUtf8procOnFourByteSequences) {
  // Trying every value in the last two places would take too long. These sit on both sides of the
  // continuation range's ends, 7F and 80, BF and C0, with some from inside and far outside: 16 x
  // 256 x 64 = 262,144 sequences.
  const int tails[] = {0x00, 0x7F, 0x80, 0x9F, 0xA5, 0xBF, 0xC0, 0xFF};
  for (int a = 0xF0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int c : tails) {
        for (int d : tails) {
          std::string s{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                        static_cast<char>(d)};
          expectSameDecoding(s);
          expectSameDecoding(s + "x");  // what follows a character is not part of it
        }
      }
    }
  }
}

// Encoding is checked against utf8proc for every code point, surrogates too.
TEST(Utf8Encode, AgreesWithUtf8procAndDecodesBack) {
  for (std::int32_t cp : {-1, 0x110000, 0x7FFFFFFF}) {
    char out[4];
    EXPECT_EQ(encode(cp, out), 0u) << cp;
  }
  for (std::int32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    char got[4];
    utf8proc_uint8_t want[4];
    std::size_t n = encode(cp, got);
    auto m = utf8proc_encode_char(cp, want);
    ASSERT_EQ(static_cast<utf8proc_ssize_t>(n), m) << cp;
    ASSERT_EQ(std::string(got, n), std::string(reinterpret_cast<const char*>(want), n)) << cp;
    // Surrogates are left out of the way back because encode writes them as three bytes that
    // decode refuses.
    if (cp < 0xD800 || cp > 0xDFFF) {
      Decoded back = decode(std::string_view(got, n));
      ASSERT_EQ(back.codePoint, cp);
      ASSERT_EQ(back.size, n);
    }
  }
}

}  // namespace
}  // namespace unicode
