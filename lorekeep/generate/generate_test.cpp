/*
 * Runs GenerateRegistry end to end on small Go source trees and compares the complete output or
 * the error message. Each fixture first points the environment variables at test data and then
 * enters a module directory, because the generator takes its search settings from both when it is
 * called. GenerateTest covers extraction, ordering and the precedence of errors within one module;
 * LocatingTest covers where packages are found and which import paths are refused. Failure cases
 * also check that the stream stayed empty.
 */
#include "lorekeep/generate/generate.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "gosource/path.hpp"
#include "lorekeep/generate/test_env.hpp"

namespace lorekeep::generate {
namespace {

using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::testdata;

// Generation from inside the fixture module, its requirement in the fake module cache.
class GenerateTest : public ::testing::Test {
 protected:
  // The toolchain root does not exist, so packages can come only from the fixture module and the
  // fake cache; this is also what makes "fmt" fail to import below.
  ScopedEnv env_{{"GOMODCACHE", testdata("modcache")}, {"GOROOT", "/nonexistent-goroot"}};
  // A directory below the one holding go.mod, so the upward search for that file is exercised too.
  // Tests that look up packages assert cwd_.ok() first, since a member initialiser cannot do so.
  ScopedCwd cwd_{testdata("fixture/shapes")};
};

// The module path macro is a string literal, joined to its neighbours at compile time.
constexpr std::string_view kHeader =
    "package registry\nimport \"" LOREKEEP_MODULE_PATH "\"\nfunc init() {\n";

TEST_F(GenerateTest, WritesWholePackages) {
  ASSERT_TRUE(cwd_.ok());
  std::ostringstream out;
  // Unclean paths are cleaned, repeated packages registered once, order does not matter.
  auto err = GenerateRegistry(
      out, "registry",
      {"example.com/dep//deep/", "example.com/fixture", "example.com/fixture.Outer.Level1"});
  ASSERT_TRUE(err.ok()) << err.message();
  // The third path lies inside a package that is already requested whole, so its entries are
  // merged and not repeated. Keys sort by byte, which puts capitals first: Outer.Y comes before
  // Outer.value. A function's text ends with its parameter names after a blank line, so an
  // undocumented one begins with a line break, as in "\nfunc()", while an undocumented type or
  // field has an empty text. Promoted is listed under both embedded and Outer.
  EXPECT_EQ(
      out.str(),
      std::string(kHeader) +
          R"golden(lorekeep.Register("example.com/dep/deep", "Package deep is a package below a required module.\n")
lorekeep.Register("example.com/dep/deep.Depth", "Depth is deep.\n")
lorekeep.Register("example.com/fixture", "Package fixture exercises the registry generator.\n\nSecond part of the package documentation,\nfrom a later file.\n")
lorekeep.Register("example.com/fixture.Answer", "Answer is \"forty-two\" \\ or so:\ttab, and ü, 日本, emoji 🙂.\n\nA second paragraph.\n\nfunc()")
lorekeep.Register("example.com/fixture.Counter", "A single variable.\n")
lorekeep.Register("example.com/fixture.High", "Limits of the fixture.\n")
lorekeep.Register("example.com/fixture.Inner", "Inner is a named record.\n")
lorekeep.Register("example.com/fixture.Inner.Deep", "Deep is documented.\n")
lorekeep.Register("example.com/fixture.Kind", "Kind is an enumeration.\n")
lorekeep.Register("example.com/fixture.KindA", "Kinds of things, associated with Kind.\n")
lorekeep.Register("example.com/fixture.KindB", "Kinds of things, associated with Kind.\n")
lorekeep.Register("example.com/fixture.Low", "Limits of the fixture.\n")
lorekeep.Register("example.com/fixture.Map", "Map transforms.\n\nfunc(in, f)")
lorekeep.Register("example.com/fixture.NewKind", "NewKind returns a Kind; it is associated with the type.\n\nfunc(name)")
lorekeep.Register("example.com/fixture.OnLinux", "OnLinux is only built on linux.\n\nfunc()")
lorekeep.Register("example.com/fixture.Outer", "Outer holds inline records three levels deep.\n")
lorekeep.Register("example.com/fixture.Outer.Get", "Get reads through a pointer receiver.\n\nfunc(key, def)")
lorekeep.Register("example.com/fixture.Outer.Level1", "Level1 is the first level.\n")
lorekeep.Register("example.com/fixture.Outer.Level1.Level2", "Level2 is the second level.\n")
lorekeep.Register("example.com/fixture.Outer.Level1.Level2.Level3", "Level3 is the third level.\n")
lorekeep.Register("example.com/fixture.Outer.Named", "Named is a named record; its fields belong to it.\n")
lorekeep.Register("example.com/fixture.Outer.Promoted", "Promoted comes from an embedded unexported type.\n\nfunc(v)")
lorekeep.Register("example.com/fixture.Outer.X", "X and Y share a comment.\n")
lorekeep.Register("example.com/fixture.Outer.Y", "X and Y share a comment.\n")
lorekeep.Register("example.com/fixture.Outer.value", "\nfunc()")
lorekeep.Register("example.com/fixture.Pair", "Pair is generic.\n")
lorekeep.Register("example.com/fixture.Pair.Key", "Key is the key.\n")
lorekeep.Register("example.com/fixture.Pair.Swap", "Swap swaps in place.\n\nfunc(other)")
lorekeep.Register("example.com/fixture.Pair.Value", "")
lorekeep.Register("example.com/fixture.a", "")
lorekeep.Register("example.com/fixture.b", "")
lorekeep.Register("example.com/fixture.embedded", "")
lorekeep.Register("example.com/fixture.embedded.Promoted", "Promoted comes from an embedded unexported type.\n\nfunc(v)")
lorekeep.Register("example.com/fixture.undocumented", "\nfunc(x, y, _, z)")
lorekeep.Register("example.com/fixture.unnamed", "\nfunc()")
})golden");
}

TEST_F(GenerateTest, NoPathsGiveAnEmptyInitialiser) {
  // With no paths the package loop in generate never runs, so this result does not depend on the
  // working directory.
  std::ostringstream out;
  ASSERT_TRUE(GenerateRegistry(out, "main", {}).ok());
  EXPECT_EQ(out.str(), "package main\nimport \"" LOREKEEP_MODULE_PATH "\"\nfunc init() {\n}");
}

TEST_F(GenerateTest, FailuresWriteNothing) {
  ASSERT_TRUE(cwd_.ok());
  // The fourth case traces the choice of symbol: fixture is handled first and records Nope at
  // index 2, then shapes fails at index 1 and replaces it, because generate looks only at indices
  // below the earliest failure so far. In the fifth, the missing symbol is already recorded when
  // broken fails to parse, yet the parse error is returned first. In the last, the parse error is
  // held back while the remaining package is still checked for import.
  struct Case {
    std::vector<std::string> paths;
    std::string message;
  } cases[] = {
      {{"example.com/fixture", "example.com/nothere"},
       "failed to import package for example.com/nothere"},
      {{"fmt"}, "failed to import package for fmt"},
      {{"example.com/fixture.Outer.Named.Deep"},
       "symbol not found: example.com/fixture.Outer.Named.Deep"},
      // The first missing symbol in path order, though its package comes second.
      {{"example.com/fixture.Low", "example.com/fixture/shapes.Nope", "example.com/fixture.Nope"},
       "symbol not found: example.com/fixture/shapes.Nope"},
      {{"example.com/fixture.Nope", "example.com/fixture/broken"},
       "failed to parse package broken: " + testdata("fixture/broken/broken.go") + ":9:1: "},
      // A fault inside a function body counts as much as one in a declaration.
      {{"example.com/fixture/brokenbody"},
       "failed to parse package brokenbody: " + testdata("fixture/brokenbody/body.go") +
           ":7:1: expected operand, found '}'"},
      // A package that cannot be found counts before one that cannot be parsed.
      {{"example.com/fixture/broken", "example.com/nothere"},
       "failed to import package for example.com/nothere"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    auto err = GenerateRegistry(out, "registry", c.paths);
    ASSERT_FALSE(err.ok()) << c.message;
    // Only the start is compared, so a case may leave off the end of the parser's message, as the
    // one stopping at ":9:1: " does.
    EXPECT_EQ(err.message().substr(0, c.message.size()), c.message);
    // Holds because GenerateRegistry calls format only after generate has succeeded.
    EXPECT_EQ(out.str(), "") << c.message;
  }
}

// Where the go command looks: replaced modules where the replacements point, module paths with
// upper-case letters under their escaped cache names, GOPATH workspaces; and the import paths it
// refuses.
class LocatingTest : public ::testing::Test {
 protected:
  // GOMODCACHE has to be set here: without it modCache would join the whole two-entry GOPATH list
  // with pkg/mod. The first GOPATH entry starts with a tilde, and the workspace after it must
  // still be searched.
  ScopedEnv env_{{"GOMODCACHE", testdata("modcache")},
                 {"GOROOT", testdata("goroot")},
                 {"GOPATH", "~/unexpanded:" + testdata("gopath")}};
  ScopedCwd cwd_{testdata("replacing")};
};

TEST_F(LocatingTest, FindsWhatTheGoCommandFinds) {
  ASSERT_TRUE(cwd_.ok());
  std::ostringstream out;
  // Each path is found by a different route: an escaped cache name, a replacement directory, a
  // replacing module, a GOPATH workspace and the toolchain root.
  auto err = GenerateRegistry(out, "registry",
                              {"example.com/UpperCase", "example.com/gone", "example.com/moved",
                               "example.org/legacy", "fmt"});
  ASSERT_TRUE(err.ok()) << err.message();
  EXPECT_EQ(
      out.str(),
      std::string(kHeader) +
          R"golden(lorekeep.Register("example.com/UpperCase", "Package UpperCase is a module whose path has upper-case letters.\n")
lorekeep.Register("example.com/gone", "Package gone is a required module replaced by a directory of the requiring module.\n")
lorekeep.Register("example.com/moved", "Package moved is found in the module that replaces it.\n")
lorekeep.Register("example.org/legacy", "Package legacy lives in a GOPATH workspace.\n")
lorekeep.Register("fmt", "Package fmt stands in for the standard package of that name.\n")
})golden");
}

TEST_F(LocatingTest, RefusesImportPathsTheGoCommandRefuses) {
  ASSERT_TRUE(cwd_.ok());
  // The test above finds fmt with this same setup, so the first three fail for their form and not
  // because the package is absent. The names con and prog~1 are refused since Windows treats them
  // as a device name and a short file name.
  for (std::string path :
       {"/fmt", "../fmt", "-fmt", "example.com/a b", "example.com/con/x", "example.com/prog~1/x"}) {
    std::ostringstream out;
    auto err = GenerateRegistry(out, "registry", {path});
    // The message carries the cleaned path because generate cleans before it splits. No last
    // element here contains a dot, so the package path is the entire cleaned path.
    EXPECT_EQ(err.message(), "failed to import package for " + gosource::CleanPath(path)) << path;
    EXPECT_EQ(out.str(), "") << path;
  }
}

}  // namespace
}  // namespace lorekeep::generate
