// The function runner and the document commands with the real go command, offline: the
// framework's module path is served by a tiny local stand-in package, either through a replace
// directive of the working directory's go.mod or through a module proxy on the file system.
// Skipped where no go command is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "quarn/tools/internal/child.hpp"
#include "quarn/tools/internal/module.hpp"
#include "quarn/tools/internal/testsupport.hpp"
#include "quarn/tools/internal/workdir.hpp"
#include "quarn/tools/tools.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

// Calls a func(string) string with every argument, printing the function's run-time name and
// the result; as a document generator it names the kind of document asked for.
const char* const standInFramework = R"(package quarn

import (
	"fmt"
	"os"
	"reflect"
	"runtime"
)

func Exec(f interface{}) {
	name := runtime.FuncForPC(reflect.ValueOf(f).Pointer()).Name()
	if kind := os.Getenv("quarngenerate"); kind != "" {
		fmt.Println("generate", kind, "for", name)
		return
	}
	g, ok := f.(func(string) string)
	if !ok {
		fmt.Fprintln(os.Stderr, "unsupported", name)
		os.Exit(2)
	}
	for _, a := range os.Args[1:] {
		fmt.Println(name, g(a))
	}
}
)";

// The exclamation mark makes the output of Shout differ from that of strings.ToUpper, so a run of
// the wrong function would show in the compared text.
const char* const library = R"(package mathx

import "strings"

func Shout(s string) string { return strings.ToUpper(s) + "!" }
)";

// Lays out a module directory as a module proxy: list, info, mod and zip of one version.
const char* const proxyBuilder = R"(package main

import (
	"archive/zip"
	"os"
	"path/filepath"
)

func main() {
	src, proxy, module, version := os.Args[1], os.Args[2], os.Args[3], os.Args[4]
	dir := filepath.Join(proxy, module, "@v")
	must(os.MkdirAll(dir, 0o777))
	must(os.WriteFile(filepath.Join(dir, "list"), []byte(version+"\n"), 0o666))
	info := `{"Version":"` + version + `","Time":"2024-01-01T00:00:00Z"}`
	must(os.WriteFile(filepath.Join(dir, version+".info"), []byte(info), 0o666))
	mod, err := os.ReadFile(filepath.Join(src, "go.mod"))
	must(err)
	must(os.WriteFile(filepath.Join(dir, version+".mod"), mod, 0o666))
	out, err := os.Create(filepath.Join(dir, version+".zip"))
	must(err)
	w := zip.NewWriter(out)
	entries, err := os.ReadDir(src)
	must(err)
	for _, e := range entries {
		data, err := os.ReadFile(filepath.Join(src, e.Name()))
		must(err)
		f, err := w.Create(module + "@" + version + "/" + e.Name())
		must(err)
		_, err = f.Write(data)
		must(err)
	}
	must(w.Close())
	must(out.Close())
}

func must(err error) {
	if err != nil {
		panic(err)
	}
}
)";

// An empty error from execc means the command ran and exited with success, hence the negation.
// What go prints is dropped.
bool haveGo() {
  std::ostringstream out, err;
  return !detail::execc(nullptr, out, err, "go version", {}, {});
}

// Returns an empty string when go fails. The line end that go env prints after the value is
// removed, since the value is used as an environment variable.
std::string goEnv(const std::string& name) {
  std::ostringstream out, err;
  if (detail::execc(nullptr, out, err, "go env", Texts{name}, {})) return "";
  auto value = out.str();
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

class RealGoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so nothing below is laid out and the test body does not
    // run.
    if (!haveGo()) GTEST_SKIP() << "no go command";
    back_ = std::make_unique<detail::RestoreDirectory>(*detail::currentDirectory());
    // The build cache of the user stays in use, so the standard library is not rebuilt.
    std::string cache = goEnv("GOCACHE");
    const std::string framework(detail::frameworkModulePath());
    auto stub = tmp.path() / "stub";
    writeFile(stub / "go.mod", "module " + framework + "\n\ngo 1.19\n");
    writeFile(stub / "quarn.go", standInFramework);
    writeFile(tmp.path() / "mathx" / "go.mod", "module lib.test/mathx\n\ngo 1.19\n");
    writeFile(tmp.path() / "mathx" / "mathx.go", library);
    // Version v0.0.0 of the two modules is published nowhere. The replace directives send go to
    // the directories instead, so the application builds with GOPROXY off.
    writeFile(app() / "go.mod",
              "module fixture.test/app\n\ngo 1.19\n\nrequire (\n"
              "\tlib.test/mathx v0.0.0\n\t" +
                  framework +
                  " v0.0.0\n)\n\n"
                  "replace " +
                  framework + " => " + stub.string() +
                  "\n\n"
                  "replace lib.test/mathx => " +
                  (tmp.path() / "mathx").string() + "\n");
    writeFile(app() / "cmd" / "upper" / "main.go",
              "package main\n\nimport (\n\t\"strings\"\n\n\t\"" + framework +
                  "\"\n)\n\nfunc main() { quarn.Exec(strings.ToUpper) }\n");
    // Calls an undeclared function that is itself named undefined, so the compiler reports
    // "undefined: undefined", the text the document test searches for.
    writeFile(app() / "cmd" / "broken" / "main.go",
              "package main\n\nfunc main() { undefined() }\n");
    writeFile(tmp.path() / "builder" / "proxy.go", proxyBuilder);
    std::ostringstream out, err;
    // The arguments are the source directory, the proxy root, the module path and the version, in
    // the order proxyBuilder reads them. The given variables keep the user's go flags and settings
    // file out of this run.
    ASSERT_FALSE(detail::execc(nullptr, out, err, "go run",
                               Texts{(tmp.path() / "builder" / "proxy.go").string(), stub.string(),
                                     proxy().string(), framework, "v0.1.0"},
                               Texts{"GOFLAGS=", "GOENV=off", "GO111MODULE=on"}))
        << err.str();
    // The environment changes only now, after the proxy is built and the cache path is known: go
    // derives the default GOCACHE from the home directory, so asking after HOME is replaced could
    // give an empty cache. With GOPROXY off nothing is downloaded unless a test sets another
    // proxy. The -modcacherw flag keeps the module cache writable, without which the temporary
    // tree could not be removed by an ordinary user.
    fs::create_directories(tmp.path() / "work");
    set("HOME", (tmp.path() / "home").string());
    set("GOPATH", (tmp.path() / "gopath").string());
    set("GOCACHE", cache);
    set("GOENV", "off");
    set("GOWORK", "off");
    set("GO111MODULE", "on");
    set("GOTOOLCHAIN", "local");
    set("GOFLAGS", "-mod=mod -modcacherw");
    set("GOPROXY", "off");
    set("GOSUMDB", "off");
    set("GONOSUMDB", "*");
    set("quarngenerate", std::nullopt);
  }

  fs::path app() const { return tmp.path() / "app"; }
  fs::path proxy() const { return tmp.path() / "proxy"; }
  // The change lasts as long as its entry in `env_`, that is, until the fixture is destroyed. An
  // empty optional unsets the variable.
  void set(const std::string& name, std::optional<std::string> value) {
    env_.push_back(std::make_unique<ScopedEnv>(name, std::move(value)));
  }

  struct Run {
    errors::Error error;
    std::string out, err;
  };
  // Runs the function with default options from the directory `from`. The child shares the tool's
  // standard streams, so the file descriptors are captured; redirecting a C++ stream object would
  // miss its output.
  Run exec(const fs::path& from, const std::string& function, const Texts& args) {
    EXPECT_FALSE(detail::changeDirectory(from));
    CaptureFd out(STDOUT_FILENO);
    CaptureFd err(STDERR_FILENO);
    auto e = Exec({}, function, args);
    // Exec must change the directory back. Comparing plain strings works because TempDir resolves
    // symbolic links in its path.
    EXPECT_EQ(*detail::currentDirectory(), from.string());
    // Reading the text also puts the descriptor back, so both real streams are in place again when
    // the caller's assertions print.
    auto errText = err.text();
    return {e, out.text(), errText};
  }

  TempDir tmp;

 private:
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<detail::RestoreDirectory> back_;
};

TEST_F(RealGoTest, RunsFunctionsInsideAModule) {
  struct Case {
    std::string function;
    Texts args;
    std::string out;
  } cases[] = {
      {"lib.test/mathx.Shout",
       {"hi", "there"},
       "lib.test/mathx.Shout HI!\nlib.test/mathx.Shout THERE!\n"},
      // A standard package: go get would fail on it, so it is not fetched.
      {"strings.ToUpper", {"hello"}, "strings.ToUpper HELLO\n"},
  };
  for (const auto& c : cases) {
    auto run = exec(app(), c.function, c.args);
    EXPECT_FALSE(run.error) << c.function << ": " << run.error.message() << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.function;
  }
}

TEST_F(RealGoTest, InitialisesAModuleOutsideOne) {
  set("GOPROXY", "file://" + proxy().string());
  auto work = tmp.path() / "work";
  // With a go.mod in a parent directory, `work` would count as inside a module and the case under
  // test would not arise.
  if (detail::findGomod(work.string())) GTEST_SKIP() << "a go.mod above the temporary directory";
  // The second run finds the module the first one made.
  for (int i = 0; i < 2; ++i) {
    auto run = exec(work, "strings.ToUpper", {"abc"});
    EXPECT_FALSE(run.error) << run.error.message() << "\n" << run.err;
    EXPECT_EQ(run.out, "strings.ToUpper ABC\n");
  }
  // The default cache root is .quarn in the home directory, which SetUp moved into the temporary
  // tree. The function's module lies there in a directory named by the hash, and its go.mod must
  // start with the derived module name.
  auto hash = detail::functionHash("strings.ToUpper");
  EXPECT_TRUE(readFile(tmp.path() / "home" / ".quarn" / hash / "go.mod")
                  .starts_with("module " + detail::moduleName(hash) + "\n"));
}

// GOPROXY stays off and `work` has no replace directive, so go cannot find the library. The
// returned error holds just the exit status; the reason is in what go wrote to standard error.
TEST_F(RealGoTest, FailedGetShowsWhatGoPrinted) {
  auto run = exec(tmp.path() / "work", "lib.test/mathx.Shout", {});
  EXPECT_EQ(run.error.message(), "failed to get go module: exit status 1");
  EXPECT_NE(run.err.find("lib.test/mathx"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(RealGoTest, DocumentCommandsRunTheProgramAsGenerator) {
  // The command directories are relative to the application, and its go.mod holds the replace
  // directives the build needs.
  ASSERT_FALSE(detail::changeDirectory(app()));
  struct Case {
    const char* name;
    errors::Error (*command)(std::ostream&, const std::string&);
    std::string dir, out;
    bool fails;  // with an exit status, go's messages shown on standard error
  } cases[] = {
      {"man", Man, "./cmd/upper", "generate man for strings.ToUpper\n", false},
      {"markdown", Markdown, "./cmd/upper", "generate markdown for strings.ToUpper\n", false},
      {"broken", Man, "./cmd/broken", "", true},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // The generator's output arrives in `out`, while go's own messages go to the process's
    // standard error and need a descriptor capture.
    CaptureFd err(STDERR_FILENO);
    auto e = c.command(out, c.dir);
    auto errText = err.text();
    EXPECT_EQ(e.message().starts_with("exit status "), c.fails) << c.name << ": " << e.message();
    EXPECT_EQ(out.str(), c.out) << c.name;
    // The compiler's message must appear in the failing case and be absent from the others.
    EXPECT_EQ(errText.find("undefined: undefined") != std::string::npos, c.fails)
        << c.name << ": " << errText;
  }
}

}  // namespace
}  // namespace quarn::tools
