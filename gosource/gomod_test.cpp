/*
 * Checks the go.mod parser and the path helpers that go with it against tables of inputs and exact
 * results. Successful parses are flattened to one line of text, so a single comparison covers the
 * module, the Go version, the requirements and the replacements. Failures are compared by their
 * whole message, file name and line number included. The last test passes a parsed file on to the
 * directory lookup, so it depends on both the parser and the lookup.
 */
#include "gosource/gomod.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace gosource {
namespace {

// Requirements come before replacements, each in the order the parser stored them, so a changed
// order fails the comparison too. A missing Go version leaves "go=" with nothing after it.
std::string describe(const ModFile& f) {
  std::string out = "module=" + f.module + " go=" + f.go;
  for (const Requirement& r : f.require) {
    out += " " + r.path + "@" + r.version + (r.indirect ? "(indirect)" : "");
  }
  for (const Replacement& r : f.replace) {
    out += " " + ModuleKey(r.oldPath, r.oldVersion) + "=>" + ModuleKey(r.newPath, r.newVersion);
  }
  return out;
}

// The comment after a requirement matters here: "// indirect" and "// indirect; needed by a" both
// mark it as indirect, while "// not indirect" does not.
TEST(GoModTest, Parses) {
  struct Case {
    std::string_view name, text, want;
  } cases[] = {
      {"minimal", "module example.com/m\n", "module=example.com/m go="},
      {"quoted module and no trailing newline", "module \"example.com/q\"",
       "module=example.com/q go="},
      {"single and block requires",
       "// leading comment\nmodule example.com/m\n\ngo 1.19\n\nrequire golang.org/x/text v0.3.7\n"
       "require (\n\texample.com/a v1.2.3 // indirect\n\texample.com/b "
       "v0.0.0-20220101000000-abcdef123456\n"
       "\texample.com/c v2.0.0+incompatible // indirect; needed by a\n)\n",
       "module=example.com/m go=1.19 golang.org/x/text@v0.3.7 example.com/a@v1.2.3(indirect) "
       "example.com/b@v0.0.0-20220101000000-abcdef123456 "
       "example.com/c@v2.0.0+incompatible(indirect)"},
      {"other directives skipped",
       "module m\ngo 1.21.3\ntoolchain go1.21.3\ngodebug panicnil=1\nexclude x.org/y v1.0.0\n"
       "replace x.org/y => ../y\nreplace (\n\tx.org/z v1.0.0 => x.org/w v1.1.0\n)\n"
       "retract [v1.0.0, v1.0.5] // broken\nretract v0.9.0\nrequire x.org/y v1.0.1 // not "
       "indirect\n",
       "module=m go=1.21.3 x.org/y@v1.0.1 x.org/y=>../y x.org/z@v1.0.0=>x.org/w@v1.1.0"},
      {"quoted replacement paths", "module m\nreplace \"x.org/q\" => \"../dir with blank\"\n",
       "module=m go= x.org/q=>../dir with blank"},
      {"empty block", "module m\nrequire ()\nrequire (\n)\n", "module=m go="},
      {"no module statement", "go 1.18\n", "module= go=1.18"},
      {"carriage returns", "module m\r\ngo 1.20\r\n", "module=m go=1.20"},
  };
  for (const Case& c : cases) {
    auto f = ParseGoMod("go.mod", c.text);
    // The assertion ends the test before a failed result is dereferenced below.
    ASSERT_TRUE(f.ok()) << c.name << ": " << f.error().message();
    EXPECT_EQ(describe(*f), c.want) << c.name;
  }
}

TEST(GoModTest, RejectsInvalidSyntaxWithLine) {
  struct Case {
    std::string_view text, message;
  } cases[] = {
      {"module m\nfrobnicate x\n", "dir/go.mod:2: unknown directive: frobnicate"},
      {"module\n", "dir/go.mod:1: usage: module module/path"},
      {"module a\nmodule b\n", "dir/go.mod:2: repeated module statement"},
      {"module m\n\ngo 1\n", "dir/go.mod:3: invalid go version '1': must match format 1.23"},
      {"module m\ngo 1.19\ngo 1.20\n", "dir/go.mod:3: repeated go statement"},
      {"module m\nrequire x.org/y\n", "dir/go.mod:2: usage: require module/path v1.2.3"},
      {"module m\nrequire x.org/y v1.2\n",
       "dir/go.mod:2: require x.org/y: invalid module version \"v1.2\": must be of the form "
       "v1.2.3"},
      {"module m\nrequire (\n\tx.org/y v01.2.3\n)\n",
       "dir/go.mod:3: require x.org/y: invalid module version \"v01.2.3\": must be of the form "
       "v1.2.3"},
      {"module m\nrequire (\n\tx.org/y v1.2.3\n", "dir/go.mod:4: unexpected EOF in block"},
      {"module m\nreplace x.org/y ../y\n",
       "dir/go.mod:2: usage: replace module/path [v1.2.3] => other/module v1.4"},
      {"module m\nreplace x.org/y => x.org/z\n",
       "dir/go.mod:2: replacement module without version must be directory path (rooted or "
       "starting with ./ or ../)"},
      {"module m /* c */\n", "dir/go.mod:1: mod files must use // comments, not /* */ comments"},
      {"module \"m\n", "dir/go.mod:1: unterminated quoted string"},
      {"module m\n)\n", "dir/go.mod:2: unexpected )"},
      {"module m\x01\n", "dir/go.mod:1: unexpected input character"},
  };
  for (const Case& c : cases) {
    auto f = ParseGoMod("dir/go.mod", c.text);
    ASSERT_FALSE(f.ok()) << c.text;
    EXPECT_EQ(f.error().message(), c.message) << c.text;
  }
}

// Upper-case letters are written as '!' and the lower-case letter, in the path and in the version
// alike: BurntSushi becomes !burnt!sushi and RC1 becomes !r!c1. A '!' in the path itself would be
// ambiguous, hence the error.
TEST(GoModTest, ModuleKeysAndCacheDirs) {
  EXPECT_EQ(ModuleKey("example.com/m", ""), "example.com/m");
  EXPECT_EQ(ModuleKey("example.com/m", "v1.0.0"), "example.com/m@v1.0.0");
  auto dir = ModuleCacheDir("github.com/BurntSushi/toml", "v1.2.0-RC1");
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(*dir, "github.com/!burnt!sushi/toml@v1.2.0-!r!c1");
  auto bad = ModuleCacheDir("example.com/a!b", "v1.0.0");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "malformed module path \"example.com/a!b\": invalid char '!'");
}

// Each requirement takes a different route: no replacement, a relative directory resolved against
// /work/m, an absolute directory that gets normalised, a replacement for exactly the required
// version next to a general one, and a replacement for another version, which must be ignored.
TEST(GoModTest, RequiredModuleDirsFollowReplacements) {
  auto file = ParseGoMod("go.mod",
                         "module m\n"
                         "require (\n\tx.org/Plain v1.0.0\n\tx.org/dir v1.0.0\n\tx.org/abs v1.0.0\n"
                         "\tx.org/pinned v1.2.0\n\tx.org/other v1.3.0\n\tx.org/bad!name v1.0.0\n)\n"
                         "replace x.org/dir => ../dir\n"
                         "replace x.org/abs => /srv/./abs/\n"
                         "replace x.org/pinned => ./everyversion\n"
                         "replace x.org/pinned v1.2.0 => x.org/Fork v1.2.1\n"
                         "replace x.org/other v1.0.0 => ./notthisversion\n");
  ASSERT_TRUE(file.ok()) << file.error().message();
  struct Case {
    std::string_view path, dir;
  } cases[] = {
      {"x.org/Plain", "/cache/x.org/!plain@v1.0.0"},
      {"x.org/dir", "/work/dir"},
      {"x.org/abs", "/srv/abs"},
      {"x.org/pinned", "/cache/x.org/!fork@v1.2.1"},  // the version's replacement wins
      {"x.org/other", "/cache/x.org/other@v1.3.0"},
  };
  for (const Case& c : cases) {
    auto req = std::find_if(file->require.begin(), file->require.end(),
                            [&](const Requirement& r) { return r.path == c.path; });
    // Stops before the end iterator would be dereferenced.
    ASSERT_NE(req, file->require.end()) << c.path;
    auto dir = RequiredModuleDir(*file, "/work/m", "/cache", *req);
    ASSERT_TRUE(dir.ok()) << c.path;
    EXPECT_EQ(*dir, c.dir) << c.path;
  }
  // The name with '!' must stay last in the require block, because back() picks it. It has no
  // replacement, so its cache directory has to be derived from the malformed path, and that fails.
  EXPECT_FALSE(RequiredModuleDir(*file, "/work/m", "/cache", file->require.back()).ok());
}

}  // namespace
}  // namespace gosource
