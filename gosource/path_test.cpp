/*
 * Pins down the path functions with tables and single calls; table checks print the input that
 * failed.
 */
#include "gosource/path.hpp"

#include <gtest/gtest.h>

namespace gosource {
namespace {

TEST(PathTest, CleanJoinParent) {
  // The parent is cut from the raw input, not the cleaned one: in "a//b/./c/" nothing follows the
  // last slash, so the parent is the whole path cleaned.
  struct Case {
    std::string_view in, clean, parent;
  } cases[] = {
      {"", ".", "."},
      {"a//b/./c/", "a/b/c", "a/b/c"},
      {"/../a/..", "/", "/a"},
      {"../../x/..", "../..", "../../x"},
      {"a/../..", "..", "."},
      {"/", "/", "/"},
      {"/usr/lib", "/usr/lib", "/usr"},
      {"go.mod", "go.mod", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanPath(c.in), c.clean) << c.in;
    EXPECT_EQ(ParentPath(c.in), c.parent) << c.in;
  }
  EXPECT_EQ(JoinPath("", ""), "");
  EXPECT_EQ(JoinPath("", "a/"), "a");
  EXPECT_EQ(JoinPath("/x/y", "../z"), "/x/z");
  EXPECT_EQ(JoinPath("dir", "go.mod"), "dir/go.mod");
}

TEST(PathTest, Within) {
  EXPECT_TRUE(WithinPath("/a/b", "/a"));
  EXPECT_TRUE(WithinPath("/a", "/a"));
  EXPECT_TRUE(WithinPath("/a", "/"));
  // A bare prefix match would wrongly accept this one.
  EXPECT_FALSE(WithinPath("/ab", "/a"));
  EXPECT_FALSE(WithinPath("/a", "/a/b"));
}

TEST(PathTest, ImportPathsTheGoCommandAccepts) {
  // The last two are near misses: a leading dot is allowed, and "cons" merely starts like a device
  // name.
  for (std::string_view path :
       {"fmt", "cmd/go", "example.com/a-b_c~d+e/v2", "gopkg.in/yaml.v3", "x/.hidden", "x/cons/y"}) {
    EXPECT_TRUE(IsValidImportPath(path)) << path;
  }
  // Device names match in either case and with an extension; "é" fails because its bytes are not
  // ASCII.
  for (std::string_view path :
       {"",       "/fmt",  "fmt/",      "a//b",       "./a",    "../a",       "a/./b",
        "a/../b", "a/...", "a./b",      "-a",         "a b",    "a/b\\c",     "a/é",
        "a/b:c",  "x/CON", "x/con.d/y", "x/aux.go/y", "x/lpt1", "x/PROGRA~1", "x/a~12.txt"}) {
    EXPECT_FALSE(IsValidImportPath(path)) << path;
  }
}

}  // namespace
}  // namespace gosource
