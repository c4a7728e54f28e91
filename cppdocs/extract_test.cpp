/*
 * Runs the extractor over the fixture sources and compares its results with hand-written
 * expectations. The scope is what varies: two named files, then the whole directory, then the
 * scope the build used. Failing sources must give an error instead of entries. The last test links
 * both ends, looking up each extracted key in the registry compiled into this binary.
 */
#include "cppdocs/extract.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "lorekeep/lorekeep.hpp"

namespace {

const std::string testdata = CPPDOCS_TESTDATA;

cppdocs::ExtractOptions fixture(std::vector<std::string> scope) {
  return {.sources = {testdata + "/documented.cpp"}, .scope = std::move(scope)};
}

TEST(Extract, EntriesOfTheFixture) {
  // The header is reached only through the include in documented.cpp. It is in the scope, while
  // outside/other.hpp is read but must leave no entry.
  auto got =
      cppdocs::extract(fixture({testdata + "/documented.cpp", testdata + "/documented.hpp"}));
  ASSERT_TRUE(got.ok()) << got.error().message();
  // A function without a comment has empty text, hence "\nfunc(x)" for app.Plain. app.Open joins
  // the header's text with the names from the definition, because the header leaves its parameters
  // unnamed.
  const std::map<std::string, std::string> want = {
      {"app.Open", "Opens a door; the definition names the parameters.\n\nfunc(door, key)"},
      {"app.Server", "Options of a server.\n"},
      {"app.Server.Host", "Host to listen on.\n"},
      {"app.Server.Port", ""},
      {"app.Greet", "Greets\nsomeone.\n\nfunc(times, name)"},
      {"app.List",
       "Lists what it finds.\n\n    indented text stays indented\n\nafter two empty "
       "lines.\n\nfunc(all)"},
      {"app.Count",
       "Counts \"quoted\" things, \\ and tabs\ttoo.\n\nSecond paragraph.\n\nfunc(what)"},
      {"app.Plain", "\nfunc(x)"},
      {"app.Separated", "\nfunc(x)"},
      {"app.Undocumented", "\nfunc(a, b)"},
      {"app.Unnamed", "An unnamed parameter gives no names at all.\n\nfunc()"},
      {"app.Twice", "The first overload is documented.\n\nfunc(a)"},
      {"app.Common", "Bases are documented under their own names.\n"},
      {"app.Common.Verbose", "Talks more.\n"},
      {"app.Options", "The options of Greet.\n"},
      {"app.Options.Times", "How often.\n"},
      {"app.Options.Server", ""},
      {"app.Options.Apply", "Applies the options.\n\nfunc(level)"},
      {"app/Options.Make", "Makes the default options.\n\nfunc(preset)"},
      {"app/Options.Inner", "A record inside a record.\n"},
      {"app/Options.Inner.Depth", "Deep.\n"},
      {"app.Hidden", "Hidden, but still named without the anonymous namespace.\n\nfunc(h)"},
      {QUARN_MODULE_PATH "/tools.Run", "Runs in the framework's module.\n\nfunc(code)"},
      {"main.Top", "At the top.\n\nfunc(t)"},
      {"main.cfun", "Declared with C linkage.\n\nfunc(c)"},
  };
  // This pass finds missing keys and wrong values, the next one extra keys. Neither stops at the
  // first failure.
  for (const auto& [key, value] : want) {
    auto it = got->entries.find(key);
    if (it == got->entries.end()) {
      ADD_FAILURE() << "missing " << key;
    } else {
      EXPECT_EQ(it->second, value) << key;
    }
  }
  for (const auto& [key, value] : got->entries) {
    EXPECT_TRUE(want.contains(key)) << "unexpected " << key << ": " << value;
  }
  const auto& inputs = got->inputs;
  // Inputs go beyond the scope, so other.hpp counts too. Matching by suffix leaves the spelling of
  // the directory open.
  for (const char* file : {"/documented.cpp", "/documented.hpp", "/outside/other.hpp"}) {
    EXPECT_TRUE(std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) {
      return in.ends_with(file);
    })) << file;
  }
}

TEST(Extract, DirectoriesInTheScope) {
  auto got = cppdocs::extract(fixture({testdata}));
  ASSERT_TRUE(got.ok()) << got.error().message();
  // Indexing inserts an empty string for an absent key, so a missing entry shows up as a mismatch.
  EXPECT_EQ(got->entries["outside.Elsewhere"], "Not in the scope.\n\nfunc(a)");
  EXPECT_TRUE(got->entries.contains("app.Server.Host"));
}

TEST(Extract, SourcesThatDoNotParse) {
  auto broken = cppdocs::extract({.sources = {testdata + "/broken.cpp"}, .scope = {testdata}});
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message(),
            testdata + "/broken.cpp:5:14: error: expected ';' at end of declaration list");

  auto missing = cppdocs::extract({.sources = {testdata + "/missing.cpp"}});
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message().find(testdata + "/missing.cpp"), std::string::npos)
      << missing.error().message();
}

// The build registers what it generated from the fixture (CMakeLists.txt: quarn_add_docs), so
// the literals compile back to the very values extracted here.
TEST(Extract, RegisteredByTheBuild) {
  auto got = cppdocs::extract(fixture({std::string(CPPDOCS_SCOPE)}));
  ASSERT_TRUE(got.ok()) << got.error().message();
  // With no entries the loop below would pass without checking anything.
  ASSERT_FALSE(got->entries.empty());
  for (const auto& [key, value] : got->entries) {
    // The parameter line is not part of the documentation.
    std::size_t lastLine = value.rfind('\n');
    // For "\nfunc(x)" the last line end is at 0, so the expected documentation is empty. "Deep.\n"
    // has nothing after its line end and is compared whole.
    bool function = lastLine != std::string::npos && value.compare(lastLine + 1, 5, "func(") == 0;
    EXPECT_EQ(lorekeep::Docs(key), function ? value.substr(0, lastLine) : value) << key;
  }
}

}  // namespace
