/*
 * Checks the way from symbol paths to parsed packages against fixture trees on disk: paths are
 * split and deduplicated, import paths are located through a module map, and the located files are
 * parsed. The import and parse tests share the map that fixtureOptions builds and point GOMODCACHE
 * at the fixture cache for their own scope. Most of them run locating and parsing in sequence, so
 * a test that needs a located package asserts on it before going further.
 */
#include "lorekeep/generate/packages.hpp"

#include <gtest/gtest.h>

#include "lorekeep/generate/test_env.hpp"

namespace lorekeep::generate {
namespace {

using testing::ScopedEnv;
using testing::testdata;

// A bare "example.com" has no slash, so it is itself the last element and splits into "example"
// and "com". A trailing slash leaves an empty last element with nothing to split, and the path
// comes back whole.
TEST(PackagesTest, SplitsSymbolPaths) {
  struct Case {
    std::string_view path, pkg, symbol;
  } cases[] = {
      {"fmt", "fmt", ""},
      {"fmt.Println", "fmt", "Println"},
      {"net/http.Client.Do", "net/http", "Client.Do"},
      {"example.com/x.y/pkg.Type.Field.Inner", "example.com/x.y/pkg", "Type.Field.Inner"},
      {"example.com", "example", "com"},
      {"a/b/", "a/b/", ""},
  };
  for (const Case& c : cases) {
    auto [pkg, symbol] = splitGopath(c.path);
    EXPECT_EQ(pkg, c.pkg) << c.path;
    EXPECT_EQ(symbol, c.symbol) << c.path;
  }
  // First-seen order differs from sorted order here: sorting would put "net/http" before "os".
  EXPECT_EQ(packagePaths({"fmt.Println", "os", "fmt", "fmt.Printf", "net/http.Get"}),
            (std::vector<std::string>{"fmt", "os", "net/http"}));
  EXPECT_TRUE(packagePaths({}).empty());
}

TEST(PackagesTest, StandardDirectories) {
  EXPECT_TRUE(collectGoDirs(Options{}).empty());
  // The root ends in a slash, yet the expected paths have a single one, so joining must not double
  // it.
  EXPECT_EQ(collectGoDirs(Options{"", "/go/", std::nullopt, {}}),
            (std::vector<std::string>{"/go/src", "/go/src/cmd"}));
}

Options fixtureOptions() {
  Options options;
  options.modules = ModuleMap{
      {"example.com/dep@v1.0.0", testdata("modcache/example.com/dep@v1.0.0")},
      {"example.com/fixture", testdata("fixture")},
      // A text prefix of the fixture's path whose directory resolves nothing.
      {"example.com/fix@v0.1.0", testdata("modcache/example.com/fix@v0.1.0")},
  };
  return options;
}

TEST(PackagesTest, ImportsFromModules) {
  ScopedEnv env{{"GOMODCACHE", testdata("modcache")}};
  struct Case {
    std::string_view importPath, dir, name, files;
  } cases[] = {
      {"example.com/fixture", "fixture", "fixture", "doc.go fixture.go fixture_linux.go"},
      {"example.com/fixture/shapes", "fixture/shapes", "shapes", "shapes.go"},
      {"example.com/dep", "modcache/example.com/dep@v1.0.0", "dep", "dep.go"},
      {"example.com/dep/deep", "modcache/example.com/dep@v1.0.0/deep", "deep", "deep.go"},
  };
  for (const Case& c : cases) {
    // With no directories to fall back on, a result can come only from the module map.
    auto located = importPackages(fixtureOptions(), {}, {std::string(c.importPath)});
    ASSERT_TRUE(located.ok()) << c.importPath << ": " << located.error().message();
    ASSERT_EQ(located->size(), 1u);
    const gosource::LocatedPackage& pkg = located->front();
    std::string files;
    // Joining the names checks their order too. The first case lists fixture_linux.go, so it holds
    // only where the default build targets Linux.
    for (const std::string& f : pkg.files) files += (files.empty() ? "" : " ") + f;
    EXPECT_EQ(pkg.dir, testdata(std::string(c.dir))) << c.importPath;
    EXPECT_EQ(pkg.name, c.name) << c.importPath;
    EXPECT_EQ(pkg.importPath, c.importPath);
    EXPECT_EQ(files, c.files) << c.importPath;
  }
}

TEST(PackagesTest, ImportFailures) {
  ScopedEnv env{{"GOMODCACHE", testdata("modcache")}};
  struct Case {
    bool withModules;
    std::vector<std::string> paths;
    std::string_view message;
  } cases[] = {
      {true, {"nothere"}, "failed to import package for nothere"},
      {true,
       {"example.com/fixture", "example.com/fixture/none"},
       "failed to import package for example.com/fixture/none"},
      {true, {"example.com/dep/none"}, "failed to import package for example.com/dep/none"},
      {false, {"example.com/fixture"}, "failed to import package for example.com/fixture"},
  };
  // In the second case the first path resolves, so the message must name the path that failed and
  // not the head of the list.
  for (const Case& c : cases) {
    auto located = importPackages(c.withModules ? fixtureOptions() : Options{}, {}, c.paths);
    ASSERT_FALSE(located.ok()) << c.message;
    EXPECT_EQ(located.error().message(), c.message);
  }
}

TEST(PackagesTest, ParsesSelectedFilesOnly) {
  ScopedEnv env{{"GOMODCACHE", testdata("modcache")}};
  auto located = importPackages(fixtureOptions(), {}, {"example.com/fixture", "example.com/dep"});
  ASSERT_TRUE(located.ok()) << located.error().message();
  auto parsed = parsePackages(*located);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  ASSERT_EQ(parsed->size(), 2u);
  const auto& fixture = parsed->at("example.com/fixture");
  ASSERT_EQ(fixture.size(), 1u);
  EXPECT_EQ(fixture[0].name, "fixture");
  std::vector<std::string> names;
  // Parsed files report their full path, while the located package lists bare names.
  for (const gosource::File& f : fixture[0].files) names.emplace_back(f.filename());
  EXPECT_EQ(names,
            (std::vector<std::string>{testdata("fixture/doc.go"), testdata("fixture/fixture.go"),
                                      testdata("fixture/fixture_linux.go")}));
}

TEST(PackagesTest, ParseErrorNamesPackageAndPosition) {
  ScopedEnv env{{"GOMODCACHE", testdata("modcache")}};
  auto located = importPackages(fixtureOptions(), {}, {"example.com/fixture/broken"});
  // Locating a package with a syntax error succeeds; the error surfaces only when its files are
  // parsed.
  ASSERT_TRUE(located.ok()) << located.error().message();
  auto parsed = parsePackages(*located);
  ASSERT_FALSE(parsed.ok());
  const std::string prefix =
      "failed to parse package broken: " + testdata("fixture/broken/broken.go") + ":9:1: ";
  // Only the prefix is compared, which leaves the parser's wording after the position free to
  // change.
  EXPECT_EQ(parsed.error().message().substr(0, prefix.size()), prefix) << parsed.error().message();
  // The cause starts at the position, without the "failed to parse package" text wrapped around
  // it.
  EXPECT_TRUE(parsed.error().cause().message().starts_with(testdata("fixture/broken/broken.go") +
                                                           ":9:1: "));
}

}  // namespace
}  // namespace lorekeep::generate
