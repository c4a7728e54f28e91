// greet completed by real shells through the scripts it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "quarn/help/shells_test_util.hpp"

namespace {

namespace fs = std::filesystem;
using quarn::completion_test::Shells;

struct Case {
  const char* what;
  std::vector<std::string> words;  // as typed after the program's name
  std::set<std::string> expected;
  // The files that begin with this are offered too.
  const char* files = nullptr;
  // Where bash differs: it replaces only the part of the word after "=".
  std::set<std::string> bash = {};
};

const Case cases[] = {
    {"empty word: the commands", {""}, {"count", "hello", "help"}},
    {"subcommand prefix", {"h"}, {"hello", "help"}},
    {"option prefix", {"hello", "--ti"}, {"--times"}},
    {"short option", {"hello", "-t"}, {"-t"}},
    {"options of the default command", {"--vo"}, {"--voice"}},
    {"enum value", {"hello", "--voice", "l"}, {"loud"}},
    {"enum value after =", {"hello", "--voice=w"}, {"--voice=whisper"}, nullptr, {"whisper"}},
    {"boolean value after =",
     {"hello", "-v", "--verbose=f"},
     {"--verbose=false"},
     nullptr,
     {"false"}},
    {"an option given once is not offered again", {"hello", "--times", "2", "--tim"}, {}},
    {"a list option is", {"hello", "--tag", "a", "--ta"}, {"--tag"}},
    {"after --: files, no options", {"hello", "--", "--ti"}, {}, "--ti"},
    {"a positional argument: files", {"hello", "no"}, {}, "no"},
    {"unknown command: the default's arguments", {"nope", "--vo"}, {"--voice"}},
    {"an integer value: nothing", {"hello", "--times", ""}, {}},
    {"help topics", {"help", "c"}, {"count"}},
    {"a word in quotes", {"hello", "'a b'", "--vo"}, {"--voice"}},
    {"an open quote", {"hello", "--voice", "'wh"}, {"whisper"}},
    {"a blank inside a word", {"hello", "a\\ b", "--gr"}, {"--greeting"}},
};

class GreetCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("greet-complete-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "notes.txt") << "";
    std::ofstream(dir_ / "--tiny") << "";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

std::set<std::string> with(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(GreetCompletion, InEachShell) {
  Shells shells(dir_, GREET_BINARY);
  for (const char* shell : {"bash", "zsh", "fish"}) {
    if (!quarn::completion_test::have(shell)) {
      ADD_FAILURE() << shell << " is not installed (scripts/bootstrap installs it)";
      continue;
    }
    for (const Case& c : cases) {
      std::string s = shell;
      std::set<std::string> expected = s == "bash" && !c.bash.empty() ? c.bash : c.expected;
      if (c.files != nullptr) {
        expected = s == "zsh" ? with(expected, {"<files>"}) : with(expected, shells.files(c.files));
      }
      std::set<std::string> got = s == "bash"  ? shells.bash(c.words)
                                  : s == "zsh" ? shells.zsh(c.words)
                                               : shells.fish(c.words);
      EXPECT_EQ(got, expected) << shell << ": " << c.what;
    }
  }
}

// The program's name is the one text of the scripts from outside: quoted, it stays a name.
TEST_F(GreetCompletion, AnyProgramNameStaysAName) {
  const std::string name = "gr'eet $(touch pwned) \"x\"";
  fs::copy_file(GREET_BINARY, dir_ / name);
  Shells shells(dir_, (dir_ / name).string());
  if (quarn::completion_test::have("bash")) {
    EXPECT_EQ(shells.bash({"hello", "--ti"}), std::set<std::string>{"--times"});
  }
  if (quarn::completion_test::have("zsh")) {
    EXPECT_EQ(shells.zsh({"hello", "--ti"}), std::set<std::string>{"--times"});
  }
  // fish completes no command whose name holds a quote or a "$"; its script must still do no
  // harm, and a name with blanks completes.
  if (quarn::completion_test::have("fish")) {
    shells.fish({"hello", "--ti"});
    fs::copy_file(GREET_BINARY, dir_ / "gr eet");
    EXPECT_EQ(Shells(dir_, (dir_ / "gr eet").string()).fish({"hello", "--ti"}),
              std::set<std::string>{"--times"});
  }
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

}  // namespace
