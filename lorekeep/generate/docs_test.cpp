/*
 * Checks documentation lookup end to end on a fixture module kept on disk. parseFixture locates
 * and parses two fixture packages through the real import and parse steps. One test then asks a
 * single package view for one declaration at a time, and the other sends a mixed list of paths
 * through takeDocs and compares the whole resulting map.
 */
#include "lorekeep/generate/docs.hpp"

#include <gtest/gtest.h>

#include "lorekeep/generate/test_env.hpp"

namespace lorekeep::generate {
namespace {

using testing::ScopedEnv;
using testing::testdata;

ParsedPackages parseFixture() {
  // Has to be set before importPackages runs, because locateContext asks modCache() for the module
  // cache directory, which comes from the environment.
  ScopedEnv env{{"GOMODCACHE", testdata("modcache")}};
  Options options;
  // The key has no "@version", as for a current module, so importPackage takes it whole as the
  // module path. With no extra directories passed and no toolchain root set, this map gives the
  // only directories to search from.
  options.modules = ModuleMap{{"example.com/fixture", testdata("fixture")}};
  auto located = importPackages(options, {}, {"example.com/fixture", "example.com/fixture/shapes"});
  EXPECT_TRUE(located.ok()) << located.error().message();
  auto parsed = parsePackages(*located);
  EXPECT_TRUE(parsed.ok()) << parsed.error().message();
  return std::move(*parsed);
}

TEST(DocsTest, FindsSingleDeclarations) {
  ParsedPackages parsed = parseFixture();
  // A parsed import path maps to a list of packages, so the view is built from the first one.
  gosource::DocPackage view =
      docView(parsed.at("example.com/fixture").front(), "example.com/fixture");
  struct Case {
    std::string_view symbol;
    // An absent value means that the package has no such declaration, while "" means that it
    // exists without documentation. A function is never "" here: without text it still gives a
    // line break and its parameter line, as "unnamed" does with "\nfunc()".
    std::optional<std::string> want;
  } cases[] = {
      {"Low", "Limits of the fixture.\n"},
      {"KindB", "Kinds of things, associated with Kind.\n"},
      {"Counter", "A single variable.\n"},
      {"a", ""},
      {"NewKind", "NewKind returns a Kind; it is associated with the type.\n\nfunc(name)"},
      {"undocumented", "\nfunc(x, y, _, z)"},
      {"unnamed", "\nfunc()"},
      {"Map", "Map transforms.\n\nfunc(in, f)"},
      {"Outer", "Outer holds inline records three levels deep.\n"},
      {"Outer.Get", "Get reads through a pointer receiver.\n\nfunc(key, def)"},
      {"Outer.Promoted", "Promoted comes from an embedded unexported type.\n\nfunc(v)"},
      {"Outer.value", "\nfunc()"},
      {"Outer.Level1", "Level1 is the first level.\n"},
      {"Outer.Level1.Level2.Level3", "Level3 is the third level.\n"},
      {"Outer.Y", "X and Y share a comment.\n"},
      {"Pair.Value", ""},
      {"Pair.Swap", "Swap swaps in place.\n\nfunc(other)"},
      {"Inner.Deep", "Deep is documented.\n"},
      {"Outer.Named.Deep", std::nullopt},
      {"Outer.Level1.Level2.Nope", std::nullopt},
      {"Outer.Get.X", std::nullopt},
      {"Outer.ID", std::nullopt},
      {"Nope", std::nullopt},
      {"OnWindows", std::nullopt},
  };
  for (const Case& c : cases) {
    // The lookup takes the full symbol path, so "Outer.Get" is asked for as
    // "example.com/fixture.Outer.Get".
    EXPECT_EQ(symbolDocs(view, "example.com/fixture." + std::string(c.symbol)), c.want) << c.symbol;
  }
}

TEST(DocsTest, TakesPackagesAndSymbols) {
  ParsedPackages parsed = parseFixture();
  // The list mixes a whole package, single symbols, a symbol that the package path already covers
  // (shapes.First) and one whose package was not parsed. The last adds no entry and raises no
  // error, unlike an unknown symbol in a parsed package.
  auto docs = takeDocs(parsed, {"example.com/fixture/shapes", "example.com/fixture.Outer.Level1",
                                "example.com/fixture/shapes.First", "example.com/unparsed.X",
                                "example.com/fixture.Kind", "example.com/fixture.KindA"});
  ASSERT_TRUE(docs.ok()) << docs.error().message();
  // Comparing the complete map also catches surplus entries, such as other fixture declarations
  // slipping in beside the requested ones.
  EXPECT_EQ(*docs, (DocMap{
                       // A type brings the names of its values; a constant only itself.
                       {"example.com/fixture.Kind", "Kind is an enumeration.\n"},
                       {"example.com/fixture.Kind:enumerators", "KindA=0\nKindB=1\n"},
                       {"example.com/fixture.KindA", "Kinds of things, associated with Kind.\n"},
                       {"example.com/fixture.Outer.Level1", "Level1 is the first level.\n"},
                       {"example.com/fixture/shapes", "Package shapes covers grouped types.\n"},
                       {"example.com/fixture/shapes.Alone", "Group comment of a single type.\n"},
                       {"example.com/fixture/shapes.First", "Group comment of two types.\n"},
                       {"example.com/fixture/shapes.Second", "Group comment of two types.\n"},
                   }));

  // Both paths are unknown, and the message must name the first in request order.
  auto missing =
      takeDocs(parsed, {"example.com/fixture.Outer.Named.Deep", "example.com/fixture.Nope"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "symbol not found: example.com/fixture.Outer.Named.Deep");
}

}  // namespace
}  // namespace lorekeep::generate
