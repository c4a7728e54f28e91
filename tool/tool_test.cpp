// The built tool, run as a child process with the stand-in go command first on PATH.
#include <gtest/gtest.h>

#include <sstream>

#include "tool/internal/child.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

// What one run of the tool left behind: the error is empty on success and otherwise carries the
// exit status, while the tool's own message is in err.
struct ToolRun {
  errors::Error error;
  std::string out, err;
};

// Each test gets a fresh home directory, so no configuration or cached build carries over from
// another test, and a fresh go log. The tool runs as a real child process and finds the fake go
// through the PATH it inherits, so tests judge it by its output, its exit status and the go calls
// it made.
class ToolTest : public ::testing::Test {
 protected:
  ToolTest() { fs::create_directories(home()); }

  fs::path home() const { return tmp.path() / "home"; }
  fs::path dirOf(const fs::path& root, const std::string& function) const {
    // Uses the tool's own hash function, so these tests check where a build is placed and not the
    // hash value itself.
    return root / detail::functionHash(function);
  }
  ToolRun tool(const Texts& args, Texts env = {}, const std::string& program = QUARN_TOOL) {
    std::ostringstream out, err;
    // HOME points into the temporary directory on every run, which keeps the user's own
    // configuration and cache out of the tests.
    env.push_back("HOME=" + home().string());
    auto e = detail::execc(nullptr, out, err, program, args, env);
    return {e, out.str(), err.str()};
  }
  // The arguments of the last go run call.
  Texts lastRun() const {
    auto calls = go.calls();
    // An empty result stands for no call at all, so a comparison with expected arguments fails
    // instead of reading past the end.
    return calls.empty() ? Texts{} : calls.back().args;
  }
  // The same, with a throw-away directory's unique suffix cut off its name.
  Texts lastRunWithoutSuffix() const {
    Texts args = lastRun();
    // Argument 1 is the function directory after "run". Cutting at the last dot turns HASH.x1 into
    // HASH; the dot in .quarn comes earlier in the path and is left alone as long as a suffix is
    // there.
    if (args.size() > 1) args[1].erase(args[1].rfind('.'));
    return args;
  }

  TempDir tmp;
  FakeGo go;
};

// Matches whole lines only. The added line ends let the first and last lines match as well, so "b"
// is found in "a\nb" but not in "ab".
bool hasLine(const std::string& text, const std::string& line) {
  return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

// Compares complete help lines, so a change in a parameter name, a doc text or the column padding
// of an option fails here.
TEST_F(ToolTest, HelpShowsTheBuiltInParameterNames) {
  struct Case {
    Texts args;
    Texts lines;
  } cases[] = {
      // The root's help lists every command, exec marked as the default, and exec's options.
      {{"help"},
       {"exec (default): Exec runs the Go function named by function, an import path, a dot "
        "and the function's name (strings.ToUpper, example.org/lib/mathx.Sum), as a command "
        "line program with args. The function's parameters become its options and positional "
        "arguments, as in any framework program; quarn exec FUNCTION help shows them. The "
        "program is built once, in a module cached under a hash of the function's name, and "
        "run with the go command; its exit status is the tool's. - For help, see: quarn exec "
        "help",
        "manpages      : Man writes the manual page (roff) of the framework program in "
        "commandDir, a directory of Go sources with its main package, by running it as its "
        "own document generator. - For help, see: quarn manpages help",
        "quarn [options ...] function args..."}},
      {{"exec", "help"},
       {"quarn exec [options ...] function args...",
        "--cache-dir string: The directory that holds the built functions; empty means .quarn "
        "in the home directory. (env: QUARN_CACHE_DIR)",
        "--no-cache [b]    : Build in a throw-away directory and remove it after a successful "
        "run. (env: QUARN_NO_CACHE)",
        "--purge-cache [b] : Remove the function's cached build before building it again. "
        "(env: QUARN_PURGE_CACHE)"}},
      {{"--help"}, {"The options of exec, the default subcommand."}},
      {{"lorekeep", "help"}, {"quarn lorekeep packageName gopaths..."}},
      {{"manpages", "help"}, {"quarn manpages commandDir"}},
      {{"markdown", "help"}, {"quarn markdown commandDir"}},
  };
  for (const auto& c : cases) {
    auto run = tool(c.args);
    EXPECT_FALSE(run.error) << c.args[0] << ": " << run.error.message() << run.err;
    for (const auto& line : c.lines) EXPECT_TRUE(hasLine(run.out, line)) << line << "\n" << run.out;
  }
  // Help has to come from the tool alone, without starting go.
  EXPECT_TRUE(go.calls().empty());
}

TEST_F(ToolTest, VersionIsTheProjects) {
  auto run = tool({"--version"});
  EXPECT_FALSE(run.error) << run.error.message() << run.err;
  // The output must match exactly: the version macro is a string literal joined to its neighbours
  // at compile time.
  EXPECT_EQ(run.out, "quarn " QUARN_VERSION "\n");
  EXPECT_EQ(run.err, "");
  // Only as the first word: after a command it is that command's, exec's an unknown option.
  auto late = tool({"exec", "--version"});
  EXPECT_TRUE(late.error);
  EXPECT_NE(late.err.find("--version"), std::string::npos) << late.err;
  EXPECT_TRUE(go.calls().empty());
}

// Naming exec or leaving it out must give the same go call. The "--" is used up by the tool, so
// what follows reaches the function even when it looks like an option: "-- --verbose x" arrives as
// "--verbose x".
TEST_F(ToolTest, ExecIsTheDefaultAndPassesArgumentsOn) {
  const auto root = home() / ".quarn";
  const std::string f = "some.host/lib/mathx.Sum";
  struct Case {
    Texts args;
    Texts run;  // after "run" and the function directory
  } cases[] = {
      {{f, "1", "2"}, {"1", "2"}},
      {{"exec", f, "1", "2"}, {"1", "2"}},
      {{"exec", f, "--", "--verbose", "x"}, {"--verbose", "x"}},
      {{f}, {}},
  };
  for (const auto& c : cases) {
    auto run = tool(c.args);
    EXPECT_FALSE(run.error) << c.args[0] << ": " << run.error.message() << run.err;
    Texts expected{"run", dirOf(root, f).string()};
    expected.insert(expected.end(), c.run.begin(), c.run.end());
    // Only the last call is compared, because building the function may take other go calls before
    // the run. All cases share one function and home, so later ones may find it already built.
    EXPECT_EQ(lastRun(), expected) << c.args[0];
  }
}

// Bad input must be refused before anything happens: the message is exact, go is never called and
// no cache directory appears. The injected text matters because the function's name would
// otherwise end up in generated Go source.
TEST_F(ToolTest, FailuresExitWithStatusOne) {
  struct Case {
    const char* name;
    Texts args;
    std::string err;
  } cases[] = {
      {"no function",
       {},
       "not enough positional arguments, expected minimum 1\nShow help:\nquarn help\n"},
      {"option of the run function without --",
       {"exec", "pkg.Func", "--verbose"},
       "option not supported: --verbose\nShow help:\nquarn exec help\n"},
      {"unidentified function", {"a/b/Main"}, "function cannot be identified\n"},
      {"code in the function text",
       {"lib.test/blk.Shout); panic(\"injected\""},
       "function cannot be identified\n"},
  };
  for (const auto& c : cases) {
    auto run = tool(c.args);
    EXPECT_EQ(run.error.message(), "exit status 1") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
  // These two checks cover just the refused inputs, so they stand before the run without go, which
  // gets as far as setting up a module.
  EXPECT_TRUE(go.calls().empty());
  EXPECT_FALSE(fs::exists(home() / ".quarn"));
  // The directory does not exist, so neither the fake nor a real go can be found. The tool itself
  // still starts because it is not looked up as go is. This guard ends before the fixture does, so
  // PATH first returns to the fake's value.
  ScopedEnv noGo("PATH", (tmp.path() / "empty").string());
  auto run = tool({"strings.ToUpper"});
  EXPECT_EQ(run.error.message(), "exit status 1");
  EXPECT_EQ(run.err,
            "failed to initialize temporary module: \"go\": executable file not found in $PATH\n");
}

// The sources rank file, then environment, then command line. The file is present in every case,
// so each later source has to override it and not merely a default.
TEST_F(ToolTest, CacheOptionsFromConfigurationEnvironmentAndCommandLine) {
  const std::string f = "strings.ToUpper";
  writeFile(home() / ".exec" / "config", "cache_dir = " + (tmp.path() / "file").string() + "\n");
  struct Case {
    const char* name;
    Texts args, env;
    fs::path root;
  } cases[] = {
      {"configuration file", {f}, {}, tmp.path() / "file"},
      {"environment over file",
       {f},
       {"QUARN_CACHE_DIR=" + (tmp.path() / "env").string()},
       tmp.path() / "env"},
      {"command line over both",
       {"--cache-dir", (tmp.path() / "cli").string(), f},
       {"QUARN_CACHE_DIR=" + (tmp.path() / "env").string()},
       tmp.path() / "cli"},
      {"no cache from the environment", {f}, {"QUARN_NO_CACHE=1"}, tmp.path() / "file" / "tmp"},
      {"no cache on the command line", {"--no-cache", f}, {}, tmp.path() / "file" / "tmp"},
  };
  for (const auto& c : cases) {
    auto run = tool(c.args, c.env);
    EXPECT_FALSE(run.error) << c.name << ": " << run.error.message() << run.err;
    // The last path element doubles as the marker for a throw-away build, so no ordinary root in
    // the table may be called tmp. Ordinary cases compare the whole path, which also proves that a
    // cached directory has no suffix.
    bool noCache = c.root.filename() == "tmp";
    EXPECT_EQ(noCache ? lastRunWithoutSuffix() : lastRun(),
              (Texts{"run", dirOf(c.root, f).string()}))
        << c.name;
  }
}

// The name in help and the prefix of the variables follow the file name of the program, but the
// cache directory stays .quarn.
TEST_F(ToolTest, ACopyUnderAnotherNameTakesItsOwnNameAndVariables) {
  auto copy = tmp.path() / "bin" / "qn";
  fs::create_directories(copy.parent_path());
  fs::copy_file(QUARN_TOOL, copy);
  const std::string f = "strings.ToUpper";
  auto run = tool({"exec", "help"}, {}, copy.string());
  EXPECT_TRUE(hasLine(run.out, "qn exec [options ...] function args...")) << run.out;
  run = tool({f}, {"QN_NO_CACHE=1"}, copy.string());
  EXPECT_EQ(lastRunWithoutSuffix(), (Texts{"run", dirOf(home() / ".quarn" / "tmp", f).string()}));
  // The original's variable must mean nothing to the copy: the run uses the cached directory, with
  // no suffix and no tmp in its path.
  run = tool({f}, {"QUARN_NO_CACHE=1"}, copy.string());
  EXPECT_EQ(lastRun(), (Texts{"run", dirOf(home() / ".quarn", f).string()}));
}

}  // namespace
}  // namespace quarn::tools
