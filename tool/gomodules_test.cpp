// The edits that point a function directory's go.mod at the framework's Go modules.
#include "tool/internal/gomodules.hpp"

#include <gtest/gtest.h>

namespace quarn::tools::detail {
namespace {

using Texts = std::vector<std::string>;

const std::string fw = QUARN_MODULE_PATH;
const std::string lk = LOREKEEP_MODULE_PATH;
const std::string pointFw = "-replace=" + fw + "=/r/quarn";
const std::string pointLk = "-replace=" + lk + "=/r/lorekeep";

TEST(ModuleEditsTest, MendsRelativeDirectoriesAndPointsAtTheModules) {
  struct Case {
    const char* name;
    std::string gomod;
    Texts edits;
  } cases[] = {
      {"fresh module", "module m\n", {pointFw, pointLk}},
      {"already pointed",
       "module m\nreplace " + fw + " => /r/quarn\nreplace " + lk + " => /r/lorekeep\n",
       {}},
      {"relative directories, versioned or not",
       "module m\nreplace (\n\tx.org/a => ../a\n\tx.org/b v1.2.3 => ./b/\n\tx.org/c => .\n)\n",
       {"-replace=x.org/a=/home/a", "-replace=x.org/b@v1.2.3=/home/u/b", "-replace=x.org/c=/home/u",
        pointFw, pointLk}},
      // Other modules and absolute directories resolve the same from anywhere.
      {"absolute and module replacements kept",
       "module m\nreplace x.org/a => /abs/a\nreplace x.org/b => x.org/c v1.0.0\n",
       {pointFw, pointLk}},
      // The user's own copy of the framework would not match the tool's libraries.
      {"framework replaced by the user",
       "module m\nreplace " + fw + " v1.0.0 => /r/quarn\nreplace " + lk + " => /elsewhere\n",
       {pointFw, pointLk}},
      {"one of the two pointed", "module m\nreplace " + fw + " => /r/quarn\n", {pointLk}},
  };
  for (const auto& c : cases) {
    auto plan = planModule(c.gomod, "/home/u", "/r");
    ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.error().message();
    EXPECT_EQ(plan->edits, c.edits) << c.name;
  }
}

TEST(ModuleEditsTest, FrameworkIsFetchedOnlyUntilRequired) {
  struct Case {
    std::string gomod;
    Texts get;
  } cases[] = {
      {"module m\n", {fw + "@v0.0.0", lk + "@v0.0.0"}},
      {"module m\nrequire (\n\tx.org/a v1.0.0\n\t" + fw + " v1.4.2\n)\n", {lk + "@v0.0.0"}},
      {"module m\nrequire " + fw + " v0.0.0\nrequire " + lk + " v0.0.0\n", {}},
  };
  for (const auto& c : cases) {
    auto plan = planModule(c.gomod, "/home/u", "/r");
    ASSERT_TRUE(plan.ok()) << plan.error().message();
    EXPECT_EQ(plan->frameworkGet, c.get) << c.gomod;
  }
}

// The user's module is copied in under another name and required from its own directory, so
// its packages are built from their sources and not looked up elsewhere.
TEST(ModuleEditsTest, UserModuleBecomesARequirementOfItsDirectory) {
  auto plan = planModule("module example.com/gen\nrequire x.org/a v1.0.0\n", "/home/u", "/r", "H");
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  EXPECT_EQ(plan->userModule, "example.com/gen");
  EXPECT_EQ(plan->edits, (Texts{pointFw, pointLk, "-module=H", "-require=example.com/gen@v0.0.0",
                                "-replace=example.com/gen=/home/u"}));

  // The tool's own module, or one already renamed, stays as it is.
  for (std::string gomod : {"module H\n", "module m\n"}) {
    auto own = planModule(gomod, "/home/u", "/r", gomod == "module H\n" ? "H" : "");
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->userModule, "") << gomod;
    EXPECT_EQ(own->edits, (Texts{pointFw, pointLk})) << gomod;
  }
}

TEST(ModuleEditsTest, MalformedFileNamesTheOriginal) {
  auto plan = planModule("module m\nreplace x.org/a\n", "/home/u", "/r");
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.error().message(),
            "/home/u/go.mod:2: usage: replace module/path [v1.2.3] => other/module v1.4");
}

TEST(ModuleEditsTest, BuildTreeModulesWhenNotInstalled) {
  EXPECT_EQ(goModulesRoot(), QUARN_GO_BUILD_DIR);
}

}  // namespace
}  // namespace quarn::tools::detail
