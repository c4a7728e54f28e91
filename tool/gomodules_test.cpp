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
const std::string requireFw = "-require=" + fw + "@v0.0.0";
const std::string requireLk = "-require=" + lk + "@v0.0.0";

TEST(ModuleEditsTest, MendsRelativeDirectoriesAndPointsAtTheModules) {
  struct Case {
    const char* name;
    std::string gomod;
    Texts edits;
  } cases[] = {
      {"fresh module", "module m\n", {pointFw, pointLk, requireFw, requireLk}},
      {"already pointed",
       "module m\nreplace " + fw + " => /r/quarn\nreplace " + lk + " => /r/lorekeep\nrequire " +
           fw + " v0.0.0\nrequire " + lk + " v0.0.0\n",
       {}},
      {"relative directories, versioned or not",
       "module m\nreplace (\n\tx.org/a => ../a\n\tx.org/b v1.2.3 => ./b/\n\tx.org/c => .\n)\n",
       {"-replace=x.org/a=/home/a", "-replace=x.org/b@v1.2.3=/home/u/b", "-replace=x.org/c=/home/u",
        pointFw, pointLk, requireFw, requireLk}},
      // Other modules and absolute directories resolve the same from anywhere.
      {"absolute and module replacements kept",
       "module m\nreplace x.org/a => /abs/a\nreplace x.org/b => x.org/c v1.0.0\n",
       {pointFw, pointLk, requireFw, requireLk}},
      // The user's own copy of the framework would not match the tool's libraries.
      {"framework replaced by the user",
       "module m\nreplace " + fw + " v1.0.0 => /r/quarn\nreplace " + lk + " => /elsewhere\n",
       {pointFw, pointLk, requireFw, requireLk}},
      {"one of the two pointed",
       "module m\nreplace " + fw + " => /r/quarn\n",
       {pointLk, requireFw, requireLk}},
  };
  for (const auto& c : cases) {
    auto plan = planModule(c.gomod, "/home/u", "/r");
    ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.error().message();
    EXPECT_EQ(plan->edits, c.edits) << c.name;
  }
}

// A requirement at any version stays: the replacement serves them all.
TEST(ModuleEditsTest, TheModulesAreRequiredUntilTheFileRequiresThem) {
  struct Case {
    std::string gomod;
    Texts required;
  } cases[] = {
      {"module m\n", {requireFw, requireLk}},
      {"module m\nrequire (\n\tx.org/a v1.0.0\n\t" + fw + " v1.4.2\n)\n", {requireLk}},
      {"module m\nrequire " + fw + " v0.0.0\nrequire " + lk + " v0.0.0\n", {}},
  };
  for (const auto& c : cases) {
    auto plan = planModule(c.gomod, "/home/u", "/r");
    ASSERT_TRUE(plan.ok()) << plan.error().message();
    Texts required;
    for (const auto& e : plan->edits) {
      if (e.starts_with("-require=")) required.push_back(e);
    }
    EXPECT_EQ(required, c.required) << c.gomod;
  }
}

// The user's module is copied in under another name and required from its own directory, so
// its packages are built from their sources and not looked up elsewhere.
TEST(ModuleEditsTest, UserModuleBecomesARequirementOfItsDirectory) {
  auto plan = planModule("module example.com/gen\nrequire x.org/a v1.0.0\n", "/home/u", "/r", "H");
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  EXPECT_EQ(plan->userModule, "example.com/gen");
  EXPECT_EQ(plan->edits,
            (Texts{pointFw, pointLk, requireFw, requireLk, "-module=H",
                   "-require=example.com/gen@v0.0.0", "-replace=example.com/gen=/home/u"}));

  // The tool's own module, or one already renamed, stays as it is.
  for (std::string gomod : {"module H\n", "module m\n"}) {
    auto own = planModule(gomod, "/home/u", "/r", gomod == "module H\n" ? "H" : "");
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->userModule, "") << gomod;
    EXPECT_EQ(own->edits, (Texts{pointFw, pointLk, requireFw, requireLk})) << gomod;
  }
}

// Edits that only add directives are written into the file as text; any other change is left
// to go mod edit.
TEST(ModuleEditsTest, AdditionsAreWrittenAsText) {
  const std::string added = "replace " + fw + " => \"/r/quarn\"\nreplace " + lk +
                            " => \"/r/lorekeep\"\nrequire " + fw + " v0.0.0\nrequire " + lk +
                            " v0.0.0\n";
  struct Case {
    const char* name;
    std::string gomod;
    std::string renameTo;
    std::string appended;
  } cases[] = {
      {"fresh module", "module m\n\ngo 1.19\n", "", added},
      {"one requirement there", "module m\nrequire " + fw + " v1.0.0\n", "",
       "replace " + fw + " => \"/r/quarn\"\nreplace " + lk + " => \"/r/lorekeep\"\nrequire " + lk +
           " v0.0.0\n"},
      {"already pointed",
       "module m\nreplace " + fw + " => /r/quarn\nreplace " + lk + " => /r/lorekeep\nrequire " +
           fw + " v0.0.0\nrequire " + lk + " v0.0.0\n",
       "", ""},
      {"framework replaced elsewhere", "module m\nreplace " + fw + " => /elsewhere\n", "", ""},
      {"relative directory", "module m\nreplace x.org/a => ../a\n", "", ""},
      {"user module renamed", "module example.com/gen\n", "H", ""},
  };
  for (const auto& c : cases) {
    auto plan = planModule(c.gomod, "/home/u", "/r", c.renameTo);
    ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.error().message();
    EXPECT_EQ(plan->appended, c.appended) << c.name;
  }
  // A directory is quoted as Go quotes it, so blanks and quotes stay in it.
  auto quoted = planModule("module m\n", "/home/u", "/a \"b\"");
  ASSERT_TRUE(quoted.ok());
  EXPECT_TRUE(quoted->appended.starts_with("replace " + fw + " => \"/a \\\"b\\\"/quarn\"\n"))
      << quoted->appended;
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
