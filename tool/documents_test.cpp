// The document commands against a stand-in go command that records every call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "tool/internal/testsupport.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {
namespace {

using namespace testing;

TEST(DocumentCommands, RunTheProgramWithTheGeneratorSwitch) {
  // An inherited switch is replaced by the command's own.
  ScopedEnv inherited("quarngenerate", "markdown");
  ScopedEnv noLevel("quarnmarkdownlevel", std::nullopt);
  struct Case {
    const char* name;
    errors::Error (*command)(std::ostream&, const std::string&);
    int status;
    std::string generate, message, shown;
  } cases[] = {
      {"man", Man, 0, "man", "", ""},
      {"markdown", Markdown, 0, "markdown", "", ""},
      {"man fails", Man, 1, "man", "exit status 1", "child err\n"},
      {"markdown fails", Markdown, 2, "markdown", "exit status 2", "child err\n"},
  };
  for (const auto& c : cases) {
    FakeGo go;
    go.answer("run", c.status, "child out\n", "child err\n");
    std::ostringstream out;
    CaptureFd err(STDERR_FILENO);
    auto e = c.command(out, "./cmd/x");
    EXPECT_EQ(err.text(), c.shown) << c.name;
    EXPECT_EQ(e.message(), c.message) << c.name;
    EXPECT_EQ(out.str(), "child out\n") << c.name;
    auto calls = go.calls();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"run", "./cmd/x"})) << c.name;
    EXPECT_EQ(calls[0].variable("quarngenerate"), c.generate) << c.name;
    EXPECT_EQ(calls[0].variable("quarnmarkdownlevel"), std::nullopt) << c.name;
  }
}

// A directory named like a flag stays a directory for the go command.
TEST(DocumentCommands, ADirectoryLikeAFlagIsADirectory) {
  FakeGo go;
  std::ostringstream out;
  EXPECT_FALSE(Man(out, "-toolexec=/bin/true"));
  ASSERT_EQ(go.calls().size(), 1u);
  EXPECT_EQ(go.calls()[0].args, (std::vector<std::string>{"run", "./-toolexec=/bin/true"}));
}

}  // namespace
}  // namespace quarn::tools
