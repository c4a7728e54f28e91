// The built tool as the host compiler of a Go link, in front of a stand-in compiler that logs
// every call.
#include "tool/internal/hostcc.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tool/internal/child.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools::detail {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

// Refuses the one flag it does not know, as gcc does, and fails a link of "fail".
const char* const compiler = R"sh(#!/bin/sh
printf '%s\n' "$*" >> "$(dirname "$0")/../calls"
for a; do
  case "$a" in
  -Qunused-arguments) echo "gcc: error: unrecognized command-line option '$a'" >&2; exit 1 ;;
  fail) echo "link failed" >&2; exit 3 ;;
  esac
done
echo "linked"
)sh";

struct CompilerRun {
  std::optional<int> status;
  std::string out;
};

class HostCompilerTest : public ::testing::Test {
 protected:
  HostCompilerTest() : path_("PATH", (tmp.path() / "bin").string() + ":" + std::getenv("PATH")) {
    writeFile(tmp.path() / "bin" / std::string(defaultHostCompiler), compiler);
    fs::permissions(tmp.path() / "bin" / std::string(defaultHostCompiler), fs::perms::owner_all);
    writeFile(work() / std::string(probeFile), std::string(probeSource));
  }
  fs::path work() const { return tmp.path() / "link"; }
  fs::path answers() const { return tmp.path() / "answers"; }
  // The tool run with `args` in the link's directory, as Go's linker runs its host compiler.
  CompilerRun tool(const Texts& args) {
    std::ostringstream out;
    Texts argv{"env", "-C", work().string(),
               std::string(hostCompilerVariable) + "=" + answers().string(), QUARN_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    auto e = execProgram(nullptr, out, out, argv, {});
    return {e ? childExitStatus(e) : std::optional(0), out.str()};
  }
  Texts calls() const {
    std::istringstream in(readFile(tmp.path() / "calls"));
    Texts lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir tmp;

 private:
  ScopedEnv path_;
};

TEST_F(HostCompilerTest, QuestionsAreAskedOnceAndAnsweredAsTheCompilerDid) {
  const Texts unknown{"-m64", "-fuse-ld=gold", "-Qunused-arguments", "trivial.c"};
  const Texts known{"-m64", "-fuse-ld=gold", "-no-pie", "trivial.c"};
  const std::string refusal = "gcc: error: unrecognized command-line option '-Qunused-arguments'\n";
  for (int round = 0; round < 2; ++round) {
    auto refused = tool(unknown);
    EXPECT_EQ(refused.status, std::optional(1)) << round;
    EXPECT_EQ(refused.out, refusal) << round;
    auto accepted = tool(known);
    EXPECT_EQ(accepted.status, std::optional(0)) << round;
    EXPECT_EQ(accepted.out, "linked\n") << round;
  }
  EXPECT_EQ(calls(), (Texts{"-m64 -fuse-ld=gold -Qunused-arguments trivial.c",
                            "-m64 -fuse-ld=gold -no-pie trivial.c"}));

  // Another compiler is asked again.
  writeFile(tmp.path() / "bin" / std::string(defaultHostCompiler),
            std::string(compiler) + "# a newer one\n");
  EXPECT_EQ(tool(known).status, std::optional(0));
  EXPECT_EQ(calls().size(), 3u);
}

TEST_F(HostCompilerTest, EverythingElseGoesToTheCompilerUnchanged) {
  struct Case {
    const char* name;
    Texts args;
    std::optional<int> status;
    std::string out;
  } cases[] = {
      {"link", {"-m64", "-o", "a.out", "go.o", "two words"}, 0, "linked\n"},
      {"failed link", {"-o", "a.out", "fail"}, 3, "link failed\n"},
      {"no question file", {"-no-pie", "other.c"}, 0, "linked\n"},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 2; ++round) {
      auto r = tool(c.args);
      EXPECT_EQ(r.status, c.status) << c.name;
      EXPECT_EQ(r.out, c.out) << c.name;
    }
  }
  // A file of the question's name that Go's linker did not write makes no question either.
  writeFile(work() / std::string(probeFile), "int main() { return 1; }");
  EXPECT_EQ(tool({"-no-pie", "trivial.c"}).status, std::optional(0));
  EXPECT_EQ(tool({"-no-pie", "trivial.c"}).status, std::optional(0));
  EXPECT_EQ(calls(), (Texts{"-m64 -o a.out go.o two words", "-m64 -o a.out go.o two words",
                            "-o a.out fail", "-o a.out fail", "-no-pie other.c", "-no-pie other.c",
                            "-no-pie trivial.c", "-no-pie trivial.c"}));
}

TEST(LinksWithDefaultCompiler, UnlessCcOrTheGoSettingsMayNameAnother) {
  TempDir tmp;
  writeFile(tmp.path() / "with", "GOFLAGS=-mod=mod\nCC=clang\n");
  writeFile(tmp.path() / "without", "GOFLAGS=-mod=mod\n");
  writeFile(tmp.path() / "config" / "go" / "env", "CC=clang\n");
  const auto none = std::nullopt;
  struct Case {
    const char* name;
    std::optional<std::string> cc, goenv, config;
    bool expected;
  } cases[] = {
      {"defaults, no settings file", none, (tmp.path() / "missing").string(), none, true},
      {"CC set", "clang", "off", none, false},
      {"settings name CC", none, (tmp.path() / "with").string(), none, false},
      {"settings without CC", none, (tmp.path() / "without").string(), none, true},
      {"settings off", none, "off", none, true},
      {"settings in the configuration directory", none, none, (tmp.path() / "config").string(),
       false},
      {"settings file unreadable", none, tmp.path().string(), none, false},
  };
  for (const auto& c : cases) {
    ScopedEnv cc("CC", c.cc);
    ScopedEnv goenv("GOENV", c.goenv);
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(linksWithDefaultCompiler(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quarn::tools::detail
