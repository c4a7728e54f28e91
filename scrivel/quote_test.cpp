// The order of quoted forms, found without quoting where it can be, against quoting both.
#include "scrivel/internal/quote.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

int quotedOrder(std::string_view a, std::string_view b) {
  std::string qa, qb;
  scrivel::detail::appendQuoted(qa, a);
  scrivel::detail::appendQuoted(qb, b);
  return qa < qb ? -1 : qa == qb ? 0 : 1;
}

// Keys that run alike and then part at a plain character, at the end (where the closing quote
// orders before some characters and after others), at escapes, and inside characters of
// several bytes, valid or not.
TEST(Quote, ComparesAsTheQuotedForms) {
  const std::vector<std::string> texts{
      "", "a", "ab", "ab ", "ab!", "ab#", "ab\"", "ab\\", "ab\n", "ab\t", "ab\x7f", "ab\x01", "abc",
      "key0001", "key0010", "key001", "\xc3\xa9", "\xc3\x28", "\xc3", "\xe2\x82", "\xe2\x82\xac",
      "\xe2\x82x", "\xe2\x82\xacx", "\xf0\x9f\x98\x80", "\xf0\x9f", "\xed\xa0\x80", "a\xc3\xa9",
      "a\xc3\xa8", "a ", "a!", "A", "\xc2\xa0", "\xc2\xa0z",
      // Long enough to be compared eight bytes at a time, parting in each byte of a word.
      "key0000000001", "key0000000010", "key00000001", "key0000000", "key0000000 ", "key00000000\n",
      "0123456789abcdef", "0123456789abcdeF", "0123456789abcdef\xc3\xa9", "0123456789abcdef\xc3",
      "0123456789abcde", "0123456789abcdef!", "0123456789abcdefg", "01234567x", "01234567"};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      EXPECT_EQ(scrivel::detail::compareQuoted(a, b), quotedOrder(a, b))
          << "\"" << a << "\" against \"" << b << "\"";
    }
  }
}

}  // namespace
