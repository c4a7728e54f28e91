// Fingerprints of builds: what holds, and every change that must not.
#include "tool/internal/fingerprint.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tool/internal/testsupport.hpp"

namespace quarn::tools::detail {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;
using testing::writeFile;

TEST(Fingerprint, HoldsUntilAnInputChanges) {
  TempDir tmp;
  const auto dir = tmp.path() / "dep";
  const auto mod = tmp.path() / "go.mod";
  // "module n" is as long as "module m", so the first case rests on the content hash and not on a
  // size. The removals turn a record into a missing one.
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"content edited", [&] { writeFile(mod, "module n\n"); }},
      {"file in a dependency edited", [&] { writeFile(dir / "a.go", "package dep // edited\n"); }},
      {"file added to a dependency", [&] { writeFile(dir / "b.go", "package dep\n"); }},
      {"file removed", [&] { fs::remove(dir / "a.go"); }},
      {"file recorded by content removed", [&] { fs::remove(mod); }},
      {"build variable set", [] { ::setenv("GOFLAGS", "-tags=x", 1); }},
      {"build variable changed", [] { ::setenv("CGO_ENABLED", "0", 1); }},
  };
  for (const auto& c : cases) {
    // Both variables are set anew for each case, because a change may overwrite them with plain
    // setenv.
    ScopedEnv flags("GOFLAGS", std::nullopt);
    ScopedEnv cgo("CGO_ENABLED", "1");
    writeFile(mod, "module m\n");
    // An earlier case may have left b.go behind, so the directory is built from nothing.
    fs::remove_all(dir);
    writeFile(dir / "a.go", "package dep\n");
    Fingerprint f;
    f.addEnvironment();
    f.addContent(mod.string());
    f.addDirectory(dir.string());
    EXPECT_TRUE(Fingerprint::holds(f.text())) << c.name;
    {
      // Variables that do not change builds are no inputs.
      ScopedEnv other("QUARN_FINGERPRINT_TEST", "x");
      EXPECT_TRUE(Fingerprint::holds(f.text())) << c.name;
    }
    c.change();
    EXPECT_FALSE(Fingerprint::holds(f.text())) << c.name;
  }
}

// In turn: no text, a record without its line break, a hash for a file that is not there, an
// unknown kind, and a record with no second tab after its path.
TEST(Fingerprint, AnUnreadableRecordNeverHolds) {
  for (const char* text :
       {"", "stat\t/x", "content\t/nonexistent\tAAAA\n", "bogus\t/\tx\n", "stat\t/\n"}) {
    EXPECT_FALSE(Fingerprint::holds(text)) << text;
  }
}

TEST(Fingerprint, DependenciesAndArchives) {
  // Standard packages print empty lines; the main package its directory, then the root.
  auto inputs =
      parseGoList("dir /m/quarn\n\ndir /dep two\ndir /m/quarn\ndir /d\ngoroot /go\n", "/d");
  // "/m/quarn" is listed twice but kept once, "/d" is dropped as the main directory, and the blank
  // in "/dep two" stays part of the path.
  EXPECT_EQ(inputs.directories, (std::vector<std::string>{"/m/quarn", "/dep two"}));
  EXPECT_EQ(inputs.goroot, "/go");
  // A listing cut short tells no root, and so nothing to record.
  EXPECT_EQ(parseGoList("dir /m/quarn\ndir /d", "/d").goroot, "");
  // "-lm" is quoted like the archives but does not start with a slash, so it is skipped.
  EXPECT_EQ(linkedArchives("// #cgo LDFLAGS: \"/b/libx.a\" \"-lm\" \"/b/liby.a\"\nimport \"C\"\n"),
            (std::vector<std::string>{"/b/libx.a", "/b/liby.a"}));
  // Without a closing quote the scan stops and adds nothing.
  EXPECT_EQ(linkedArchives("\"unterminated"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quarn::tools::detail
