// The generator's command line, run as the build runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string testdata = CPPDOCS_TESTDATA;

struct Outcome {
  std::string output;  // standard output and standard error
  int status;
};

Outcome run(const std::string& args) {
  std::string command = std::string(CPPDOCS_BINARY) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {"cannot run " + command, -1};
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = ::pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Main, Failures) {
  const std::string usage =
      "; usage: quarn-cppdocs [--output FILE] [--depfile FILE] [--scope PATH]... [--flags FILE] "
      "SOURCE... [-- COMPILER-ARGUMENT...]\n";
  struct Case {
    std::string args, output;
  };
  const Case cases[] = {
      {testdata + "/broken.cpp",
       testdata + "/broken.cpp:5:14: error: expected ';' at end of declaration list\n"},
      {"", "no sources given" + usage},
      {"--depfile", "--depfile needs a value" + usage},
      {"--verbose " + testdata + "/documented.cpp", "unknown option --verbose" + usage},
      {"--flags " + testdata + "/none.flags " + testdata + "/documented.cpp",
       "cannot read " + testdata + "/none.flags" + usage},
      {"--output " + testdata + "/no/such/dir/out.cpp " + testdata + "/documented.cpp",
       "cannot write " + testdata + "/no/such/dir/out.cpp.tmp\n"},
  };
  for (const auto& c : cases) {
    Outcome got = run(c.args);
    EXPECT_EQ(got.output, c.output) << c.args;
    EXPECT_EQ(got.status, 1) << c.args;
  }
}

TEST(Main, SourceAndDependencies) {
  auto dir = std::filesystem::temp_directory_path() /
             ("quarn_cppdocs_main_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto flags = dir / "args.flags";
  std::ofstream(flags) << "-DUNUSED=1\n\n-std=c++20\n";
  auto out = dir / "docs.gen.cpp";
  auto dep = dir / "docs.gen.cpp.d";
  Outcome got = run("--output " + out.string() + " --depfile " + dep.string() + " --flags " +
                    flags.string() + " " + testdata + "/documented.cpp");
  EXPECT_EQ(got.output, "");
  EXPECT_EQ(got.status, 0);
  std::string source = read(out);
  EXPECT_TRUE(source.starts_with(
      "// Code generated from the doc comments of documented.cpp. DO NOT EDIT.\n"))
      << source;
  EXPECT_NE(source.find("    {\"app.Greet\",\n     \"Greets\\n\"\n"), std::string::npos) << source;
  std::string rule = read(dep);
  EXPECT_TRUE(rule.starts_with(out.string() + ": \\\n")) << rule;
  EXPECT_NE(rule.find(testdata + "/documented.hpp"), std::string::npos) << rule;
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));
  std::filesystem::remove_all(dir);
}

}  // namespace
