// The tool completed by real shells: its commands and options, Go import paths and the exported
// functions and methods of a package, and a function's own options once its program is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "quarn/help/shells_test_util.hpp"
#include "tool/internal/child.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using completion_test::Shells;
using Set = std::set<std::string>;

bool haveGo() {
  std::ostringstream out, err;
  // The error is true when go cannot be started and also when it exits with a failure, so either
  // counts as having no Go.
  return !detail::execc(nullptr, out, err, "go version", {}, {});
}

// Gives each test an empty cache below a directory named after the process id, so that test
// processes running at once do not share one. TearDown removes it, and the next test in the same
// process makes it anew.
class ToolCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quarn-complete-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "cache");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Completes `words` in every shell installed, each expected to give `expected`; bash
  // replaces only the part of a word after its last "=" or ":".
  void expectEverywhere(const Shells& shells, const std::vector<std::string>& words,
                        const Set& expected, const char* what) {
    for (const char* shell : {"bash", "zsh", "fish"}) {
      // A missing shell fails the test but does not stop it, so the other shells are still tried.
      if (!completion_test::have(shell)) {
        ADD_FAILURE() << shell << " is not installed (scripts/bootstrap installs it)";
        continue;
      }
      std::string s = shell;
      Set got = s == "bash"  ? shells.bash(words)
                : s == "zsh" ? shells.zsh(words)
                             : shells.fish(words);
      EXPECT_EQ(got, expected) << shell << ": " << what;
    }
  }

  fs::path dir_;
};

// Expected package and function names come from the Go source tree the tool finds. Sets are
// compared whole, so an extra candidate fails a case just as a missing one does, while order does
// not matter.
TEST_F(ToolCompletion, CommandsPackagesAndFunctions) {
  Shells shells(dir_, QUARN_TOOL);
  struct Case {
    const char* what;
    std::vector<std::string> words;
    Set expected;
  };
  // The last word is the one being completed, those before it are already typed. For
  // "strings.Buil" the part after the dot selects a type, offered with a dot of its own because
  // its methods follow; "intern" gives nothing because directories named internal are skipped.
  const Case cases[] = {
      {"the commands", {""}, {"exec", "help", "lorekeep", "manpages", "markdown"}},
      {"a command prefix, and the default command's packages",
       {"ma"},
       {"manpages", "markdown", "math.", "math/"}},
      {"exec's options", {"exec", "--no"}, {"--no-cache"}},
      {"standard packages by prefix, through the default command",
       {"str"},
       {"strconv.", "strings."}},
      {"after exec", {"exec", "str"}, {"strconv.", "strings."}},
      {"a package and the packages below it", {"exec", "net/ht"}, {"net/http.", "net/http/"}},
      {"below a package",
       {"exec", "net/http/httpt"},
       {"net/http/httptest.", "net/http/httptrace."}},
      {"no internal packages", {"exec", "intern"}, {}},
      {"exported functions after the dot",
       {"exec", "strconv.Pa"},
       {"strconv.ParseBool", "strconv.ParseComplex", "strconv.ParseFloat", "strconv.ParseInt",
        "strconv.ParseUint"}},
      {"a type with methods, then its methods", {"strings.Buil"}, {"strings.Builder."}},
      {"methods", {"strings.Builder.WriteR"}, {"strings.Builder.WriteRune"}},
      {"a constructor counts as a function",
       {"strings.NewRe"},
       {"strings.NewReader", "strings.NewReplacer"}},
      {"no such package", {"exec", "nosuchpackage."}, {}},
      {"a quoted word", {"exec", "'strconv.Ato"}, {"strconv.Atoi"}},
      {"a function not yet built: nothing for its arguments",
       {"--cache-dir", (dir_ / "cache").string(), "strconv.Itoa", "--", "-"},
       {}},
  };
  for (const Case& c : cases) expectEverywhere(shells, c.words, c.expected, c.what);
}

// The first run builds the program into the cache, since completion only uses one that is already
// there. Completion must name the same cache directory and function, as the program's path is
// derived from them and the go.mod in effect.
TEST_F(ToolCompletion, AFunctionsOwnOptionsFromItsBuiltProgram) {
  if (!haveGo()) GTEST_SKIP() << "go is not installed";
  std::string cache = (dir_ / "cache").string();
  std::ostringstream out, err;
  ASSERT_FALSE(detail::execProgram(
      nullptr, out, err,
      std::vector<std::string>{QUARN_TOOL, "exec", "--cache-dir", cache, "strconv.Itoa", "--", "5"},
      {}))
      << err.str();
  ASSERT_EQ(out.str(), "5\n");
  Shells shells(dir_, QUARN_TOOL);
  expectEverywhere(shells, {"--cache-dir", cache, "strconv.Itoa", "--", "-"}, {"--help", "-h"},
                   "the built program answers");
  // The tool hands the typed word to the program as its last argument and does not filter the
  // answer itself; "-h" must be gone by the time the shell offers the candidates.
  expectEverywhere(shells, {"--cache-dir", cache, "strconv.Itoa", "--", "--h"}, {"--help"},
                   "an option prefix");
}

}  // namespace
}  // namespace quarn::tools
