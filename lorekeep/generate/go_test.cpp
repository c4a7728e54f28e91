// Compiles generated registry files with the real go command against the registry's Go package
// of the build tree, and checks that the compiled program registers every entry unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "lorekeep/generate/generate.hpp"
#include "lorekeep/generate/test_env.hpp"

namespace lorekeep::generate {
namespace {

using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::testdata;
namespace fs = std::filesystem;

// Runs a shell command; its standard output and whether it exited with 0.
std::pair<std::string, bool> run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {"", false};
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return {out, ::pclose(pipe) == 0};
}

// "len:key len:value" records as the Go program below prints them.
DocMap parseDump(const std::string& dump) {
  DocMap out;
  size_t pos = 0;
  auto field = [&]() {
    size_t colon = dump.find(':', pos);
    size_t n = std::stoul(dump.substr(pos, colon - pos));
    std::string text = dump.substr(colon + 1, n);
    pos = colon + 1 + n;
    return text;
  };
  while (pos < dump.size()) {
    std::string key = field();
    out[key] = field();
  }
  return out;
}

// Prints the registry's entry for every key of KEYS, read back through the registry package.
constexpr std::string_view kMain = R"(package main

import (
	"fmt"

	"LOREKEEP"
)

var keys = []string{KEYS}

func main() {
	for _, k := range keys {
		v := lorekeep.Lookup(k)
		fmt.Printf("%d:%s%d:%s", len(k), k, len(v), v)
	}
}
)";

std::string withModulePath(std::string_view text) {
  std::string out(text);
  for (size_t at; (at = out.find("LOREKEEP")) != std::string::npos;) {
    out.replace(at, 8, LOREKEEP_MODULE_PATH);
  }
  return out;
}

TEST(GoCompileTest, RegistersEveryEntryUnchanged) {
  auto [goroot, hasGo] = run("go env GOROOT 2>/dev/null");
  if (!hasGo || goroot.empty()) GTEST_SKIP() << "go is not installed";
  goroot.pop_back();

  const fs::path dir =
      fs::temp_directory_path() / ("registry_roundtrip_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The registry package as the build lays it out, linking the C++ registry.
  std::ofstream(dir / "go.mod") << withModulePath(
      "module roundtrip\n\ngo 1.19\n\nrequire LOREKEEP v0.0.0\n\nreplace LOREKEEP => " +
      (fs::path(QUARN_GO_BUILD_DIR) / "lorekeep").string() + "\n");

  struct Source {
    std::string file, wd;
    std::vector<std::string> paths;
  } sources[] = {
      {"std_registry.go", dir.string(), {"fmt", "net/http"}},
      {"fixture_registry.go",
       testdata("fixture"),
       {"example.com/fixture", "example.com/dep", "example.com/fixture/hello"}},
  };
  ScopedEnv env{{"GOROOT", goroot}, {"GOMODCACHE", testdata("modcache")}};
  DocMap want;
  for (const Source& source : sources) {
    ScopedCwd cwd(source.wd);
    ASSERT_TRUE(cwd.ok());
    auto docs = generate(initOptions(), source.paths);
    ASSERT_TRUE(docs.ok()) << docs.error().message();
    want.insert(docs->begin(), docs->end());
    std::ofstream file(dir / source.file);
    auto err = GenerateRegistry(file, "main", source.paths);
    ASSERT_TRUE(err.ok()) << err.message();
  }
  std::string keys;
  for (const auto& entry : want) keys += "`" + entry.first + "`, ";
  std::string main = withModulePath(kMain);
  main.replace(main.find("KEYS"), 4, keys);
  std::ofstream(dir / "main.go") << main;
  EXPECT_GT(want.count("fmt.Println"), 0u);
  EXPECT_GT(want.count("net/http.Client.Do"), 0u);
  EXPECT_GT(want.count("main.Options.Shout"), 0u);

  auto [dump, ok] = run("cd '" + dir.string() +
                        "' && GOFLAGS=-mod=mod GOPROXY=off GOWORK=off GONOSUMDB='*' "
                        "GOTOOLCHAIN=local go run . 2>&1");
  ASSERT_TRUE(ok) << dump;
  EXPECT_EQ(parseDump(dump), want);
  fs::remove_all(dir);
}

// Generated files are left as gofmt writes them, so that checks of a formatted tree pass.
TEST(GoFormatTest, GofmtLeavesTheOutputUnchanged) {
  auto [goroot, hasGo] = run("go env GOROOT 2>/dev/null");
  if (!hasGo || goroot.empty()) GTEST_SKIP() << "go is not installed";
  goroot.pop_back();
  const std::string gofmt = goroot + "/bin/gofmt";

  const fs::path dir = fs::temp_directory_path() / ("registry_gofmt_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ScopedEnv env{{"GOROOT", goroot}, {"GOMODCACHE", testdata("modcache")}};
  ScopedCwd cwd(testdata("fixture"));
  ASSERT_TRUE(cwd.ok());
  struct Case {
    std::string name;
    std::vector<std::string> paths;
  } cases[] = {
      {"none", {}},
      // Quotes, backslashes, tabs, non-ASCII text and long lines in the values.
      {"fixture", {"example.com/fixture", "example.com/dep"}},
      {"main", {"example.com/fixture/hello"}},
      {"standard", {"strings.Builder", "unicode/utf8"}},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / (c.name + ".go");
    {
      std::ofstream out(file);
      auto err = GenerateRegistry(out, "registry", c.paths);
      ASSERT_TRUE(err.ok()) << c.name << ": " << err.message();
    }
    std::ifstream in(file);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    auto [formatted, ok] = run("'" + gofmt + "' '" + file.string() + "' 2>&1");
    ASSERT_TRUE(ok) << c.name << ": " << formatted;
    EXPECT_EQ(formatted, written) << c.name;
    auto [listed, listedOk] = run("'" + gofmt + "' -l '" + file.string() + "' 2>&1");
    EXPECT_TRUE(listedOk && listed.empty()) << c.name << ": " << listed;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lorekeep::generate
