/*
 * Checks how child processes are run and how much of their output is kept, mostly with real sh
 * children. Many process tests go through shell(), which gives execc a script with fixed arguments
 * and returns the error and both captured streams; splitting and merging are checked by plain
 * tables. Tests of what reaches the process's own descriptors put a CaptureFd in place before the
 * call and read it afterwards.
 */
#include "tool/internal/child.hpp"
#include "tool/internal/tail.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "tool/internal/testsupport.hpp"

namespace quarn::tools::detail {
namespace {

using Texts = std::vector<std::string>;

// Blanks are not collapsed, so n blanks give n + 1 pieces: the two in "go  run" leave an empty
// piece between them, and an empty command is still one empty piece.
TEST(SplitCommand, PiecesBetweenSingleBlanks) {
  struct Case {
    std::string command;
    Texts pieces;
  } cases[] = {
      {"go", {"go"}},
      {"go run", {"go", "run"}},
      {"go mod init", {"go", "mod", "init"}},
      {"go  run", {"go", "", "run"}},
      {"go ", {"go", ""}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommand(c.command), c.pieces) << c.command;
}

// A name ends at the first "=", so "A=x=y" is an entry for A. A replaced variable moves to the
// later entry's place: A=1, B=2 with extra A=9 gives B=2, A=9.
TEST(MergeEnvironment, LaterEntriesReplaceSameNamedOnes) {
  struct Case {
    const char* name;
    Texts inherited, extra, merged;
  } cases[] = {
      {"no extra", {"A=1", "B=2"}, {}, {"A=1", "B=2"}},
      {"added", {"A=1"}, {"C=3"}, {"A=1", "C=3"}},
      {"replaced", {"A=1", "B=2"}, {"A=9"}, {"B=2", "A=9"}},
      {"value with =", {"A=x=y"}, {"A=z"}, {"A=z"}},
      {"extra twice", {}, {"A=1", "A=2"}, {"A=2"}},
      {"prefix is not the name", {"AB=1"}, {"A=2"}, {"AB=1", "A=2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(mergeEnvironment(c.inherited, c.extra), c.merged) << c.name;
}

struct Run {
  errors::Error error;
  std::string out, err;
};

// sh takes the word after the script as $0, so "$@" in a script is "a b", "" and "c". A null `in`
// stands for empty input.
Run shell(const std::string& script, std::istream* in = nullptr, const Texts& env = {}) {
  std::ostringstream out, err;
  auto e = execc(in, out, err, "sh -c", Texts{script, "sh", "a b", "", "c"}, env);
  return {e, out.str(), err.str()};
}

TEST(Execc, ReportsHowTheChildEnded) {
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"exit 0", ""},
      {"exit 3", "exit status 3"},
      {"exit 255", "exit status 255"},
      {"kill -9 $$", "signal: killed"},
  };
  for (const auto& c : cases) {
    auto e = shell(c.script).error;
    EXPECT_EQ(e.message(), c.message) << c.script;
    // A status of its own can be passed on; a killed child has none.
    std::optional<int> status;
    // The prefix is 12 characters long, so "exit status 255" leaves "255"; success and a signal
    // leave the status unset.
    if (c.message.starts_with("exit status ")) status = std::stoi(c.message.substr(12));
    EXPECT_EQ(childExitStatus(e), status) << c.script;
  }
}

TEST(Execc, PassesArgumentsUnchanged) {
  // printf repeats its format for each argument, so the empty one shows as two bars in a row.
  auto run = shell(R"(printf '%s|' "$@")");
  ASSERT_FALSE(run.error) << run.error.message();
  EXPECT_EQ(run.out, "a b||c|");
}

TEST(Execc, MissingProgramIsAStartFailure) {
  std::ostringstream out, err;
  auto e = execc(nullptr, out, err, "quarn-no-such-program run", {}, {});
  EXPECT_EQ(e.message(), "\"quarn-no-such-program\": executable file not found in $PATH");
  EXPECT_TRUE(errors::Is(e, std::errc::no_such_file_or_directory));
  e = execc(nullptr, out, err, "/nonexistent/prog", {}, {});
  EXPECT_EQ(e.message(), "failed to start /nonexistent/prog: No such file or directory");
}

// Each stream carries far more than a pipe holds, and the child writes them in the order that
// deadlocks a parent reading one stream to its end before the other, or writing all input
// before reading any output.
TEST(Execc, LargeStreamsInBothDirectionsDoNotDeadlock) {
  const std::string input(3 << 20, 'i');
  std::istringstream in(input);
  auto run = shell(
      "head -c 2000000 /dev/zero | tr '\\0' e >&2; cat; head -c 2000000 /dev/zero | tr '\\0' e >&2",
      &in);
  ASSERT_FALSE(run.error) << run.error.message();
  EXPECT_EQ(run.out.size(), input.size());
  EXPECT_EQ(run.out, input);
  EXPECT_EQ(run.err, std::string(4000000, 'e'));
}

TEST(Execc, InputTheChildRefusesIsDropped) {
  const std::string input(3 << 20, 'i');
  std::istringstream in(input);
  // The shell closes its standard input unread while 3 MiB wait to be written. The failed write
  // must neither become an error nor end the test process by SIGPIPE.
  auto run = shell("exec 0<&-; echo closed", &in);
  ASSERT_FALSE(run.error) << run.error.message();
  EXPECT_EQ(run.out, "closed\n");
}

TEST(Execc, AbsentInputIsEmpty) {
  auto run = shell("wc -c");
  ASSERT_FALSE(run.error) << run.error.message();
  EXPECT_EQ(run.out.substr(run.out.find_first_not_of(' ')), "0\n");
}

TEST(Execc, ExtraEnvironmentReplacesInheritedVariables) {
  testing::ScopedEnv inherited("QUARN_TEST_A", "inherited");
  testing::ScopedEnv kept("QUARN_TEST_B", "kept");
  auto run = shell("env | grep '^QUARN_TEST_' | sort", nullptr,
                   {"QUARN_TEST_A=extra", "QUARN_TEST_C=new"});
  ASSERT_FALSE(run.error) << run.error.message();
  EXPECT_EQ(run.out, "QUARN_TEST_A=extra\nQUARN_TEST_B=kept\nQUARN_TEST_C=new\n");
}

TEST(Execc, OwnStreamsAreSharedAfterTheToolsOutput) {
  testing::CaptureFd captured(STDOUT_FILENO);
  std::cout << "tool ";  // still buffered: must reach the descriptor before the child's text
  std::ostringstream err;
  auto e = execc(nullptr, std::cout, err, "sh -c", Texts{"printf child"}, {});
  // Without the flush this text could still sit in the buffer when the captured descriptor is
  // read.
  std::cout << " tool again" << std::flush;
  EXPECT_FALSE(e) << e.message();
  EXPECT_EQ(captured.text(), "tool child tool again");
}

// Standard output is shown before standard error, whatever order the child wrote them in: the
// failing script writes err first.
TEST(ExecInternal, ShowsCapturedOutputOnlyOnFailure) {
  struct Case {
    std::string script;
    std::string shown;
    std::string message;
  } cases[] = {
      {"echo out; echo err >&2", "", ""},
      {"echo err >&2; echo out; exit 2", "out\nerr\n", "exit status 2"},
  };
  for (const auto& c : cases) {
    testing::CaptureFd captured(STDERR_FILENO);
    auto e = execInternal("sh -c", Texts{c.script});
    EXPECT_EQ(captured.text(), c.shown) << c.script;
    EXPECT_EQ(e.message(), c.message) << c.script;
  }
}

// Without bound a go command could fill the memory: the last MiB of each stream is kept.
TEST(ExecInternal, ShowsTheEndOfEndlessOutput) {
  testing::CaptureFd captured(STDERR_FILENO);
  auto e =
      execInternal("sh -c", Texts{"head -c 3145728 /dev/zero | tr '\\0' x; echo last; exit 1"});
  std::string shown = captured.text();
  EXPECT_EQ(e.message(), "exit status 1");
  // The child writes 3145728 bytes and then "last" with its newline, 3145733 in all; less the
  // 1048576 kept, 2097157 are cut.
  const std::string cut = "[2097157 bytes cut]\n";
  EXPECT_EQ(shown.size(), cut.size() + (1u << 20));
  EXPECT_TRUE(shown.starts_with(cut + "xxx")) << shown.substr(0, 40);
  EXPECT_TRUE(shown.ends_with("xxxlast\n"))
      << shown.substr(shown.size() - std::min<std::size_t>(40, shown.size()));
}

// The note appears only once something is lost: four bytes fit the limit exactly, while "abc" and
// "de" make five, so one is cut and "bcde" stays.
TEST(TailStream, KeepsTheEndAndCountsTheRest) {
  struct Case {
    std::vector<std::string> writes;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"abc", "d"}, "abcd"},
      {{"abc", "de"}, "[1 bytes cut]\nbcde"},
      {{"abcdefgh"}, "[4 bytes cut]\nefgh"},
      {{"ab", "cd", "ef", "gh", "ij"}, "[6 bytes cut]\nghij"},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "[5 bytes cut]\nfghi"},
  };
  for (const auto& c : cases) {
    TailStream stream(4);
    for (const auto& w : c.writes) {
      // put() passes a single character and << a whole block, so both ways into the stream buffer
      // are tried.
      if (w.size() == 1) {
        stream.put(w[0]);
      } else {
        stream << w;
      }
    }
    EXPECT_EQ(stream.text(), c.text) << ::testing::PrintToString(c.writes);
  }
}

}  // namespace
}  // namespace quarn::tools::detail
