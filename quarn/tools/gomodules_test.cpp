// The edits that point a function directory's go.mod at the framework's Go modules.
#include "quarn/tools/internal/gomodules.hpp"

#include <gtest/gtest.h>

namespace quarn::tools::detail {
namespace {

using Texts = std::vector<std::string>;

const std::string fw = QUARN_MODULE_PATH;
const std::string lk = LOREKEEP_MODULE_PATH;
// No version stands before the second equals sign, so the replacement covers every version of the
// module. `/r` is the root that the tests pass in.
const std::string pointFw = "-replace=" + fw + "=/r/quarn";
const std::string pointLk = "-replace=" + lk + "=/r/lorekeep";

TEST(ModuleEditsTest, MendsRelativeDirectoriesAndPointsAtTheModules) {
  struct Case {
    const char* name;
    std::string gomod;
    // Compared in order: mended directories first, as the file lists them, then the framework,
    // then the registry. Empty means the file already resolves as needed.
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
    // With `/home/u` as the original directory, `../a` becomes `/home/a`, `./b/` becomes
    // `/home/u/b` without its trailing slash, and `.` becomes `/home/u`.
    auto edits = moduleEdits(c.gomod, "/home/u", "/r");
    // Must be an ASSERT: the next check dereferences the result, which holds no edits after a
    // failure.
    ASSERT_TRUE(edits.ok()) << c.name << ": " << edits.error().message();
    EXPECT_EQ(*edits, c.edits) << c.name;
  }
}

TEST(ModuleEditsTest, MalformedFileNamesTheOriginal) {
  // The second line lacks its `=>` part, hence the `:2:` in the message. Only text is passed in,
  // so the path there can only come from the directory argument.
  auto edits = moduleEdits("module m\nreplace x.org/a\n", "/home/u", "/r");
  ASSERT_FALSE(edits.ok());
  EXPECT_EQ(edits.error().message(),
            "/home/u/go.mod:2: usage: replace module/path [v1.2.3] => other/module v1.4");
}

TEST(ModuleEditsTest, BuildTreeModulesWhenNotInstalled) {
  EXPECT_EQ(goModulesRoot(), QUARN_GO_BUILD_DIR);
}

}  // namespace
}  // namespace quarn::tools::detail
