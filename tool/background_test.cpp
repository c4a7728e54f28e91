// A command run beside another: its output whole once it ended, none when it failed, and no
// process left behind when it is dropped.
#include "tool/internal/background.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "tool/internal/testsupport.hpp"

namespace quarn::tools::detail {
namespace {

using testing::readFile;
using testing::TempDir;
using Texts = std::vector<std::string>;

TEST(BackgroundCommand, OutputOnceEndedAndNoneOnFailure) {
  TempDir tmp;
  struct Case {
    const char* name;
    std::string script;
    std::optional<std::string> output;
  } cases[] = {
      {"output only", "echo out; echo err >&2", "out\n"},
      // More than a pipe holds: the command never waits for a reader.
      {"large output", "head -c 300000 /dev/zero | tr '\\0' x", std::string(300000, 'x')},
      {"input is empty", "cat", ""},
      {"failure", "echo partial; exit 3", std::nullopt},
      {"killed", "kill -9 $$", std::nullopt},
  };
  for (const auto& c : cases) {
    auto command = BackgroundCommand::start("sh", Texts{"-c", c.script}, tmp.path().string());
    ASSERT_TRUE(command.ok()) << c.name << ": " << command.error().message();
    EXPECT_EQ(command->output(), c.output) << c.name;
    // Asked again, it has nothing more to tell.
    EXPECT_EQ(command->output(), std::nullopt) << c.name;
  }
  // The output file has no name in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  auto missing = BackgroundCommand::start("quarn-no-such-program", Texts{}, tmp.path().string());
  EXPECT_EQ(missing.error().message(),
            "\"quarn-no-such-program\": executable file not found in $PATH");
}

TEST(BackgroundCommand, DroppedWhileRunningIsKilled) {
  TempDir tmp;
  auto pidFile = tmp.path() / "pid";
  pid_t pid = 0;
  {
    auto command = BackgroundCommand::start(
        "sh", Texts{"-c", "echo $$ > " + pidFile.string() + "; exec sleep 30"},
        tmp.path().string());
    ASSERT_TRUE(command.ok()) << command.error().message();
    for (int i = 0; i < 500 && readFile(pidFile).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = std::stoi(readFile(pidFile));
    EXPECT_EQ(::kill(pid, 0), 0);
  }
  // Killed and reaped: no such process any more.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace quarn::tools::detail
