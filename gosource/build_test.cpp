#include "gosource/build.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace gosource {
namespace {

using namespace std::string_view_literals;

BuildContext linuxAmd64() {
  BuildContext ctx;
  ctx.goos = "linux";
  ctx.goarch = "amd64";
  ctx.toolTags = {"goexperiment.regabiargs"};
  ctx.releaseTags = {"go1.1", "go1.2", "go1.18"};
  return ctx;
}

TEST(BuildTest, FileNameSuffixes) {
  struct Case {
    std::string_view name;
    bool want;
  } cases[] = {
      {"plain.go", true},           {"linux.go", true},          {"x_linux.go", true},
      {"x_windows.go", false},      {"x_amd64.go", true},        {"x_arm64.go", false},
      {"x_linux_amd64.go", true},   {"x_linux_arm64.go", false}, {"x_darwin_amd64.go", false},
      {"x_windows_test.go", false}, {"x_unix.go", true},         {"x_linux_other.go", true},
      {"x_amd64_linux.go", true},   {"x_android.go", false},     {"a_b_c.go", true},
  };
  BuildContext ctx = linuxAmd64();
  for (const Case& c : cases) EXPECT_EQ(MatchFileName(ctx, c.name), c.want) << c.name;
  ctx.goos = "android";
  EXPECT_TRUE(MatchFileName(ctx, "x_linux.go"));
  EXPECT_TRUE(MatchFileName(ctx, "x_android_amd64.go"));
}

TEST(BuildTest, ConstraintLines) {
  struct Case {
    std::string_view line;
    bool want;
  } cases[] = {
      {"//go:build linux", true},
      {"//go:build !linux", false},
      {"//go:build linux && amd64", true},
      {"//go:build linux && !cgo", false},
      {"//go:build (darwin || freebsd) && !windows", false},
      {"//go:build darwin || (linux && gc)", true},
      {"//go:build !(windows||plan9)", true},
      {"//go:build unix && go1.18 && !go1.19", true},
      {"//go:build goexperiment.regabiargs", true},
      {"//go:build gccgo || ignore", false},
      {"//go:build\tlinux", true},
      {"// +build linux darwin", true},
      {"// +build darwin,!cgo windows", false},
      {"// +build linux,cgo", true},
      {"// +build !linux", false},
      {"// +build", false},
      {"//+build amd64", true},
  };
  BuildContext ctx = linuxAmd64();
  for (const Case& c : cases) {
    auto got = MatchConstraintLine(ctx, c.line);
    ASSERT_TRUE(got.ok()) << c.line << ": " << got.error().message();
    EXPECT_EQ(*got, c.want) << c.line;
  }
  ctx.cgo = false;
  EXPECT_TRUE(*MatchConstraintLine(ctx, "//go:build !cgo"));

  struct Bad {
    std::string_view line, message;
  } bad[] = {
      {"//go:build", "unexpected end of expression"},
      {"//go:build linux &&", "unexpected end of expression"},
      {"//go:build (linux", "missing close paren"},
      {"//go:build linux darwin", "unexpected token d"},
      {"//go:build !!linux", "double negation not allowed"},
      {"//go:build linux)", "unexpected token )"},
      {"//go:build linux\0 || windows"sv, "unexpected token \0"sv},
      {"//go:build (linux\0)"sv, "missing close paren"},
      {"// +build !!linux", "invalid tag: !!linux"},
      {"// +build linux,", "invalid tag: linux,"},
      {"//go:builds linux", "not a build constraint line: //go:builds linux"},
  };
  for (const Bad& b : bad) {
    auto got = MatchConstraintLine(ctx, b.line);
    ASSERT_FALSE(got.ok()) << b.line;
    EXPECT_EQ(got.error().message(), b.message) << b.line;
  }
}

// Nesting far beyond what a thread's stack would take in recursion, as the go command accepts.
TEST(BuildTest, ConstraintLinesNestedAnyDepth) {
  auto repeat = [](std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  const int deep = 100000;
  struct Case {
    std::string name, line;
    std::optional<bool> want;  // nothing: refused with `message`
    std::string message = "";
  } cases[] = {
      {"parentheses", "//go:build " + repeat("(", deep) + "linux" + repeat(")", deep), true},
      {"even negations", "//go:build " + repeat("!(", deep) + "linux" + repeat(")", deep), true},
      {"odd negations", "//go:build " + repeat("!(", deep + 1) + "linux" + repeat(")", deep + 1),
       false},
      {"operators at every level",
       "//go:build " + repeat("windows || (", deep) + "linux && !cgo" + repeat(")", deep) +
           " || amd64",
       true},
      {"mixed precedence inside",
       "//go:build " + repeat("(", deep) + "windows || linux && amd64" + repeat(")", deep), true},
      {"unclosed", "//go:build " + repeat("(", deep) + "linux" + repeat(")", deep - 1),
       std::nullopt, "missing close paren"},
      {"closed too often", "//go:build " + repeat("(", deep) + "linux" + repeat(")", deep + 1),
       std::nullopt, "unexpected token )"},
      {"empty innermost", "//go:build " + repeat("(", deep) + repeat(")", deep), std::nullopt,
       "unexpected token )"},
  };
  BuildContext ctx = linuxAmd64();
  for (const Case& c : cases) {
    auto got = MatchConstraintLine(ctx, c.line);
    if (c.want) {
      ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().message();
      EXPECT_EQ(*got, *c.want) << c.name;
    } else {
      EXPECT_EQ(got.error().message(), c.message) << c.name;
    }
  }
}

TEST(BuildTest, SelectsFiles) {
  struct Case {
    std::string_view name, filename, content;
    bool selected;
    std::string_view package = "p";
  } cases[] = {
      {"plain", "a.go", "package p\n", true},
      {"test file", "a_test.go", "package p\n", false},
      {"underscore", "_a.go", "package p\n", false},
      {"dot", ".a.go", "package p\n", false},
      {"not go", "a.c", "int x;\n", false},
      {"other system", "a_windows.go", "package p\n", false},
      {"go:build false", "a.go", "// Copyright\n\n//go:build ignore\n\npackage p\n", false},
      {"go:build true", "a.go", "//go:build linux\n// +build windows\n\npackage p\n", true},
      {"go:build without blank line", "a.go", "//go:build windows\npackage p\n", false},
      {"go:build after package ignored", "a.go", "package p\n\n//go:build windows\n", true},
      {"go:build inside block comment ignored", "a.go", "/*\n//go:build windows\n*/\n\npackage p\n",
       true},
      {"+build false", "a.go", "// +build windows\n\npackage p\n", false},
      {"+build lines all hold", "a.go", "// +build linux\n// +build !amd64\n\npackage p\n", false},
      {"+build without blank line ignored", "a.go", "// +build windows\npackage p\n", true},
      {"+build after block comment ignored", "a.go", "/* x */\n\n// +build windows\n\npackage p\n",
       true},
      {"malformed +build ignored", "a.go", "// +build !!x\n\npackage p\n", true},
      {"cgo file kept", "c.go", "package p\n\n// #include <stdio.h>\nimport \"C\"\n", true},
      {"documentation package", "doc.go", "// Docs.\npackage documentation\n", false,
       "documentation"},
      {"byte-order mark", "a.go", "\xEF\xBB\xBFpackage p\n", true},
      {"truncated", "a.go", "package", true, ""},
  };
  BuildContext ctx = linuxAmd64();
  for (const Case& c : cases) {
    auto got = SelectFile(ctx, c.filename, c.content);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().message();
    EXPECT_EQ(got->selected, c.selected) << c.name;
    if (IsCandidateFileName(c.filename) && MatchFileName(ctx, c.filename)) {
      EXPECT_EQ(got->header.packageName, c.package) << c.name;
    }
  }
}

TEST(BuildTest, ReadsHeaders) {
  struct Case {
    std::string_view content;
    bool importsC;
    std::string_view importComment;
  } cases[] = {
      {"package p // import \"example.com/p\"\n", false, "example.com/p"},
      {"package p /* import \"example.com/q\" */\n\nimport \"fmt\"\n", false, "example.com/q"},
      {"package p\n// import \"example.com/p\"\n", false, ""},
      {"package p // imports are fine\n", false, ""},
      {"package p\n\nimport (\n\t\"fmt\"\n\tc \"C\"\n)\n", true, ""},
      {"package p\nimport \"fmt\"; import `C`\n", true, ""},
      {"package p\nimport . \"os\"\nfunc f() {}\nimport \"C\"\n", false, ""},
  };
  BuildContext ctx = linuxAmd64();
  for (const Case& c : cases) {
    auto got = SelectFile(ctx, "a.go", c.content);
    ASSERT_TRUE(got.ok()) << c.content << ": " << got.error().message();
    EXPECT_EQ(got->header.importsC, c.importsC) << c.content;
    EXPECT_EQ(got->header.importComment, c.importComment) << c.content;
  }
  ctx.cgo = false;
  EXPECT_FALSE(SelectFile(ctx, "c.go", "package p\nimport \"C\"\n")->selected);

  struct Bad {
    std::string_view content, message;
  } bad[] = {
      {"//go:build linux\n//go:build amd64\n\npackage p\n", "multiple //go:build comments"},
      {"//go:build linux &&\n\npackage p\n",
       "parsing //go:build line: unexpected end of expression"},
      {"package p // import \"unterminated\n", "a.go:1: cannot parse import comment"},
  };
  for (const Bad& b : bad) {
    auto got = SelectFile(ctx, "a.go", b.content);
    ASSERT_FALSE(got.ok()) << b.content;
    EXPECT_EQ(got.error().message(), b.message) << b.content;
  }
}

TEST(BuildTest, RecognisesGeneratedFiles) {
  struct Case {
    std::string_view content;
    bool generated;
  } cases[] = {
      {"// Code generated by gen. DO NOT EDIT.\n\npackage p\n", true},
      {"// Code generated by gen. DO NOT EDIT.\r\n\r\npackage p\r\n", true},
      {"//go:build linux\n\n// Code generated by gen. DO NOT EDIT.\npackage p\n", true},
      {"/* licence */\n\t// Code generated x DO NOT EDIT.\npackage p\n", true},
      {"/*\n// Code generated inside a block. DO NOT EDIT.\n*/\npackage p\n", true},
      {"// Code generated by gen. DO NOT EDIT.", true},
      {"package p\n\n// Code generated by gen. DO NOT EDIT.\n", false},
      {"package p // Code generated by gen. DO NOT EDIT.\n", false},
      {"// Code generated DO NOT EDIT.\npackage p\n", false},
      {"// code generated by gen. DO NOT EDIT.\npackage p\n", false},
      {"//Code generated by gen. DO NOT EDIT.\npackage p\n", false},
      {"// Code generated by gen. DO NOT EDIT. \npackage p\n", false},
      {"// Code generated by gen. Do not edit.\npackage p\n", false},
      {"// Code generated by gen.\n// DO NOT EDIT.\npackage p\n", false},
      {"/* // Code generated by gen. DO NOT EDIT. */\npackage p\n", false},
      {"\"// Code generated by gen. DO NOT EDIT.\"\n", false},
      {"", false},
      {"/* unterminated // Code generated by gen. DO NOT EDIT.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsGenerated(c.content), c.generated) << c.content;
}

TEST(BuildTest, HostContext) {
  BuildContext ctx = HostBuildContext("/nonexistent");
  EXPECT_FALSE(ctx.goos.empty());
  EXPECT_FALSE(ctx.goarch.empty());
  EXPECT_TRUE(ctx.releaseTags.empty());
  EXPECT_TRUE(MatchTag(ctx, ctx.goos));
  EXPECT_TRUE(MatchTag(ctx, "gc"));
  EXPECT_FALSE(MatchTag(ctx, "gccgo"));
}

}  // namespace
}  // namespace gosource
