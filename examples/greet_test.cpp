/*
 * Tests the greeter at two levels. A table of cases first runs the command tree inside the test
 * process through `quarn::detail::drive`, with string streams for input and output and a callback
 * that catches the exit status. The remaining tests start the program named by `GREET_BINARY`
 * through a shell, which brings in what string streams cannot show: a full or closed standard
 * output, the real exit status and the help text built from registered doc comments. The tests
 * share no state, so they can run in any order.
 */
#include "examples/greet.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>

#include "quarn/driver.hpp"

namespace {

struct Case {
  const char* what;
  std::vector<std::string> args;  // after the program path
  std::vector<std::string> env;
  std::string in;
  std::string out, err;
  // Empty means the driver never called the exit callback, which is what a successful row expects.
  // This is not the same as a call with 0.
  std::optional<int> status;
};

TEST(Greet, RunsThroughTheDriver) {
  // A value on the command line wins over the environment: with `--greeting hey` and
  // `GREET_GREETING=hi` the output is "hey ann". In `-vt 2` the boolean `v` takes no value, so the
  // 2 goes to `t` and ann is greeted twice. A list option splits its environment value at colons
  // unless they are escaped, so `a\:b:c` gives the tags "a:b" and "c", while a single-value option
  // such as greeting keeps its colons.
  const Case cases[] = {
      {"default command", {"ann"}, {}, "", "hello ann\n", "", {}},
      {"named command", {"hello", "ann", "bob"}, {}, "", "hello ann\nhello bob\n", "", {}},
      {"options of several kinds, short forms, embedded and nested records",
       {"hello", "--greeting=hi", "-vt", "2", "--pitch", "0.5", "--server-host", "example.org",
        "ann"},
       {},
       "",
       "to example.org:8080 at pitch 0.5\nhi ann\nhi ann\n",
       "",
       {}},
      {"a list option",
       {"hello", "--tag", "a", "--tag=b", "ann"},
       {},
       "",
       "hello ann\n#a\n#b\n",
       "",
       {}},
      {"environment below the command line",
       {"hello", "--greeting", "hey", "ann"},
       {"GREET_GREETING=hi", "greet_server_port=9", "GREET_VERBOSE=true", "GREET_TAG=x:y"},
       "",
       "to localhost:9 at pitch 1\nhey ann\n#x\n#y\n",
       "",
       {}},
      {"zero written as 0", {"hello", "--times", "0", "ann"}, {}, "", "", "", {}},
      {"an enumeration option", {"--voice", "loud", "ann"}, {}, "", "hello ann!\n", "", {}},
      {"an environment value with colons for a single-value option",
       {"ann"},
       {"GREET_GREETING=http://example.org", "GREET_TAG=a\\:b:c"},
       "",
       "http://example.org ann\n#a:b\n#c\n",
       "",
       {}},
      {"standard input and a printed result", {"count"}, {}, "one\ntwo\n", "2\n", "", {}},
      {"missing positional argument",
       {"hello"},
       {},
       "",
       "",
       "not enough positional arguments, expected minimum 1\nShow help:\ngreet hello help\n",
       1},
      {"the implementation's error",
       {"hello", "--times=-1", "ann"},
       {},
       "",
       "",
       "times cannot be negative\n",
       1},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.in);
    std::ostringstream out, err;
    std::optional<int> status;
    // Rows list only what a user types, so the program path that comes first in a real argument
    // vector is added here.
    std::vector<std::string> args{"/usr/bin/greet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The callback only records the status and returns, so a failing row does not end the test
    // process.
    quarn::detail::drive(
        in, out, err, [&](int s) { status = s; }, greet::tree(), {}, c.env, args);
    EXPECT_EQ(out.str(), c.out) << c.what;
    EXPECT_EQ(err.str(), c.err) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
}

// The output and exit status of the built program with `args`, standard error included.
std::pair<std::string, int> runBuilt(const std::string& args) {
  // `args` reaches the shell unquoted, so the shell splits it into words and would interpret
  // special characters in it.
  std::string command = std::string(GREET_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"cannot run " + command, -1};
  std::string output;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Reading to the end before `pclose` keeps a program with much output from blocking on a full
  // pipe. The second value is the raw wait status, not the exit code: 0 still means a clean exit,
  // but exit code 1 would appear as 256.
  return {output, pclose(pipe)};
}

TEST(Greet, BuiltProgramRuns) {
  auto [output, status] = runBuilt("hello -t 2 ann");
  EXPECT_EQ(output, "hello ann\nhello ann\n");
  EXPECT_EQ(status, 0);
}

// The built program with its standard output full or closed: whatever wrote to it (the
// function's own writer, a printed result, help), the failure is one line and exit status 1.
TEST(Greet, AFailedWriteOfStandardOutputIsReported) {
  struct Case {
    const char* args;
    const char* redirect;
    const char* err;
  } cases[] = {
      {"hello ann", ">/dev/full", "error writing output: write: No space left on device\n"},
      {"count </dev/null", ">/dev/full", "error writing output: write: No space left on device\n"},
      {"help", ">/dev/full", "error writing output: write: No space left on device\n"},
      {"hello ann", ">&-", "error writing output: write: Bad file descriptor\n"},
      {"--help", ">&-", "error writing output: write: Bad file descriptor\n"},
  };
  // `echo` runs last, so the status from `pclose` would be that of `echo`. The program's own exit
  // status is therefore read from the "status 1" line at the end of the output.
  for (const auto& c : cases) {
    // Standard error to the pipe first, then standard output away.
    std::string command =
        std::string(GREET_BINARY) + " " + c.args + " 2>&1 " + c.redirect + "; echo status $?";
    FILE* pipe = popen(command.c_str(), "r");
    // Fatal, because the reads below need a valid pipe.
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    EXPECT_EQ(output, std::string(c.err) + "status 1\n") << c.args << " " << c.redirect;
  }
}

// The built program registers the doc comments of its source (quarn_add_docs).
TEST(Greet, HelpFromTheDocComments) {
  struct Case {
    const char* args;
    std::vector<std::string> lines;
  };
  // Each text is a fragment of the help, not the whole of it. A leading line end ties a fragment
  // to the start of a line, and the padding before the colon checks the column alignment too.
  const Case cases[] = {
      {"help",
       {"count          : Counts the lines of standard input. - For help, see: greet count help\n",
        "hello (default): Greets every name, as often as asked. - For help, see: greet hello "
        "help\n",
        "\ngreet [options ...] name more...\ngreet <subcommand> [options or args...]\n"}},
      {"--help", {"\nThe options of hello, the default subcommand.\n"}},
      {"hello --help",
       {"\nGreets every name, as often as asked.\n\n",
        "\nArguments\n\nname   : string\nmore...: string, any number\n",
        "\n--greeting string   : The word to greet with. (default: \"hello\"; env: "
        "GREET_GREETING)\n",
        "\n--server-port int   : Port of the server. (default: 8080; env: GREET_SERVER_PORT)\n",
        "\n--tag string [*]    : A tag to print after the greetings; give it once per tag. (env: "
        "GREET_TAG)\n",
        "\n--times, -t int     : How often to greet everyone. (default: 1; env: GREET_TIMES)\n",
        "\n--verbose, -v [b]   : Tell where the greeting goes before greeting. (env: "
        "GREET_VERBOSE)\n",
        "\n--voice tone        : How to sound: loud ends a greeting with \"!\", whisper with "
        "\"...\". (one of: plain, loud, whisper; env: GREET_VOICE)\n\nSubcommands\n"}},
      {"help hello", {"\ngreet hello [options ...] name more...\n"}},
      {"count help",
       {"(For the details about the available subcommands, see the corresponding section "
        "below.)\n\nCounts the lines of standard input.\n\nSubcommands\n"}},
  };
  for (const auto& c : cases) {
    auto [output, status] = runBuilt(c.args);
    EXPECT_EQ(status, 0) << c.args;
    // Every search starts at the beginning of the output, so the order of the fragments is not
    // checked.
    for (const std::string& line : c.lines) {
      EXPECT_NE(output.find(line), std::string::npos) << c.args << ": " << line << "\nin:\n"
                                                      << output;
    }
  }
}

}  // namespace
