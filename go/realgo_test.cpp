// The built tool with the real go command, offline, against the framework's own Go modules in
// the build tree: functions of the standard library, of a module that the working directory's
// go.mod requires (served from a module directory on the file system, as a module cache is)
// and of a module it replaces by a relative directory; a Go program compiled with a registry
// file written by the tool; the document commands. Skipped where no go command is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

#include "tool/internal/child.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

const std::string framework = QUARN_MODULE_PATH;
const std::string registry = LOREKEEP_MODULE_PATH;
const fs::path modules = QUARN_GO_BUILD_DIR;

const char* const mathx = R"(package mathx

import (
	"errors"
	"strconv"
)

// Options of Scale.
type Options struct {
	// Factor multiplies every number.
	Factor int
	Label  string
}

// Scale labels the multiples of xs.
func Scale(o Options, xs ...int) ([]string, error) {
	if o.Factor < 0 {
		return nil, errors.New("negative factor")
	}
	var out []string
	for _, x := range xs {
		out = append(out, o.Label+strconv.Itoa(x*o.Factor))
	}
	return out, nil
}

func Boom() { panic("boom") }
)";

// A package of the working directory's own module.
const char* const local = R"(package local

import "os"

func Max(a, b int) int {
	if a > b {
		return a
	}
	return b
}

func Quit(code int) { os.Exit(code) }

func Pick[T any](v T) T { return v }
)";

const char* const shout = R"(package shout

import "strings"

func Shout(s string) string { return strings.ToUpper(s) + "!" }
)";

// A documented package and a hand-written framework program with a tree that runs its
// function; the documentation comes from a registry file the test writes with the tool.
const char* const greet = R"(package greet

import (
	"fmt"
	"io"
)

// Options of Greet.
type Options struct {
	// Shout makes the greeting loud.
	Shout bool
}

// Greet greets a person.
func Greet(o Options, out io.Writer, name string) {
	if o.Shout {
		name += "!"
	}
	fmt.Fprintln(out, "hello", name)
}
)";

const char* const documented = R"(package main

import (
	"fixture.test/app/greet"
	"FRAMEWORK"
)

func main() {
	quarn.Exec(quarn.Command("", nil, quarn.Default(quarn.Command("greet", greet.Greet))))
}
)";

// A program documented in its own main package, whose registry file sits beside it.
const char* const hello = R"(package main

import (
	"fmt"
	"io"

	"FRAMEWORK"
)

// Options of Hello.
type Options struct {
	// Loud ends the greeting with an exclamation mark.
	Loud bool
}

// Hello says hello to someone.
func Hello(o Options, out io.Writer, who string) {
	if o.Loud {
		who += "!"
	}
	fmt.Fprintln(out, "hello", who)
}

func main() {
	quarn.Exec(quarn.Command("", nil, quarn.Default(quarn.Command("hello", Hello))))
}
)";

// A program with a version, an enumeration its registry names, and errors whose Error method
// cannot give a message.
const char* const enums = R"(package main

import "FRAMEWORK"

type Level int8

const (
	Low Level = iota
	Normal
	VeryHigh
)

type Options struct {
	Level Level
}

func Pick(o Options) Level { return o.Level }

type pointerError struct{ message string }

func (e *pointerError) Error() string { return e.message }

func TypedNil() error { return (*pointerError)(nil) }

type panicking struct{}

func (panicking) Error() string { panic("boom") }

func Panicking() (int, error) { return 0, panicking{} }

func main() {
	quarn.Exec(quarn.Command("", nil, quarn.Command("pick", Pick),
		quarn.Command("typed-nil", TypedNil), quarn.Command("panicking", Panicking)),
		quarn.Etc(), quarn.Version("1.2.0"))
}
)";

// Functions of every kind of parameter and result, for a program that runs them as the runner's
// generated main does.
const char* const kinds = R"(package kinds

import (
	"fmt"
	"io"
	"sort"
	"strings"
	"unsafe"
)

// Sorted sorts data.
func Sorted(data sort.Interface) { sort.Sort(data) }

// Apply applies f to x.
func Apply(f func(int) int, x int) int { return f(x) }

func Drain(c chan int)               {}
func Abs(z complex128) float64       { return 0 }
func Keys(m map[string]int) []string { return nil }
func Sum(a [3]int) int               { return a[0] + a[1] + a[2] }
func Addr(p uintptr) uintptr         { return p }
func Deref(p unsafe.Pointer) int     { return 0 }

type Node struct {
	Name string
	Next *Node
}

func Walk(n Node) string { return n.Name }

func ReaderAndCount(s string) (*strings.Reader, int) { return strings.NewReader(s), len(s) }

type Sink struct{ N int }

func (s *Sink) Write(p []byte) (int, error) { s.N += len(p); return len(p), nil }

func NewSink() io.Writer { return &Sink{N: 3} }

func Chans() (chan int, <-chan string) { return make(chan int), nil }

type Holder struct {
	Name string
	P    unsafe.Pointer
}

func Pointer() Holder { x := 1; return Holder{"h", unsafe.Pointer(&x)} }

type Pipes struct {
	R io.Reader
	W io.Writer
}

func Nested() Pipes { return Pipes{strings.NewReader("x"), &Sink{N: 1}} }

func Nils() (*Sink, map[string]int, []int, io.Reader, interface{}) { return nil, nil, nil, nil, nil }

type Ring struct {
	Next *Ring
	V    int
}

func Cycle() *Ring { r := &Ring{V: 1}; r.Next = r; return r }

// Slices and maps that hold themselves through interfaces, at the top and deeper.
func SelfList() []interface{} { x := []interface{}{nil}; x[0] = x; return x }

func SelfMap() map[string]interface{} {
	m := map[string]interface{}{"a": 1}
	m["self"] = m
	return m
}

func SelfDeep() ([]interface{}, map[string][]interface{}) {
	x := []interface{}{1, nil}
	x[1] = []interface{}{x}
	y := []interface{}{nil}
	y[0] = y
	return x, map[string][]interface{}{"k": y}
}

// Large and small slices of numbers and arrays of them, which cross whole.
func Numbers() ([]int16, [3]bool, []float32, interface{}, []int64) {
	big := make([]int64, 600)
	for i := range big {
		big[i] = int64(i * i)
	}
	return []int16{-3, 4}, [3]bool{true, false, true}, []float32{0.5}, [2]complex64{1 + 2i}, big
}

type Ident struct{ n int }

var origin = &Ident{}

func (i *Ident) String() string {
	if i == origin {
		return "the original"
	}
	return "a copy"
}

func Origin() *Ident { return origin }

type Options struct {
	Limit int      `default:"10"`
	Words []string `default:"one"`
}

func Count(o *Options) string { return fmt.Sprint(o.Limit, o.Words) }

// Records that hold each other, one by value and one through a pointer, as a list and its
// elements do; the interface field makes them take texts.
type Chain struct {
	root Elem
	Name string
}

type Elem struct {
	next  *Elem
	chain *Chain
	Value interface{}
}

func Join(e *Elem) string { return fmt.Sprint(e.Value, e.chain == nil) }

type Greet struct {
	Word string `default:"hello"`
	Data []byte
	Any  interface{}
}

func Greeting(g Greet, name string) string {
	return fmt.Sprintf("%s %s %q %#v", g.Word, name, g.Data, g.Any)
}

func Describe(v interface{}, b []byte, rest ...interface{}) string {
	return fmt.Sprintf("%T %v %q %v", v, v, b, rest)
}

type Bad struct {
	N int `default:"x"`
}

func BadDefault(b Bad) int { return b.N }
)";

// Runs the function named by its first argument with quarn.RunFunction, shown as the runner
// shows it; tzdata is compiled in, so the zone of a time does not depend on the machine.
const char* const kindsMain = R"(package main

import (
	"os"
	"sort"
	"strings"
	"time"
	_ "time/tzdata"

	"fixture.test/app/kinds"
	"FRAMEWORK"
)

var functions = map[string]interface{}{
	"sort.Sort": sort.Sort, "strings.NewReader": strings.NewReader, "os.Open": os.Open,
	"time.Unix": time.Unix,
	"kinds.Sorted": kinds.Sorted, "kinds.Apply": kinds.Apply, "kinds.Drain": kinds.Drain,
	"kinds.Abs": kinds.Abs, "kinds.Keys": kinds.Keys, "kinds.Sum": kinds.Sum,
	"kinds.Addr": kinds.Addr, "kinds.Deref": kinds.Deref, "kinds.Walk": kinds.Walk,
	"kinds.ReaderAndCount": kinds.ReaderAndCount, "kinds.NewSink": kinds.NewSink,
	"kinds.Chans": kinds.Chans, "kinds.Pointer": kinds.Pointer, "kinds.Nested": kinds.Nested,
	"kinds.Nils": kinds.Nils, "kinds.Cycle": kinds.Cycle, "kinds.Origin": kinds.Origin,
	"kinds.SelfList": kinds.SelfList, "kinds.SelfMap": kinds.SelfMap,
	"kinds.SelfDeep": kinds.SelfDeep, "kinds.Numbers": kinds.Numbers,
	"kinds.Count": kinds.Count, "kinds.Greeting": kinds.Greeting, "kinds.Join": kinds.Join,
	"kinds.Describe": kinds.Describe, "kinds.BadDefault": kinds.BadDefault,
	"method value": new(strings.Builder).Len,
}

func main() {
	name := os.Args[1]
	os.Args = append(os.Args[:1], os.Args[2:]...)
	quarn.RunFunction("quarn exec "+name, functions[name])
}
)";

// Lays out a module directory as a module proxy serves it: list, info, mod and zip.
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

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct Outcome {
  errors::Error error;
  std::string out, err;
};

Outcome run(const std::string& program, const Texts& args, const Texts& env,
            const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  auto e = detail::execc(&in, out, err, program, args, env);
  return {e, out.str(), err.str()};
}

bool haveGo() { return !run("go version", {}, {}).error; }

class RealGoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveGo()) GTEST_SKIP() << "no go command";
    // The user's build cache stays in use, so the standard library is not built again.
    auto cache = run("go env GOCACHE", {}, {}).out;
    cache.erase(cache.find_last_not_of('\n') + 1);
    writeFile(tmp.path() / "mathx" / "go.mod", "module lib.test/mathx\n\ngo 1.19\n");
    writeFile(tmp.path() / "mathx" / "mathx.go", mathx);
    writeFile(tmp.path() / "shout" / "go.mod", "module lib.test/shout\n\ngo 1.19\n");
    writeFile(tmp.path() / "shout" / "shout.go", shout);
    writeFile(app() / "go.mod",
              "module fixture.test/app\n\ngo 1.19\n\nrequire (\n\tlib.test/mathx v1.0.0\n"
              "\tlib.test/shout v0.0.0\n\t" +
                  framework + " v0.0.0\n\t" + registry +
                  " v0.0.0\n)\n\nreplace lib.test/shout => ../shout\n\nreplace " + framework +
                  " => " + (modules / "quarn").string() + "\n\nreplace " + registry + " => " +
                  (modules / "lorekeep").string() + "\n");
    writeFile(app() / "greet" / "greet.go", greet);
    writeFile(app() / "local" / "local.go", local);
    writeFile(app() / "cmd" / "documented" / "main.go",
              replaceAll(documented, "FRAMEWORK", framework));
    writeFile(app() / "cmd" / "hello" / "main.go", replaceAll(hello, "FRAMEWORK", framework));
    writeFile(app() / "cmd" / "enums" / "main.go", replaceAll(enums, "FRAMEWORK", framework));
    writeFile(app() / "kinds" / "kinds.go", kinds);
    writeFile(app() / "cmd" / "kinds" / "main.go", replaceAll(kindsMain, "FRAMEWORK", framework));
    writeFile(app() / "cmd" / "broken" / "main.go",
              "package main\n\nfunc main() { undefined() }\n");
    fs::create_directories(app() / "sub");
    fs::create_directories(tmp.path() / "outside");
    writeFile(tmp.path() / "builder" / "proxy.go", proxyBuilder);
    env_ = {"HOME=" + (tmp.path() / "home").string(),
            "GOPATH=" + (tmp.path() / "gopath").string(),
            "GOMODCACHE=" + (tmp.path() / "modcache").string(),
            "GOCACHE=" + cache,
            "GOENV=off",
            "GOWORK=off",
            "GO111MODULE=on",
            "GOTOOLCHAIN=local",
            "GOFLAGS=-mod=mod -modcacherw",
            "GOPROXY=file://" + (tmp.path() / "proxy").string(),
            "GONOSUMDB=lib.test",
            "quarngenerate="};
    auto built =
        run("go run",
            {(tmp.path() / "builder" / "proxy.go").string(), (tmp.path() / "mathx").string(),
             (tmp.path() / "proxy").string(), "lib.test/mathx", "v1.0.0"},
            env_);
    ASSERT_FALSE(built.error) << built.err;
    // As in a module the user has built before: its requirements in the module cache.
    auto downloaded = run("env", {"-C", app().string(), "go", "mod", "download"}, env_);
    ASSERT_FALSE(downloaded.error) << downloaded.err;
  }

  fs::path app() const { return tmp.path() / "app"; }

  // The tool run from `dir`.
  Outcome tool(const fs::path& dir, const Texts& args, const std::string& input = "",
               const Texts& env = {}) {
    Texts all = {"-C", dir.string(), QUARN_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    Texts merged = env_;
    merged.insert(merged.end(), env.begin(), env.end());
    return run("env", all, merged, input);
  }

  TempDir tmp;
  Texts env_;
};

TEST_F(RealGoTest, RunsFunctions) {
  struct Case {
    const char* name;
    fs::path dir;
    Texts args;
    std::string input{}, out{}, err{};
    std::string status{};  // the tool's failure, empty for success
    Texts env{};
  } cases[] = {
      {"standard function", tmp.path() / "outside", {"strings.ToUpper", "hello"}, "", "HELLO\n"},
      {"several positional arguments, after --",
       tmp.path() / "outside",
       {"exec", "strconv.ParseInt", "--", "7f", "16", "64"},
       "",
       "127\n"},
      {"list result through the printer",
       tmp.path() / "outside",
       {"strings.Split", "a,b,c", ","},
       "",
       "[]string{\"a\", \"b\", \"c\"}\n"},
      {"error result",
       tmp.path() / "outside",
       {"strconv.Atoi", "x"},
       "",
       "",
       // The run function's message alone: the tool passes on its status and adds nothing.
       "strconv.Atoi: parsing \"x\": invalid syntax\n",
       "exit status 1"},
      {"reader and writer parameters", tmp.path() / "outside", {"io.Copy"}, "abc", "abc3\n"},
      {"required module, record options",
       app(),
       {"lib.test/mathx.Scale", "--", "--factor", "3", "--label", "x", "1", "2"},
       "",
       "[]string{\"x3\", \"x6\"}\n"},
      // The run function's variables are named after it.
      {"options from the environment",
       app(),
       {"lib.test/mathx.Scale", "2"},
       "",
       "[]string{\"4\"}\n",
       "",
       "",
       {"MATHX_SCALE_FACTOR=2"}},
      {"relative replacement of the working directory's module",
       app() / "sub",
       {"lib.test/shout.Shout", "hi"},
       "",
       "HI!\n"},
  };
  for (const auto& c : cases) {
    // Outside a module only the framework is fetched, and that must work with a module proxy
    // that cannot be reached, as on a machine without network.
    Texts env = c.env;
    if (c.dir == tmp.path() / "outside") env.push_back("GOPROXY=https://proxy.invalid");
    auto r = tool(c.dir, c.args, c.input, env);
    EXPECT_EQ(r.error.message(), c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    if (!c.status.empty()) {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
  }
}

// What the runner itself decides: which function is meant, where it runs, how it ends.
TEST_F(RealGoTest, RunnerFindsRunsAndEnds) {
  const auto outside = tmp.path() / "outside";
  struct Case {
    const char* name;
    fs::path dir;
    Texts args;
    std::string out, err;
    std::string status{};  // the tool process's failure, empty for success
  } cases[] = {
      // A package of the module one is in, offline: it is served from its own directory.
      {"own module", app() / "sub", {"fixture.test/app/local.Max", "--", "1", "2"}, "2\n", ""},
      {"own module's exit status",
       app(),
       {"fixture.test/app/local.Quit", "--", "3"},
       "",
       "",
       "exit status 3"},
      {"generic function",
       app(),
       {"fixture.test/app/local.Pick", "x"},
       "",
       "fixture.test/app/local.Pick is generic: a function needs its type arguments before it can "
       "run\n",
       "exit status 1"},
      {"misspelt function",
       outside,
       {"strings.ToUpperr", "x"},
       "",
       "strings has no function ToUpperr; did you mean ToUpper?\n",
       "exit status 1"},
      {"where the user is", outside, {"os.Getwd"}, outside.string() + "\n", ""},
      {"method of a pointer receiver", outside, {"bytes.Buffer.Len"}, "0\n", ""},
      {"method of a value receiver",
       outside,
       {"time.Duration.String", "--", "90000000000"},
       "1m30s\n",
       ""},
  };
  for (const auto& c : cases) {
    auto r = tool(c.dir, c.args, "", {"GOPROXY=off"});
    EXPECT_EQ(r.error.message(), c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

// A run whose program was built from what it would be built from now starts it without any go
// command; an edited dependency is built again.
TEST_F(RealGoTest, WarmRunsStartTheProgramUntilASourceChanges) {
  const std::string function = "lib.test/shout.Shout";
  const auto dir = tmp.path() / "home" / ".quarn" /
                   detail::functionHash(function + "\n" + (app() / "go.mod").string());
  auto first = tool(app() / "sub", {function, "hi"});
  ASSERT_FALSE(first.error) << first.err;
  EXPECT_EQ(first.out, "HI!\n");
  ASSERT_TRUE(fs::exists(dir / "build.stamp"));
  // Preparing copies the module file in again; a warm run leaves it as it was.
  auto inode = [&] {
    struct stat info {};
    return ::stat((dir / "go.mod").c_str(), &info) == 0 ? info.st_ino : 0;
  };
  auto before = inode();
  auto warm = tool(app() / "sub", {function, "hi"});
  EXPECT_EQ(warm.out, "HI!\n") << warm.err;
  EXPECT_EQ(inode(), before);

  writeFile(tmp.path() / "shout" / "shout.go",
            replaceAll(shout, "strings.ToUpper(s) + \"!\"", "strings.ToUpper(s) + \"?\""));
  auto edited = tool(app() / "sub", {function, "hi"});
  EXPECT_EQ(edited.out, "HI?\n") << edited.err;
  // A variable that changes builds is an input too.
  auto afterEdit = inode();
  auto flagged = tool(app() / "sub", {function, "hi"}, "", {"CGO_CFLAGS=-O1"});
  EXPECT_EQ(flagged.out, "HI?\n") << flagged.err;
  EXPECT_NE(inode(), afterEdit);
}

// Help is the function's documentation, under the name the user typed.
TEST_F(RealGoTest, HelpIsTheFunctionsDocumentation) {
  auto help = tool(tmp.path() / "outside", {"strings.Repeat", "help"});
  EXPECT_FALSE(help.error) << help.err;
  for (const char* text :
       {"\nquarn exec strings.Repeat s count\n", "func Repeat(s string, count int) string",
        "Repeat returns a new string"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
  }
  auto wrong = tool(tmp.path() / "outside", {"strings.Repeat", "--", "--times", "3"});
  EXPECT_NE(wrong.err.find("quarn exec strings.Repeat help"), std::string::npos) << wrong.err;
}

TEST_F(RealGoTest, HelpAndPanicsAreTheFrameworksAndGos) {
  auto help = tool(tmp.path() / "outside", {"strings.ToUpper", "help"});
  EXPECT_FALSE(help.error) << help.err;
  EXPECT_NE(help.out.find("\nSynopsis\n"), std::string::npos) << help.out;
  auto panicked = tool(app(), {"lib.test/mathx.Boom"});
  // Go's own status for a panic, and nothing after its report.
  EXPECT_EQ(panicked.error.message(), "exit status 2");
  EXPECT_TRUE(panicked.err.starts_with("panic: boom\n\ngoroutine ")) << panicked.err;
  EXPECT_NE(panicked.err.find("lib.test/mathx.Boom"), std::string::npos) << panicked.err;
  // The program is built without DWARF; the line table still places every frame.
  auto boomLine = std::count(mathx, mathx + std::strlen(mathx), '\n');
  EXPECT_NE(panicked.err.find("/mathx.go:" + std::to_string(boomLine) + " "), std::string::npos)
      << panicked.err;
  EXPECT_EQ(panicked.err.find("exit status"), std::string::npos) << panicked.err;
}

TEST_F(RealGoTest, RegistryFileDocumentsAGoProgram) {
  auto written = tool(app(), {"lorekeep", "main", "fixture.test/app/greet"});
  ASSERT_FALSE(written.error) << written.err;
  writeFile(app() / "cmd" / "documented" / "registry.go", written.out);
  auto help =
      run("env", {"-C", app().string(), "go", "run", "./cmd/documented", "greet", "help"}, env_);
  ASSERT_FALSE(help.error) << help.err;
  for (const char* doc : {"Greet greets a person.", "Shout makes the greeting loud."}) {
    EXPECT_NE(help.out.find(doc), std::string::npos) << doc << "\n" << help.out;
  }
  auto greeted =
      run("env", {"-C", app().string(), "go", "run", "./cmd/documented", "--shout", "ann"}, env_);
  EXPECT_FALSE(greeted.error) << greeted.err;
  EXPECT_EQ(greeted.out, "hello ann!\n");
}

// The registry written by redirecting the tool's output into the program's own directory: the
// shell creates the file before the tool reads the package, and later runs find the file of the
// run before.
TEST_F(RealGoTest, RegistryFileDocumentsTheMainPackageItSits) {
  Texts redirected = {"-C",
                      app().string(),
                      "sh",
                      "-c",
                      "\"$0\" lorekeep main fixture.test/app/cmd/hello > cmd/hello/registry.go",
                      QUARN_TOOL};
  std::string first;
  for (int round = 1; round <= 2; ++round) {
    auto written = run("env", redirected, env_);
    ASSERT_FALSE(written.error) << round << ": " << written.err;
    std::ifstream in(app() / "cmd" / "hello" / "registry.go");
    const std::string registryFile((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(registryFile.find("\tlorekeep.Register(\"main.Hello\", "), std::string::npos)
        << round << ":\n"
        << registryFile;
    if (round == 1) first = registryFile;
    EXPECT_EQ(registryFile, first) << round;

    auto help =
        run("env", {"-C", app().string(), "go", "run", "./cmd/hello", "hello", "help"}, env_);
    ASSERT_FALSE(help.error) << round << ": " << help.err;
    for (const char* shown :
         {"Hello says hello to someone.", "Loud ends the greeting with an exclamation mark.",
          "hello hello [options ...] who\n"}) {
      EXPECT_NE(help.out.find(shown), std::string::npos) << round << ": " << shown << "\n"
                                                         << help.out;
    }
  }
  auto greeted =
      run("env", {"-C", app().string(), "go", "run", "./cmd/hello", "--loud", "ann"}, env_);
  EXPECT_FALSE(greeted.error) << greeted.err;
  EXPECT_EQ(greeted.out, "hello ann!\n");
}

TEST_F(RealGoTest, VersionEnumerationsAndErrorsWithoutMessage) {
  auto written = tool(app(), {"lorekeep", "main", "fixture.test/app/cmd/enums"});
  ASSERT_FALSE(written.error) << written.err;
  EXPECT_NE(written.out.find("lorekeep.Register(\"main.Level:enumerators\", "
                             "\"Low=0\\nNormal=1\\nVeryHigh=2\\n\")"),
            std::string::npos)
      << written.out;
  writeFile(app() / "cmd" / "enums" / "registry.go", written.out);
  const std::string program = (tmp.path() / "bin" / "enums").string();
  auto built =
      run("env", {"-C", app().string(), "go", "build", "-o", program, "./cmd/enums"}, env_);
  ASSERT_FALSE(built.error) << built.err;

  struct Case {
    Texts args;
    std::string out, err;
    bool fails;
  } cases[] = {
      {{"--version"}, "enums 1.2.0\n", "", false},
      {{"pick", "--level", "very_high"}, "VeryHigh\n", "", false},
      {{"pick", "--level", "NORMAL"}, "Normal\n", "", false},
      {{"pick"}, "Low\n", "", false},
      // Shown as Go prints such errors, with the failure's status, not a crash.
      {{"typed-nil"}, "", "<nil>\n", true},
      {{"panicking"}, "", "%!v(PANIC=Error method: boom)\n", true},
  };
  for (const auto& c : cases) {
    auto r = run(program, c.args, env_);
    EXPECT_EQ(static_cast<bool>(r.error), c.fails) << c.args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
  // A number is no name, and the help lists the names.
  auto number = run(program, {"pick", "--level", "2"}, env_);
  EXPECT_TRUE(number.error);
  EXPECT_NE(number.err.find("expected one of: low, normal, very-high"), std::string::npos)
      << number.err;
  auto help = run(program, {"pick", "help"}, env_);
  EXPECT_NE(help.out.find("low, normal, very-high"), std::string::npos) << help.out;
}

TEST_F(RealGoTest, DocumentCommandsRunTheProgramAsGenerator) {
  struct Case {
    const char* command;
    const char* kind;
    const char* start;  // of the document
  } cases[] = {{"manpages", "man", ".TH \"DOCUMENTED\" \"1\"\n"},
               {"markdown", "markdown", "# documented\n"}};
  for (const auto& c : cases) {
    auto generated = tool(app(), {c.command, "./cmd/documented"});
    EXPECT_FALSE(generated.error) << c.command << ": " << generated.err;
    EXPECT_EQ(generated.err, "") << c.command;
    // A document of the Go program's whole tree, written by the framework's writers.
    EXPECT_TRUE(generated.out.starts_with(c.start)) << c.command << ":\n" << generated.out;
    // The same as the program writes when run with the switch itself.
    Texts env = env_;
    env.push_back(std::string("quarngenerate=") + c.kind);
    auto direct = run("env", {"-C", app().string(), "go", "run", "./cmd/documented"}, env);
    EXPECT_FALSE(direct.error) << direct.err;
    EXPECT_EQ(generated.out, direct.out) << c.command;
  }
  auto broken = tool(app(), {"manpages", "./cmd/broken"});
  EXPECT_EQ(broken.error.message(), "exit status 1");
  EXPECT_NE(broken.err.find("undefined: undefined"), std::string::npos) << broken.err;
}

TEST_F(RealGoTest, RunFunctionRunsOrRefusesEveryKind) {
  auto written = tool(app(), {"lorekeep", "main", "fixture.test/app/kinds"});
  ASSERT_FALSE(written.error) << written.err;
  writeFile(app() / "cmd" / "kinds" / "registry.go", written.out);
  const std::string program = (tmp.path() / "kinds").string();
  auto built =
      run("env", {"-C", app().string(), "go", "build", "-o", program, "./cmd/kinds"}, env_);
  ASSERT_FALSE(built.error) << built.err;

  // Refused: one line and status 1; help still shows, with the reason, and succeeds.
  struct Refused {
    const char* function;
    const char* reason;
  } refused[] = {
      {"kinds.Sorted",
       "parameter data (sort.Interface): interface parameters with methods are not supported"},
      {"kinds.Apply", "parameter f (func(int) int): function parameters are not supported"},
      {"kinds.Drain", "parameter c (chan int): channel parameters are not supported"},
      {"kinds.Abs", "parameter z (complex128): complex number parameters are not supported"},
      {"kinds.Keys", "parameter m (map[string]int): map parameters are not supported"},
      {"kinds.Sum", "parameter a ([3]int): fixed array parameters are not supported"},
      {"kinds.Addr", "parameter p (uintptr): uintptr parameters are not supported"},
      {"kinds.Deref", "parameter p (unsafe.Pointer): unsafe pointer parameters are not supported"},
      {"kinds.Walk", "parameter n (kinds.Node): circular type definitions not allowed: Node"},
      // Not in the registry: the position names it.
      {"sort.Sort",
       "parameter #1 (sort.Interface): interface parameters with methods are not supported"},
  };
  for (const auto& c : refused) {
    auto r = run(program, {c.function, "x"}, env_);
    EXPECT_EQ(r.error.message(), "exit status 1") << c.function;
    EXPECT_EQ(r.err, std::string("quarn exec ") + c.function + ": cannot run: " + c.reason + "\n");
    EXPECT_EQ(r.out, "") << c.function;
    for (const char* ask : {"help", "--help", "-h"}) {
      auto help = run(program, {c.function, ask}, env_);
      EXPECT_FALSE(help.error) << c.function << " " << ask << ": " << help.err;
      EXPECT_NE(help.out.find(std::string("It cannot run: ") + c.reason + ".\n"), std::string::npos)
          << c.function << " " << ask << ":\n"
          << help.out;
    }
  }
  auto documented = run(program, {"kinds.Apply", "help"}, env_);
  EXPECT_NE(documented.out.find("\nquarn exec kinds.Apply f x\n"), std::string::npos)
      << documented.out;
  EXPECT_NE(documented.out.find("Apply applies f to x."), std::string::npos) << documented.out;

  // A slice large enough to be read where Go keeps it, one element a line.
  std::string squares = "[]int64{\n";
  for (int i = 0; i < 600; ++i) squares += "\t" + std::to_string(i * i) + ",\n";
  squares += "}\n";
  struct Ran {
    const char* name;
    Texts args;
    std::string out, err{}, status{};
    Texts env{};
  } ran[] = {
      {"reader as the only result", {"strings.NewReader", "abc"}, "abc"},
      {"reader first of several", {"kinds.ReaderAndCount", "hi"}, "hi2\n"},
      {"nil reader and an error",
       {"os.Open", "/nonexistent"},
       "",
       "open /nonexistent: no such file or directory\n",
       "exit status 1"},
      {"writer", {"kinds.NewSink"}, "*Sink{N: 3}\n"},
      {"channels, made and nil", {"kinds.Chans"}, "chan int\nnil\n"},
      {"unsafe pointer inside a result", {"kinds.Pointer"}, "Holder{Name: \"h\", P: pointer}\n"},
      {"reader and writer inside a record",
       {"kinds.Nested"},
       "Pipes{R: *Reader{s: \"x\", i: 0, prevRune: -1}, W: *Sink{N: 1}}\n"},
      // Nil maps and lists print as nil, as nil pointers do.
      {"nil results", {"kinds.Nils"}, "nil\nnil\nnil\nnil\nnil\n"},
      {"pointer cycle", {"kinds.Cycle"}, "r0=*Ring{Next: r0, V: 1}\n"},
      // A slice or map holding itself is marked as pointer cycles are, on one line and broken.
      {"slice holding itself", {"kinds.SelfList"}, "r0=[]interface{}{r0}\n"},
      {"map holding itself",
       {"kinds.SelfMap"},
       "r0=map[string]interface{}{\"a\": 1, \"self\": r0}\n"},
      {"map holding itself, broken",
       {"kinds.SelfMap"},
       "r0=map[string]interface{}{\n\t\"a\": 1,\n\t\"self\": r0,\n}\n",
       "",
       "",
       {"LINEWIDTH=10"}},
      {"held deeper",
       {"kinds.SelfDeep"},
       "r0=[]interface{}{1, []interface{}{r0}}\nmap[string][]interface{}{\"k\": r1=[]{r1}}\n"},
      {"held deeper, broken",
       {"kinds.SelfDeep"},
       "r0=[]interface{}{\n\t1,\n\t[]interface{}{\n\t\tr0,\n\t},\n}\n"
       "map[string][]interface{}{\n\t\"k\": r1=[]{r1},\n}\n",
       "",
       "",
       {"LINEWIDTH=10"}},
      {"numbers",
       {"kinds.Numbers"},
       "[]int16{-3, 4}\n[3]bool{true, false, true}\n[]float32{0.5}\n[2]complex64{1+2i, 0+0i}\n" +
           squares},
      // String runs on the value itself: one compared with a package variable, and a time in
      // the zone the environment names.
      {"String of the value itself", {"kinds.Origin"}, "the original\n"},
      {"time in the local zone",
       {"time.Unix", "1700000000", "5"},
       "2023-11-14 23:13:20.000000005 +0100 CET\n",
       "",
       "",
       {"TZ=Europe/Paris"}},
      {"pointer option record with its defaults", {"kinds.Count"}, "10 [one]\n"},
      {"records that hold each other", {"kinds.Join", "--value", "v"}, "vtrue\n"},
      {"defaults replaced",
       {"kinds.Count", "--limit", "3", "--words", "a", "--words", "b"},
       "3 [a b]\n"},
      {"record option defaults, unset text fields nil",
       {"kinds.Greeting", "ann"},
       "hello ann \"\" <nil>\n"},
      {"[]byte and interface{} options take the text",
       {"kinds.Greeting", "--word", "hi", "--data", "xy", "--any", "z", "ann"},
       "hi ann \"xy\" \"z\"\n"},
      {"interface{} and []byte parameters take the text",
       {"kinds.Describe", "a", "hi", "b", "c"},
       "string a \"hi\" [b c]\n"},
      {"method value", {"method value"}, "0\n"},
      {"usage in hints",
       {"kinds.Count", "--bogus"},
       "",
       "option not supported: --bogus\nShow help:\nquarn exec kinds.Count help\n",
       "exit status 1"},
  };
  for (const auto& c : ran) {
    Texts env = env_;
    env.insert(env.end(), c.env.begin(), c.env.end());
    auto r = run(program, c.args, env);
    EXPECT_EQ(r.error.message(), c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }

  // Defaults from tags show where defaults show.
  auto help = run(program, {"kinds.Count", "--help"}, env_);
  EXPECT_NE(help.out.find("default: 10"), std::string::npos) << help.out;

  // A default tag that does not scan is the program's fault.
  auto bad = run(program, {"kinds.BadDefault"}, env_);
  EXPECT_EQ(bad.error.message(), "exit status 2");
  EXPECT_TRUE(bad.err.starts_with("panic: quarn: default of field N of kinds.Bad: \"x\" is no int"))
      << bad.err;
}

}  // namespace
}  // namespace quarn::tools
