// Runs the README's first program as a user would: arguments, environment, configuration file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// `status` is the raw value from `pclose`, so exit code 1 is stored as `1 << 8`, that is 256. It
// stays -1 when the shell could not be started.
struct Outcome {
  std::string output;
  int status;
};

// `prefix` is an `env` command placed before the program. With `-i` it clears the inherited
// environment, so variables set on the developer's machine cannot change a result.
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
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  fs::path home = fs::temp_directory_path() / ("quarn-hello-" + std::to_string(::getpid()));
  fs::create_directories(home / ".hello");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program reads it.
  std::ofstream(home / ".hello" / "config") << "times = 3\nshout\n";
  std::string env = "env -i HOME=" + home.string();

  struct Case {
    std::string prefix, args, output;
    int status;
  };
  // The rows climb through the layers for `times`: the configuration file alone gives 3 greetings,
  // `HELLO_TIMES=1` overrides it to 1, and `--times=2` overrides both. Rows with a bare `env -i`
  // leave HOME unset.
  const Case cases[] = {
      {"env -i", "--shout --times 2 ann", "HELLO ann\nHELLO ann\n", 0},
      {env, "ann", "hello ann\nhello ann\nhello ann\n", 0},
      {env + " HELLO_TIMES=1", "ann", "hello ann\n", 0},
      {env + " HELLO_TIMES=1", "--times=2 ann", "hello ann\nhello ann\n", 0},
      {"env -i", "--times=-1 ann", "times cannot be negative\n", 1 << 8},
      {"env -i", "--times=x ann",
       "option cannot be applied, type mismatch: --times, expected an integer from -2147483648 "
       "to 2147483647\nShow help:\nhello help\n",
       1 << 8},
      {"env -i HELLO_TIMES=x", "ann",
       "environment variable cannot be applied, type mismatch: HELLO_TIMES, expected an integer "
       "from -2147483648 to 2147483647\nShow help:\nhello help\n",
       1 << 8},
      {"env -i", "--tims=2 ann",
       "option not supported: --tims\ndid you mean \"--times\"?\nShow help:\nhello help\n", 1 << 8},
      {"env -i", "--version", "hello 1.0.0\n", 0},
  };
  for (const auto& c : cases) {
    Outcome o = run(c.prefix, c.args);
    EXPECT_EQ(o.output, c.output) << c.prefix << " " << c.args;
    EXPECT_EQ(o.status, c.status) << c.prefix << " " << c.args;
  }

  // A bad entry is reported with its file and line; the value itself is never shown.
  std::ofstream(home / ".hello" / "config") << "# comment\n\ntimes = secret\n";
  Outcome bad = run(env, "ann");
  // The reported line is 3 because the comment and the empty line before the entry are counted as
  // well.
  EXPECT_EQ(bad.output, "environment variable cannot be applied, type mismatch: times at " +
                            (home / ".hello" / "config").string() +
                            ":3, expected an integer from -2147483648 to 2147483647\n"
                            "Show help:\nhello help\n");
  std::ofstream(home / ".hello" / "config") << "times = a=b\n";
  Outcome syntax = run(env, "ann");
  EXPECT_EQ(syntax.output, "configuration error: failed to read config file: " +
                               (home / ".hello" / "config").string() +
                               ":1:10:parse failed, parsing: comment-line\n");
  // The checks above are all non-fatal, so a failed one still reaches this cleanup.
  fs::remove_all(home);
}

// The help shows the doc comments of the program's function and options (quarn_add_docs).
TEST(Hello, HelpFromTheDocComments) {
  Outcome o = run("env -i", "--help");
  EXPECT_EQ(o.status, 0);
  // Only fragments are compared, so other help text can change freely. The padding before each
  // colon is part of the match, so a new option with a longer name could shift the column and fail
  // this test.
  for (const char* text :
       {"\n\nGreets someone, as often as asked.\n\n",
        "--shout [b]     : Greet in capitals. (env: HELLO_SHOUT)\n",
        "--times int     : How often to greet. (default: 1; env: HELLO_TIMES)\n",
        "\nExample environment variable:\n\nHELLO_SHOUT=true\n", "\nhello --version\n"}) {
    EXPECT_NE(o.output.find(text), std::string::npos) << text << " in\n" << o.output;
  }
}

}  // namespace
