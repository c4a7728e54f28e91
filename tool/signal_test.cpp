// Signals sent to the tool while its child runs: the child's whole process group gets them, the
// tool waits for it and then ends by the same signal, leaving nothing running behind it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tool/internal/testsupport.hpp"

extern "C" char** environ;

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// go run, and the program go build writes, record their pid and start the run program, which
// records its own and waits; every other go command succeeds at once.
const char* const slowGo = R"sh(#!/bin/sh
pids=$(dirname "$0")/../pids
case "$1" in
mod) if [ "$2" = init ]; then printf 'module %s\n' "$3" > go.mod; fi ;;
build)
  mkdir -p "$(dirname "$3")"
  printf '#!/bin/sh\nexec "%s" run\n' "$0" > "$3"
  chmod +x "$3" ;;
run)
  echo $$ > "$pids/go.tmp" && mv "$pids/go.tmp" "$pids/go"
  sh -c 'echo $$ > "$1/program.tmp" && mv "$1/program.tmp" "$1/program"; exec sleep 300' sh "$pids" ;;
esac
)sh";

// Whether `pid` still runs: a zombie waiting for its parent no longer does.
bool running(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  return close == std::string::npos || text.substr(close + 2, 1) != "Z";
}

// Waits up to 20 s for `done`; false if it never held.
template <class Condition>
bool eventually(Condition done) {
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms)) {
    if (done()) return true;
  }
  return done();
}

pid_t readPid(const fs::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

class SignalTest : public ::testing::Test {
 protected:
  SignalTest() {
    writeFile(tmp.path() / "bin" / "go", slowGo);
    fs::permissions(tmp.path() / "bin" / "go", fs::perms::owner_all);
    fs::create_directories(tmp.path() / "pids");
    fs::create_directories(tmp.path() / "home");
  }

  pid_t startTool(const Texts& args) {
    Texts argv{QUARN_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    Texts env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      if (!entry.starts_with("PATH=") && !entry.starts_with("HOME=")) env.push_back(entry);
    }
    const char* path = std::getenv("PATH");
    env.push_back("PATH=" + (tmp.path() / "bin").string() + ":" + (path ? path : ""));
    env.push_back("HOME=" + (tmp.path() / "home").string());
    std::vector<char*> argp, envp;
    for (auto& a : argv) argp.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argp.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, QUARN_TOOL, nullptr, nullptr, argp.data(), envp.data()), 0);
    return pid;
  }

  TempDir tmp;
};

TEST_F(SignalTest, TheToolPassesTheSignalOnAndEndsByIt) {
  fs::create_directories(tmp.path() / "doc");
  struct Case {
    Texts args;
    int signal;
  } cases[] = {
      {{"strings.ToUpper", "x"}, SIGTERM},
      {{"exec", "--no-cache", "strings.ToUpper"}, SIGINT},
      {{"strings.ToUpper"}, SIGHUP},
      {{"manpages", (tmp.path() / "doc").string()}, SIGTERM},
      {{"markdown", (tmp.path() / "doc").string()}, SIGINT},
  };
  for (const auto& c : cases) {
    const std::string name = c.args[0] + " " + ::strsignal(c.signal);
    fs::remove(tmp.path() / "pids" / "go");
    fs::remove(tmp.path() / "pids" / "program");
    pid_t tool = startTool(c.args);
    ASSERT_TRUE(eventually([&] { return fs::exists(tmp.path() / "pids" / "program"); })) << name;
    pid_t go = readPid(tmp.path() / "pids" / "go");
    pid_t program = readPid(tmp.path() / "pids" / "program");
    ASSERT_GT(go, 0) << name;
    ASSERT_GT(program, 0) << name;

    ASSERT_EQ(::kill(tool, c.signal), 0) << name;
    int status = 0;
    ASSERT_EQ(::waitpid(tool, &status, 0), tool) << name;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << name << ": " << status;
    // The tool waited for its child; the program the child started goes with its group.
    EXPECT_FALSE(running(go)) << name;
    EXPECT_TRUE(eventually([&] { return !running(program); })) << name;
    if (running(program)) ::kill(program, SIGKILL);
  }
}

// ^C at a terminal reaches the foreground group, the child's, and not the tool: the tool still
// ends by the interrupt, so a shell loop around it stops.
TEST_F(SignalTest, AnInterruptOfTheChildAloneEndsTheToolByIt) {
  pid_t tool = startTool({"strings.ToUpper", "x"});
  ASSERT_TRUE(eventually([&] { return fs::exists(tmp.path() / "pids" / "program"); }));
  pid_t go = readPid(tmp.path() / "pids" / "go");
  pid_t program = readPid(tmp.path() / "pids" / "program");
  ASSERT_EQ(::kill(-go, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(tool, &status, 0), tool);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  if (running(program)) ::kill(program, SIGKILL);
}

#ifdef __linux__
// A tool killed outright cannot pass anything on; its child is killed with it.
TEST_F(SignalTest, TheChildDiesWithAKilledTool) {
  pid_t tool = startTool({"strings.ToUpper", "x"});
  ASSERT_TRUE(eventually([&] { return fs::exists(tmp.path() / "pids" / "program"); }));
  pid_t go = readPid(tmp.path() / "pids" / "go");
  pid_t program = readPid(tmp.path() / "pids" / "program");
  ASSERT_EQ(::kill(tool, SIGKILL), 0);
  ASSERT_EQ(::waitpid(tool, nullptr, 0), tool);
  EXPECT_TRUE(eventually([&] { return !running(go); }));
  if (running(program)) ::kill(program, SIGKILL);
  if (running(go)) ::kill(go, SIGKILL);
}
#endif

}  // namespace
}  // namespace quarn::tools
