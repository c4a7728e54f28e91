// The function runner against a stand-in go command that records every call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "tool/internal/gomodules.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/testsupport.hpp"
#include "tool/internal/workdir.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

// A home directory, a working directory to start from and the stand-in go on PATH.
class ExecTest : public ::testing::Test {
 protected:
  ExecTest() : home_("HOME", tmp.path() / "home"), back_(*detail::currentDirectory()) {
    fs::create_directories(start());
    EXPECT_FALSE(detail::changeDirectory(start()));
  }

  fs::path start() const { return tmp.path() / "work"; }
  fs::path cached(const std::string& function) const {
    return tmp.path() / "home" / ".quarn" / detail::functionHash(function);
  }
  // Runs and checks that the working directory is back where the run started.
  errors::Error run(const ExecOptions& o, const std::string& function, const Texts& args = {}) {
    auto e = Exec(o, function, args);
    EXPECT_EQ(*detail::currentDirectory(), start().string()) << function;
    return e;
  }
  std::vector<Texts> callArgs() const {
    std::vector<Texts> out;
    for (const auto& c : go.calls()) out.push_back(c.args);
    return out;
  }

  TempDir tmp;
  FakeGo go;

 private:
  ScopedEnv home_;
  detail::RestoreDirectory back_;
};

const std::string framework(detail::frameworkModulePath());

// The edit that points a fresh module at the framework's Go modules.
Texts frameworkEdit() {
  auto root = fs::path(detail::goModulesRoot());
  return {"mod", "edit", "-replace=" + framework + "=" + (root / "quarn").string(),
          "-replace=" LOREKEEP_MODULE_PATH "=" + (root / "lorekeep").string()};
}

TEST_F(ExecTest, PreparesTheModuleAndRunsTheFunction) {
  struct Case {
    std::string function;
    Texts args;
    std::vector<std::string> gets;  // packages fetched before the framework
    std::string imported;           // import path in the main file
    std::string expression;
  } cases[] = {
      {"some.host/lib/mathx.Sum",
       {"1", "2"},
       {"some.host/lib/mathx"},
       "some.host/lib/mathx",
       "mathx.Sum"},
      // A standard package belongs to no module: nothing to get, the toolchain has it.
      {"strings.ToUpper", {"a"}, {}, "strings", "strings.ToUpper"},
      {"net/url.QueryEscape", {}, {}, "net/url", "url.QueryEscape"},
      {"Main", {"--verbose", "", "two words"}, {}, "", "Main"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(run({}, c.function, c.args)) << c.function;
    auto dir = cached(c.function);
    auto hash = detail::functionHash(c.function);
    std::vector<Texts> expected{{"mod", "init", detail::moduleName(hash)}, frameworkEdit()};
    for (const auto& pkg : c.gets) expected.push_back({"get", pkg});
    expected.push_back({"get", framework + "@v0.0.0"});
    expected.push_back({"build", "-o", (dir / "bin" / detail::moduleName(hash)).string(), "."});
    Texts runArgs{"run", dir.string()};
    runArgs.insert(runArgs.end(), c.args.begin(), c.args.end());
    expected.push_back(runArgs);
    auto calls = go.calls();
    ASSERT_GE(calls.size(), expected.size()) << c.function;
    auto first = calls.size() - expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(calls[first + i].args, expected[i]) << c.function;
      EXPECT_EQ(calls[first + i].dir, dir.string()) << c.function;
    }
    std::string import = c.imported.empty() ? "" : "import \"" + c.imported + "\"\n";
    EXPECT_EQ(readFile(dir / (hash + ".go")), "package main\n" + import + "import \"" + framework +
                                                  "\"\nfunc main() {\nquarn.Exec(" + c.expression +
                                                  ")\n}")
        << c.function;
  }
}

TEST_F(ExecTest, SecondRunReusesTheDirectory) {
  const std::string function = "some.host/lib/mathx.Sum";
  ASSERT_FALSE(run({}, function));
  auto mainFile = cached(function) / (detail::functionHash(function) + ".go");
  writeFile(mainFile, "edited");
  ASSERT_FALSE(run({}, function, {"x"}));
  EXPECT_EQ(readFile(mainFile), "edited");
  auto calls = callArgs();
  ASSERT_EQ(calls.size(), 10u);
  // The module made and pointed at the framework by the first run is kept as it is; both
  // packages are fetched again and the program is built again (which the go command skips
  // when nothing changed).
  EXPECT_EQ(calls[6], (Texts{"get", "some.host/lib/mathx"}));
  EXPECT_EQ(calls[7], (Texts{"get", framework + "@v0.0.0"}));
  EXPECT_EQ(calls[8][0], "build");
  EXPECT_EQ(calls[9], (Texts{"run", cached(function).string(), "x"}));
}

TEST_F(ExecTest, InsideAModuleItsGomodIsCopiedEveryRun) {
  writeFile(tmp.path() / "go.mod", "module outer\n");
  fs::create_directories(start() / "sub");
  ASSERT_FALSE(detail::changeDirectory(start() / "sub"));
  for (std::string content : {"module outer\n", "module outer\nrequire x.y/z v1.0.0\n"}) {
    writeFile(tmp.path() / "go.mod", content);
    auto before = go.calls().size();
    ASSERT_FALSE(Exec({}, "strings.ToUpper", {}));
    EXPECT_EQ(*detail::currentDirectory(), (start() / "sub").string());
    EXPECT_TRUE(readFile(cached("strings.ToUpper") / "go.mod").starts_with(content));
    EXPECT_EQ(go.calls()[before].args, frameworkEdit());
  }
  for (const auto& call : callArgs()) EXPECT_NE(call[1], "init");
}

TEST_F(ExecTest, CopiedGomodKeepsResolvingAsTheOriginal) {
  writeFile(tmp.path() / "go.mod",
            "module outer\nreplace x.org/y => ../y\nreplace x.org/z v1.0.0 => ./z\n"
            "replace x.org/w => /abs/w\nreplace " +
                framework + " => ./old\n");
  ASSERT_FALSE(run({}, "strings.ToUpper"));
  auto edit = go.calls().front().args;
  auto fresh = frameworkEdit();
  Texts expected{"mod",
                 "edit",
                 "-replace=x.org/y=" + (tmp.path().parent_path() / "y").string(),
                 "-replace=x.org/z@v1.0.0=" + (tmp.path() / "z").string(),
                 "-replace=" + framework + "=" + (tmp.path() / "old").string(),
                 fresh[2],
                 fresh[3]};
  EXPECT_EQ(edit, expected);
}

TEST_F(ExecTest, CacheOptionsChooseAndCleanTheDirectory) {
  const std::string function = "strings.ToUpper";
  const auto hash = detail::functionHash(function);
  const auto home = tmp.path() / "home" / ".quarn";
  struct Case {
    const char* name;
    ExecOptions o;
    fs::path dir;  // where the module is made; with no cache, its name before a unique suffix
  } cases[] = {
      {"default", {}, home / hash},
      {"purge", {.PurgeCache = true}, home / hash},
      {"no cache", {.NoCache = true}, home / "tmp" / hash},
      {"cache dir", {.CacheDir = (tmp.path() / "c").string()}, tmp.path() / "c" / hash},
      {"relative cache dir", {.CacheDir = "rel"}, start() / "rel" / hash},
  };
  for (const auto& c : cases) {
    // Both directories look like earlier runs, module file included.
    for (const auto& dir : {home / hash, c.dir}) {
      writeFile(dir / "marker", "kept unless cleaned");
      writeFile(dir / "go.mod", "module " + hash + "\n");
    }
    auto before = go.calls().size();
    ASSERT_FALSE(run(c.o, function)) << c.name;
    auto calls = go.calls();
    ASSERT_GT(calls.size(), before) << c.name;
    fs::path used = calls[before].dir;
    if (c.o.NoCache) {
      // A directory of its own, removed after the run; the one without suffix stays untouched.
      EXPECT_EQ(used.parent_path(), c.dir.parent_path()) << c.name;
      EXPECT_TRUE(used.filename().string().starts_with(hash + ".")) << used;
      EXPECT_FALSE(fs::exists(used)) << c.name;
      EXPECT_TRUE(fs::exists(c.dir / "marker")) << c.name;
    } else {
      EXPECT_EQ(used, c.dir) << c.name;
      EXPECT_EQ(fs::exists(c.dir / "marker"), !c.o.PurgeCache) << c.name;
    }
    EXPECT_EQ(calls.back().args, (Texts{"run", used.string()})) << c.name;
    bool fresh = c.o.PurgeCache || c.o.NoCache;
    EXPECT_EQ(calls[before].args[1] == "init", fresh) << c.name;
    EXPECT_EQ(fs::exists(home / hash / "marker"), !c.o.PurgeCache) << c.name;
  }
}

TEST_F(ExecTest, FailuresNameTheirStepAndShowGoOutput) {
  struct Case {
    const char* name;
    std::function<void(FakeGo&)> setup;
    ExecOptions o;
    std::string function;
    std::string message;
    std::string shown;  // on the tool's standard error
  } cases[] = {
      {"unidentified", [](FakeGo&) {}, {}, "a/b/Main", "function cannot be identified", ""},
      {"mod init",
       [](FakeGo& g) { g.answer("mod", 1, "init out\n", "init err\n"); },
       {},
       "strings.ToUpper",
       "failed to initialize temporary module: exit status 1",
       "init out\ninit err\n"},
      {"get",
       [](FakeGo& g) { g.answer("get", 1, "get out\n", "get err\n"); },
       {},
       "strings.ToUpper",
       "failed to get go module: exit status 1",
       "get out\nget err\n"},
      {"run",
       [](FakeGo& g) { g.answer("run", 3, "", "run err\n"); },
       {.NoCache = true},
       "strings.ToUpper",
       "exit status 3",
       "run err\n"},
      {"malformed go.mod",
       [&](FakeGo&) { writeFile(start() / "go.mod", "module m\nfrobnicate\n"); },
       {},
       "strings.ToUpper",
       "failed to prepare module file: " + (start() / "go.mod").string() +
           ":2: unknown directive: frobnicate",
       ""},
      {"cache dir is a file",
       [](FakeGo&) {},
       {.CacheDir = "/dev/null"},
       "strings.ToUpper",
       "failed to ensure cache directory: mkdir /dev/null: Not a directory",
       ""},
  };
  for (const auto& c : cases) {
    FakeGo fresh;
    c.setup(fresh);
    CaptureFd err(STDERR_FILENO);
    auto e = run(c.o, c.function);
    EXPECT_EQ(err.text(), c.shown) << c.name;
    EXPECT_EQ(e.message(), c.message) << c.name;
  }
  // A failed run leaves its throw-away directory for inspection.
  auto throwAway = tmp.path() / "home" / ".quarn" / "tmp";
  ASSERT_TRUE(fs::is_directory(throwAway));
  auto left = fs::directory_iterator(throwAway);
  ASSERT_NE(left, fs::directory_iterator());
  EXPECT_TRUE(
      left->path().filename().string().starts_with(detail::functionHash("strings.ToUpper") + "."))
      << left->path();
}

TEST_F(ExecTest, MissingGoCommand) {
  ScopedEnv path("PATH", (tmp.path() / "empty").string());
  auto e = run({}, "strings.ToUpper");
  EXPECT_EQ(e.message(),
            "failed to initialize temporary module: \"go\": executable file not found in $PATH");
}

TEST_F(ExecTest, RunSharesTheToolsStreamsAndEnvironment) {
  go.answer("run", 0, "run out\n", "run err\n");
  ScopedEnv marker("QUARN_TOOLS_TEST_MARKER", "passed on");
  CaptureFd out(STDOUT_FILENO);
  CaptureFd err(STDERR_FILENO);
  ASSERT_FALSE(run({}, "strings.ToUpper"));
  EXPECT_EQ(err.text(), "run err\n");
  EXPECT_EQ(out.text(), "run out\n");
  EXPECT_EQ(go.calls().back().variable("QUARN_TOOLS_TEST_MARKER"), "passed on");
}

}  // namespace
}  // namespace quarn::tools
