/*
 * Pins the exact text docText returns for a table of raw comments, and which comment markers
 * isDocComment accepts.
 */
#include "cppdocs/comment.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Comment, TextWithoutMarkers) {
  struct Case {
    const char* raw;
    const char* text;
  };
  // Just one blank goes with the marker: three blanks before "indented once more" leave two in the
  // expected text.
  const Case cases[] = {
      {"// One line.", "One line.\n"},
      {"// Two\n// lines.", "Two\nlines.\n"},
      {"/// Triple slashes.", "Triple slashes.\n"},
      {"//   indented once more", "  indented once more\n"},
      {"//\n// after a blank\n//\n//\n// runs collapse\n//", "after a blank\n\nruns collapse\n"},
      {"// trailing blanks   \t", "trailing blanks\n"},
      {"/** Block on one line. */", "Block on one line.\n"},
      {"/**\n * Block\n *   indented\n *\n * end\n */", "Block\n  indented\n\nend\n"},
      {"/**\n   without stars\n */", "  without stars\n"},
      {"// crlf\r\n// lines\r", "crlf\nlines\n"},
      {"// spliced \\\ninto the next line", "spliced \\\ninto the next line\n"},
      {"//", ""},
      {"/***/", ""},
  };
  // Printing the raw comment tells which row failed, as the loop carries on after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(cppdocs::docText(c.raw), c.text) << c.raw;
}

TEST(Comment, DocCommentKinds) {
  EXPECT_TRUE(cppdocs::isDocComment("// a"));
  EXPECT_TRUE(cppdocs::isDocComment("/// a"));
  EXPECT_TRUE(cppdocs::isDocComment("/** a */"));
  EXPECT_FALSE(cppdocs::isDocComment("/* a */"));
  EXPECT_FALSE(cppdocs::isDocComment("/**/"));
}

}  // namespace
