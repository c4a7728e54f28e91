// Runs the README's first program as a user would: arguments, environment, configuration file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The status is what pclose returns, a wait status: exit status 1 appears as 1 << 8, that is 256.
// It stays -1 if the command can't be started.
struct Outcome {
  std::string output;
  int status;
};

// The prefix comes before the binary, so an env command there decides which variables the program
// sees.
Outcome run(const std::string& prefix, const std::string& args) {
  std::string command = prefix + " " + HELLO_BINARY + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  Outcome o{"", -1};
  if (pipe == nullptr) return o;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) o.output.append(buffer, n);
  o.status = pclose(pipe);
  return o;
}

TEST(Hello, OptionsFromEveryLayer) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path home = fs::temp_directory_path() / ("quarn-hello-" + std::to_string(::getpid()));
  fs::create_directories(home / ".hello");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program starts.
  std::ofstream(home / ".hello" / "config") << "times = 3\nshout\n";
  std::string env = "env -i HOME=" + home.string();

  struct Case {
    std::string prefix, args, output;
    int status;
  };
  // The count shows which layer wins: 1 by default, 3 from the file, 1 from HELLO_TIMES over the
  // file, and 2 from --times over HELLO_TIMES.
  const Case cases[] = {
      {"env -i", "--shout --times 2 ann", "HELLO ann\nHELLO ann\n", 0},
      {env, "ann", "hello ann\nhello ann\nhello ann\n", 0},
      {env + " HELLO_TIMES=1", "ann", "hello ann\n", 0},
      {env + " HELLO_TIMES=1", "--times=2 ann", "hello ann\nhello ann\n", 0},
      {"env -i", "--times=-1 ann", "times cannot be negative\n", 1 << 8},
      {"env -i", "--times=x ann",
       "option cannot be applied, type mismatch: --times\nShow help:\nhello help\n", 1 << 8},
  };
  for (const auto& c : cases) {
    Outcome o = run(c.prefix, c.args);
    EXPECT_EQ(o.output, c.output) << c.prefix << " " << c.args;
    EXPECT_EQ(o.status, c.status) << c.prefix << " " << c.args;
  }
  // Reached even after a mismatch, since EXPECT_EQ doesn't end the test.
  fs::remove_all(home);
}

// The help shows the doc comments of the program's function and options (quarn_add_docs).
TEST(Hello, HelpFromTheDocComments) {
  Outcome o = run("env -i", "--help");
  EXPECT_EQ(o.status, 0);
  for (const char* text :
       {"\n\nGreets someone, as often as asked.\n\n", "--shout [b]: Greet in capitals.\n",
        "--times    : How often to greet.\n"}) {
    EXPECT_NE(o.output.find(text), std::string::npos) << text << " in\n" << o.output;
  }
}

}  // namespace
