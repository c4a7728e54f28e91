/*
 * Checks each settings lookup under chosen environment variables and working directories, then
 * initOptions as a whole. GoModTreeTest builds a temporary tree of good, unusable and misleading
 * go.mod entries for the climbing and failure cases; the other go.mod checks read the shared test
 * data. Expected paths are compared as exact text, so relative and absolute results count as
 * different.
 */
#include "lorekeep/generate/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lorekeep/generate/test_env.hpp"

namespace lorekeep::generate {
namespace {

using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::testdata;
namespace fs = std::filesystem;

TEST(OptionsTest, Goroot) {
  {
    ScopedEnv env{{"GOROOT", "/opt/go"}};
    EXPECT_EQ(getGoroot(), "/opt/go");
  }
  // An unset variable and one set to the empty string must both select the built-in default.
  for (std::optional<std::string> unset :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv env{{"GOROOT", unset}};
    EXPECT_EQ(getGoroot(), QUARN_DEFAULT_GOROOT);
  }
}

TEST(OptionsTest, ModCache) {
  using Var = std::optional<std::string>;
  // The rows fall back from one variable to the next. In the third, the list /a:/b is not split,
  // giving /a:/b/pkg/mod; in the last, an empty HOME leaves the relative path go/pkg/mod.
  struct Case {
    Var gomodcache, gopath, home;
    std::string_view want;
  } cases[] = {
      {"/cache", "/gopath", "/home/u", "/cache"},
      {"", "/gopath", "/home/u", "/gopath/pkg/mod"},
      {std::nullopt, "/a:/b", "/home/u", "/a:/b/pkg/mod"},
      {"", "", "/home/u", "/home/u/go/pkg/mod"},
      {std::nullopt, std::nullopt, "", "go/pkg/mod"},
  };
  for (const Case& c : cases) {
    ScopedEnv env{{"GOMODCACHE", c.gomodcache}, {"GOPATH", c.gopath}, {"HOME", c.home}};
    EXPECT_EQ(modCache(), c.want) << c.want;
  }
}

class GoModTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs apart, and remove_all clears what an earlier process
    // with the same id may have left.
    root_ = fs::temp_directory_path() / ("gomod_tree_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "mod/a/go.mod");  // a directory named go.mod
    fs::create_directories(root_ / "bare");
    std::ofstream(root_ / "mod/go.mod") << "module example.com/bare\n";
    // This file has a module statement, but bogus is no go.mod directive, so parsing fails and no
    // map results.
    std::ofstream(root_ / "bare/go.mod") << "module example.com/x\ngo 1.19\nbogus\n";
    fs::create_directories(root_ / "nomodule");
    std::ofstream(root_ / "nomodule/go.mod") << "go 1.19\n";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(GoModTreeTest, FindsNearestFile) {
  // The go.mod in mod/a is a directory, so the climb passes over it to the file one level up.
  EXPECT_EQ(findGoMod((root_ / "mod/a").string()), (root_ / "mod/go.mod").string());
  EXPECT_EQ(findGoMod((root_ / "mod").string()), (root_ / "mod/go.mod").string());
  EXPECT_EQ(findGoMod(testdata("fixture/broken")), testdata("fixture/go.mod"));
  EXPECT_EQ(findGoMod("/"), std::nullopt);
  {
    ScopedCwd cwd((root_ / "mod").string());
    ASSERT_TRUE(cwd.ok());
    // The result stays relative when the start is relative.
    EXPECT_EQ(findGoMod(""), "go.mod");
    EXPECT_EQ(findGoMod("."), "go.mod");
  }
  // A relative start never climbs above itself.
  ScopedCwd cwd((root_ / "mod/a").string());
  ASSERT_TRUE(cwd.ok());
  EXPECT_EQ(findGoMod("."), std::nullopt);
  // Here ../a has a parent in its text, so after rejecting the directory ../a/go.mod the climb
  // reaches the file in "..". The start "." just above names the same directory but has no such
  // parent.
  EXPECT_EQ(findGoMod("../a"), "../go.mod");
}

TEST_F(GoModTreeTest, ReadsModules) {
  ScopedEnv env{{"GOMODCACHE", "/cache"}};
  // The start lies one level below go.mod, yet the current module maps to the directory of the
  // file, not to the start.
  auto [key, modules] = readGomod(testdata("fixture/shapes"));
  EXPECT_EQ(key, "example.com/fixture");
  ASSERT_TRUE(modules);
  EXPECT_EQ(*modules, (ModuleMap{{"example.com/dep@v1.0.0", "/cache/example.com/dep@v1.0.0"},
                                 {"example.com/fixture", testdata("fixture")}}));

  auto bare = readGomod((root_ / "mod/a").string());
  EXPECT_EQ(bare.first, "example.com/bare");
  EXPECT_EQ(bare.second, (ModuleMap{{"example.com/bare", (root_ / "mod").string()}}));

  // One file fails to parse and the other parses without naming a module; both must give an empty
  // key and an absent map, not an empty one.
  for (const char* dir : {"bare", "nomodule"}) {
    auto none = readGomod((root_ / dir).string());
    EXPECT_EQ(none.first, "") << dir;
    EXPECT_FALSE(none.second) << dir;
  }
}

TEST(OptionsTest, InitFromWorkingDirectory) {
  ScopedEnv env{{"GOROOT", "/opt/go"}, {"GOMODCACHE", testdata("modcache")}};
  ScopedCwd cwd(testdata("fixture"));
  ASSERT_TRUE(cwd.ok());
  Options options = initOptions();
  EXPECT_EQ(options.wd, testdata("fixture"));
  EXPECT_EQ(options.goroot, "/opt/go");
  ASSERT_TRUE(options.modules);
  // A missing key makes at() throw, which fails the test.
  EXPECT_EQ(options.modules->at("example.com/dep@v1.0.0"),
            testdata("modcache/example.com/dep@v1.0.0"));
}

}  // namespace
}  // namespace lorekeep::generate
