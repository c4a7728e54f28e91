/*
 * Tests the package locator against two sources of truth: a scratch tree written to the temp
 * directory, and the installed toolchain as the go command lists it. The fixture builds the tree
 * and a LocateContext for each test; table cases then call Locate with an import path and a
 * starting directory, both relative to the tree's root, and compare the package or the exact error
 * text. ImportDir and GopathWorkspaces are also called directly. The comparison with the real
 * toolchain runs only where go is installed and is skipped elsewhere.
 */
#include "gosource/locate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gosource {
namespace {

namespace fs = std::filesystem;

// A scratch tree: a toolchain root, a module cache and a module that requires two modules.
class LocateTest : public ::testing::Test {
 protected:
  // Writes the whole tree anew for each test, so a test may add files or change ctx_ without
  // touching the others.
  void SetUp() override {
    // The test's own name is part of the path, which keeps tests of this fixture apart when they
    // run side by side with one seed.
    root_ = fs::temp_directory_path() /
            ("locate_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left a tree of the same name, whose extra files
    // would change what gets selected.
    fs::remove_all(root_);
    // The pairs are chosen to clash: idna is vendored twice, so the starting directory decides
    // which copy is found, and example.com/dep is a prefix of example.com/dep/deeper, so the
    // longer module path has to win. "!upper" is how the module cache spells "Upper", keeping
    // paths distinct on file systems that ignore case.
    const std::pair<std::string_view, std::string_view> files[] = {
        {"goroot/src/fmt/print.go", "package fmt\n"},
        {"goroot/src/fmt/print_test.go", "package fmt\n"},
        {"goroot/src/net/http/server.go", "package http\n"},
        {"goroot/src/vendor/golang.org/x/net/idna/idna.go", "package idna\n"},
        {"goroot/src/cmd/go/main.go", "package main\n"},
        {"goroot/src/cmd/vendor/golang.org/x/mod/modfile/read.go", "package modfile\n"},
        {"goroot/src/cmd/vendor/golang.org/x/net/idna/idna.go", "package idna\n"},
        {"goroot/src/onlytests/x_test.go", "package onlytests\n"},
        {"cache/example.com/!upper/lib@v1.0.0/go.mod", "module example.com/Upper/lib\n"},
        {"cache/example.com/!upper/lib@v1.0.0/sub/sub.go", "package sub\n"},
        {"cache/example.com/dep@v0.1.0/dep.go", "package dep // import \"example.com/dep\"\n"},
        {"cache/example.com/dep/deeper@v0.2.0/d.go", "package deeper\n"},
        {"mod/go.mod",
         "module example.com/app\n\nrequire (\n\texample.com/Upper/lib v1.0.0\n"
         "\texample.com/dep v0.1.0\n\texample.com/dep/deeper v0.2.0\n)\n"},
        {"mod/app.go", "package app\n"},
        {"mod/inner/b.go", "package inner\n"},
        {"mod/inner/a.go", "package inner\n"},
        {"mod/inner/c_windows.go", "package inner\n"},
        {"mod/mixed/a.go", "package a\n"},
        {"mod/mixed/b.go", "package b\n"},
        {"mod/comments/a.go", "package c // import \"x/a\"\n"},
        {"mod/comments/b.go", "package c // import \"x/b\"\n"},
        {"mod/docs/doc.go", "package documentation\n"},
        {"mod/docs/real.go", "package docs\n"},
    };
    for (const auto& [name, content] : files) {
      fs::path path = root_ / name;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << content;
    }
    // The platform is fixed rather than taken from the host, so c_windows.go is left out wherever
    // the test runs.
    ctx_.build.goos = "linux";
    ctx_.build.goarch = "amd64";
    ctx_.goroot = (root_ / "goroot").string();
    ctx_.modCache = (root_ / "cache").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // The absolute path of a name given relative to the scratch root, such as "mod/inner".
  std::string at(std::string_view rel) const { return (root_ / rel).string(); }

  fs::path root_;
  // Its gopath stays empty, so a path that is neither standard nor in a module has nowhere left to
  // be found.
  LocateContext ctx_;
};

// Each row gives the import path, the directory to resolve from, and the expected directory,
// package name and files. example.com/app/docs expects only real.go: doc.go there declares package
// documentation and is passed over instead of counting as a conflicting name.
TEST_F(LocateTest, Resolves) {
  struct Case {
    std::string_view importPath, from, dir, name, files;
  } cases[] = {
      {"fmt", "mod", "goroot/src/fmt", "fmt", "print.go"},
      {"fmt", "goroot/src", "goroot/src/fmt", "fmt", "print.go"},
      {"net/http", "goroot/src/cmd", "goroot/src/net/http", "http", "server.go"},
      {"cmd/go", "goroot/src/cmd", "goroot/src/cmd/go", "main", "main.go"},
      {"golang.org/x/net/idna", "goroot/src", "goroot/src/vendor/golang.org/x/net/idna", "idna",
       "idna.go"},
      {"golang.org/x/net/idna", "goroot/src/cmd", "goroot/src/cmd/vendor/golang.org/x/net/idna",
       "idna", "idna.go"},
      {"golang.org/x/mod/modfile", "goroot/src/cmd",
       "goroot/src/cmd/vendor/golang.org/x/mod/modfile", "modfile", "read.go"},
      {"example.com/app", "mod", "mod", "app", "app.go"},
      {"example.com/app/inner", "mod", "mod/inner", "inner", "a.go b.go"},
      {"example.com/app/inner", "mod/inner", "mod/inner", "inner", "a.go b.go"},
      {"example.com/app/docs", "mod", "mod/docs", "docs", "real.go"},
      {"example.com/Upper/lib/sub", "mod", "cache/example.com/!upper/lib@v1.0.0/sub", "sub",
       "sub.go"},
      {"example.com/dep", "mod", "cache/example.com/dep@v0.1.0", "dep", "dep.go"},
      {"example.com/dep/deeper", "mod", "cache/example.com/dep/deeper@v0.2.0", "deeper", "d.go"},
  };
  for (const Case& c : cases) {
    auto pkg = Locate(ctx_, c.importPath, at(c.from));
    // The assertion must stop the test here, as the lines below dereference pkg.
    ASSERT_TRUE(pkg.ok()) << c.importPath << " from " << c.from << ": " << pkg.error().message();
    std::string files;
    // Joins the names with single spaces, so a.go and b.go compare as "a.go b.go" and the order is
    // checked too.
    for (const std::string& f : pkg->files) files += (files.empty() ? "" : " ") + f;
    EXPECT_EQ(pkg->dir, at(c.dir)) << c.importPath;
    EXPECT_EQ(pkg->name, c.name) << c.importPath;
    EXPECT_EQ(pkg->importPath, c.importPath);
    EXPECT_EQ(files, c.files) << c.importPath;
  }
  EXPECT_EQ(Locate(ctx_, "example.com/dep", at("mod"))->importComment, "example.com/dep");
}

// The messages are compared whole. An '@' in them stands for the scratch root with a trailing
// slash, which is known only at run time.
TEST_F(LocateTest, Fails) {
  struct Case {
    std::string_view importPath, from, message;
  } cases[] = {
      {"nothere", "mod", "cannot find package \"nothere\" from @mod"},
      {"golang.org/x/net/idna", "mod", "cannot find package \"golang.org/x/net/idna\" from @mod"},
      {"example.com/other", "mod", "cannot find package \"example.com/other\" from @mod"},
      {"onlytests", "mod", "no buildable Go source files in @goroot/src/onlytests"},
      {"example.com/app/mixed", "mod", "found packages a (a.go) and b (b.go) in @mod/mixed"},
      {"example.com/app/comments", "mod",
       "found import comments \"x/a\" (a.go) and \"x/b\" (b.go) in @mod/comments"},
      // A source file that is an endless stream ends at a bound, not at memory's end.
      {"example.com/app/zero", "mod", "read @mod/zero/zero.go: larger than 256 MiB"},
  };
  // These are made here rather than in SetUp because the table there can only describe regular
  // files.
  fs::create_directories(at("mod/zero"));
  fs::create_symlink("/dev/zero", at("mod/zero/zero.go"));
  for (const Case& c : cases) {
    auto pkg = Locate(ctx_, c.importPath, at(c.from));
    ASSERT_FALSE(pkg.ok()) << c.importPath;
    std::string want(c.message);
    // Puts the real root in place of each '@': "@mod/mixed" becomes the root followed by
    // "/mod/mixed".
    for (size_t at = want.find('@'); at != std::string::npos; at = want.find('@')) {
      want.replace(at, 1, root_.string() + "/");
    }
    EXPECT_EQ(pkg.error().message(), want) << c.importPath;
  }
  // Without a toolchain root there are no standard packages, so "fmt", which Resolves finds from
  // the same directory, must now fail. This comes after the table because the onlytests row needs
  // the root.
  ctx_.goroot.clear();
  EXPECT_FALSE(Locate(ctx_, "fmt", at("mod")).ok());
}

// The located package carries the selected files' contents, so parsing reads nothing again;
// directory entries that are no files (a directory or a link to one or to nothing) are skipped.
TEST_F(LocateTest, KeepsTheContentsOfSelectedFiles) {
  fs::create_directories(at("mod/entries/dir.go"));
  fs::create_directory_symlink(at("mod/inner"), at("mod/entries/linkdir.go"));
  // The target missing.go is never created, which leaves the link dangling.
  fs::create_symlink(at("mod/entries/missing.go"), at("mod/entries/dangling.go"));
  fs::create_symlink(at("mod/inner/a.go"), at("mod/entries/linked.go"));
  std::ofstream(at("mod/entries/own.go")) << "package inner\n\n// Own.\nvar Own = 1\n";
  std::ofstream(at("mod/entries/own_windows.go")) << "package inner\n";

  auto pkg = ImportDir(ctx_.build, at("mod/entries"), "example.com/app/entries");
  ASSERT_TRUE(pkg.ok()) << pkg.error().message();
  // A link to a regular file counts as a file and is listed under the link's own name, linked.go,
  // not its target's a.go. own_windows.go is dropped by its name's suffix, since goos is linux.
  EXPECT_EQ(pkg->files, (std::vector<std::string>{"linked.go", "own.go"}));
  EXPECT_EQ(pkg->sources, (std::vector<std::string>{"package inner\n",
                                                    "package inner\n\n// Own.\nvar Own = 1\n"}));
}

// Runs `command` and returns its standard output; empty when it cannot run.
std::string output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // The count that fread returns sets how much is appended, so a short last block adds no stale
    // bytes; zero means end of output or an error and ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The files the go command builds for every package of the installed toolchain are exactly the
// files selected here.
TEST(GopathTest, WorkspacesAsTheDefaultBuildConfigurationTakesThem) {
  using List = std::vector<std::string>;
  EXPECT_EQ(GopathWorkspaces("", "/home/u", "/usr/lib/go"), List{"/home/u/go"});
  // The fallback $HOME/go is the toolchain root here, even though the root is written with a
  // trailing slash, so no workspace remains.
  EXPECT_EQ(GopathWorkspaces("", "/home/u", "/home/u/go/"), List{});
  EXPECT_EQ(GopathWorkspaces("", "", "/usr/lib/go"), List{});
  // Of the five entries the empty one, "~/b" and the toolchain root fall away, and the other two
  // keep their order.
  EXPECT_EQ(GopathWorkspaces("/a::~/b:/usr/lib/go:/c", "/home/u", "/usr/lib/go"),
            (List{"/a", "/c"}));
}

TEST(LocateGoTest, SelectsWhatTheGoCommandBuilds) {
  std::string goroot = output("go env GOROOT 2>/dev/null");
  if (goroot.empty()) GTEST_SKIP() << "go is not installed";
  // Drops the newline that ends the command's output; the check above ensures there is a character
  // to drop.
  goroot.pop_back();
  // Running from / with GOFLAGS emptied keeps a surrounding module and the user's flags from
  // changing the listing. Each line holds the directory, the package name, then the Go files and
  // the cgo files, separated by spaces.
  std::istringstream listing(
      output("cd / && GOFLAGS= go list -e -f '{{.Dir}} {{.Name}} {{join .GoFiles \" \"}} "
             "{{join .CgoFiles \" \"}}' std cmd 2>/dev/null"));
  BuildContext build = HostBuildContext(goroot);
  int packages = 0;
  for (std::string line; std::getline(listing, line);) {
    std::istringstream words(line);
    std::string dir, name;
    words >> dir >> name;
    std::vector<std::string> want;
    for (std::string file; words >> file;) want.push_back(file);
    // The two file lists are sorted separately by the go command, while ImportDir returns one
    // sorted list.
    std::sort(want.begin(), want.end());
    auto pkg = ImportDir(build, dir, "");
    if (want.empty()) {  // a directory of tests only
      EXPECT_FALSE(pkg.ok()) << dir;
      continue;
    }
    ASSERT_TRUE(pkg.ok()) << dir << ": " << pkg.error().message();
    EXPECT_EQ(pkg->files, want) << dir;
    EXPECT_EQ(pkg->name, name) << dir;
    ++packages;
  }
  // Without this bound an empty listing would let the test pass having compared nothing.
  EXPECT_GT(packages, 100);
}

}  // namespace
}  // namespace gosource
