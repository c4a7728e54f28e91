/*
 * Checks quoteGo against expected literals and format against whole expected files, then makes the
 * output stream fail part-way. The first two tests walk tables of cases; the last sends format
 * into a buffer with limited room and checks both the returned error and how many bytes got
 * through.
 */
#include "lorekeep/generate/format.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace lorekeep::generate {
namespace {

// Expected texts as Go's strconv.Quote writes them.
TEST(FormatTest, QuotesAsGoDoes) {
  // Validity and printability are tested apart: \xed\xa0\x80 would encode the surrogate U+D800 and
  // \xc0\xaf is an overlong '/', so both are escaped byte by byte, while a properly encoded U+FFFD
  // is printable and stays.
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string_view("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"ü日本🙂", R"("ü日本🙂")"},
      {"\xff\xc3(", R"("\xff\xc3(")"},
      {"\u00a0\u2028\u200b\ufeff", R"("\u00a0\u2028\u200b\ufeff")"},
      {"\U000e0001\U0010fffd", R"("\U000e0001\U0010fffd")"},
      {"\u0301e\u0300", "\"\u0301e\u0300\""},
      {"\ufffd", "\"\ufffd\""},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\u00ad\u3000", R"("\u00ad\u3000")"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteGo(c.in), c.want) << c.want;
}

TEST(FormatTest, WritesSortedRegisterLines) {
  // Keys compare as unsigned bytes: a/z precedes a/\xc3\xa9 because 0x7a is below 0xc3, and b
  // precedes b.Z because a prefix sorts first.
  struct Case {
    std::string_view name;
    DocMap docs;
    std::string_view want;
  } cases[] = {
      {"empty", {}, "package registry\nimport \"" LOREKEEP_MODULE_PATH "\"\nfunc init() {\n}"},
      {"entries in byte order",
       {{"b.Z", "\nfunc(x)"}, {"b", "Doc \"q\".\n"}, {"a/\xc3\xa9", ""}, {"a/z", "z"}},
       "package registry\nimport \"" LOREKEEP_MODULE_PATH "\"\nfunc init() {\n"
       "lorekeep.Register(\"a/z\", \"z\")\n"
       "lorekeep.Register(\"a/\xc3\xa9\", \"\")\n"
       "lorekeep.Register(\"b\", \"Doc \\\"q\\\".\\n\")\n"
       "lorekeep.Register(\"b.Z\", \"\\nfunc(x)\")\n}"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    ASSERT_TRUE(format(out, "registry", c.docs).ok()) << c.name;
    EXPECT_EQ(out.str(), c.want) << c.name;
  }
}

// A stream buffer that accepts `room` bytes and then fails every write.
class FullBuffer : public std::streambuf {
 public:
  explicit FullBuffer(size_t room) : room_(room) {}
  std::string written;

 protected:
  // No put area is ever set, so each character arrives here and room_ counts bytes exactly.
  int_type overflow(int_type c) override {
    if (room_ == 0 || c == traits_type::eof()) return traits_type::eof();
    --room_;
    written += traits_type::to_char_type(c);
    return c;
  }

 private:
  size_t room_;
};

TEST(FormatTest, FirstWriteErrorSticks) {
  // Even without the module path the full output takes 70 bytes, so a room of 60 still cuts it
  // short.
  for (size_t room : {0, 5, 60}) {
    FullBuffer buffer(room);
    std::ostream out(&buffer);
    auto err = format(out, "registry", {{"k", "v"}});
    ASSERT_FALSE(err.ok()) << room;
    EXPECT_EQ(err.message(), "failed to write registry source");
    EXPECT_EQ(buffer.written.size(), room);
  }
}

}  // namespace
}  // namespace lorekeep::generate
