// A Go program completed by real shells: the Go front end hands its tree to the same driver,
// which answers the completion switch.
#include <gtest/gtest.h>

#include <sstream>

#include "quarn/help/shells_test_util.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using completion_test::Shells;
using Set = std::set<std::string>;

// Both paths go into the go.mod below twice: as a requirement, and as a replacement by a directory
// under modules.
const std::string framework = QUARN_MODULE_PATH;
const std::string registry = LOREKEEP_MODULE_PATH;
const fs::path modules = QUARN_GO_BUILD_DIR;

// The cases below depend on this tree: Force is a bool, so its values can be completed, and Title
// is an option that takes text. FRAMEWORK is filled in before the file is written.
const char* const notes = R"(package main

import "FRAMEWORK"

// Options of Add.
type Options struct {
	// Force replaces a note of the same name.
	Force bool
	// Title of the note.
	Title string
}

// Add adds a note.
func Add(o Options, text string) string { return text }

// List lists the notes.
func List() []string { return nil }

func main() {
	quarn.Exec(quarn.Command("", nil, quarn.Command("add", Add), quarn.Command("list", List)))
}
)";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "a" into "aa" and stops. The searched text must not be
// empty.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(GoProgramCompletion, SubcommandsAndOptions) {
  std::ostringstream out, err;
  // execc returns an error that is true on failure, so a missing go command skips the test.
  if (detail::execc(nullptr, out, err, "go version", {}, {})) GTEST_SKIP() << "no go command";
  TempDir tmp;
  fs::path app = tmp.path() / "app";
  // The version v0.0.0 is never fetched: each replace line points to a local directory, which lets
  // the build work with GOPROXY=off.
  writeFile(app / "go.mod", "module fixture.test/notes\n\ngo 1.19\n\nrequire (\n\t" + framework +
                                " v0.0.0\n\t" + registry + " v0.0.0\n)\n\nreplace " + framework +
                                " => " + (modules / "quarn").string() + "\n\nreplace " + registry +
                                " => " + (modules / "lorekeep").string() + "\n");
  writeFile(app / "main.go", replaced(notes, "FRAMEWORK", framework));
  std::string program = (tmp.path() / "bin" / "notes").string();
  std::ostringstream cache;
  ASSERT_FALSE(detail::execc(nullptr, cache, err, "go env GOCACHE", {}, {}));
  // Cuts the line break that go env prints, which would otherwise become part of the variable.
  std::string goCache = cache.str().substr(0, cache.str().find('\n'));
  std::vector<std::string> env{"GOFLAGS=-mod=mod", "GOPROXY=off",       "GOWORK=off",
                               "GO111MODULE=on",   "GOTOOLCHAIN=local", "GOCACHE=" + goCache,
                               "quarngenerate="};
  // env -C enters the module first, so that "." names its main package. The program path comes
  // from the temporary directory and lies outside the module.
  ASSERT_FALSE(detail::execc(
      nullptr, out, err, "env",
      std::vector<std::string>{"-C", app.string(), "go", "build", "-o", program, "."}, env))
      << err.str();
  fs::create_directories(tmp.path() / "work");
  Shells shells(tmp.path() / "work", program);
  struct Case {
    const char* what;
    std::vector<std::string> words;
    Set expected;
  };
  const Case cases[] = {
      {"the commands", {""}, {"add", "list", "help"}},
      {"a command prefix", {"l"}, {"list"}},
      {"options of a command", {"add", "--"}, {"--force", "--title", "--help"}},
      {"a boolean's values", {"add", "--force="}, {"--force=true", "--force=false"}},
      {"unknown command, no default: nothing", {"nope", "--"}, {}},
  };
  for (const char* shell : {"bash", "zsh", "fish"}) {
    if (!completion_test::have(shell)) {
      // Unlike a missing go command, a missing shell is a failure; the remaining shells are still
      // tried.
      ADD_FAILURE() << shell << " is not installed (scripts/bootstrap installs it)";
      continue;
    }
    for (const Case& c : cases) {
      std::string s = shell;
      Set expected = c.expected;
      // Bash splits words at "=", so it completes the value alone, without the option in front.
      if (s == "bash" && std::string_view(c.what) == "a boolean's values")
        expected = {"true", "false"};
      Set got = s == "bash"  ? shells.bash(c.words)
                : s == "zsh" ? shells.zsh(c.words)
                             : shells.fish(c.words);
      // Comparing sets leaves the order of the answers, and repeated ones, out of account.
      EXPECT_EQ(got, expected) << shell << ": " << c.what;
    }
  }
}

}  // namespace
}  // namespace quarn::tools
