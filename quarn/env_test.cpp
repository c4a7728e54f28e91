#include "quarn/env.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quarn::detail::Env;
using quarn::detail::EnvEntries;
using quarn::detail::readEnv;
using quarn::detail::splitEnvValue;
using Strings = std::vector<std::string>;

TEST(Env, SplitEnvValue) {
  const std::pair<std::string, Strings> cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a:", {"a", ""}},
      {":a", {"", "a"}},
      {"::", {"", "", ""}},
      {"a:b:c", {"a", "b", "c"}},
      {"a\\:b", {"a:b"}},
      {"a\\\\:b", {"a\\", "b"}},
      {"a\\b", {"ab"}},
      {"a\\", {"a"}},
      {"\\", {""}},
      {"\\\\\\", {"\\"}},
      {"x=y:=", {"x=y", "="}},
      {"\\\xc3\xa9:\xff", {"\xc3\xa9", "\xff"}},
  };
  for (const auto& [value, texts] : cases) EXPECT_EQ(splitEnvValue(value), texts) << value;
}

TEST(Env, ReadEnv) {
  // Only the list options split their values.
  const quarn::detail::Field fields[] = {
      {.name = "list", .acceptsMultiple = true},
      {.name = "foo", .acceptsMultiple = true},
      {.name = "url"},
  };
  struct Case {
    std::string appName;
    Strings input;
    Env expected;
  };
  const Case cases[] = {
      {"my-tool",
       {"MY_TOOL_FOO_BAR=1", "my_tool_list=a:b", "MyTool_CacheDir=x=y"},
       {{{"foo-bar", {"1"}}, {"list", {"a", "b"}}, {"cache-dir", {"x=y"}}},
        {{"foo-bar", "MY_TOOL_FOO_BAR"},
         {"list", "my_tool_list"},
         {"cache-dir", "MyTool_CacheDir"}}}},
      // A control byte in the program's name is no letter to match, nor the end of a name.
      {std::string("a\x01b"),
       {std::string("A\x01B_X=1"), std::string("A_X=2"), "A_______________________"},
       {{{"x", {"1"}}}, {{"x", std::string("A\x01B_X")}}}},
      // The program name is converted too.
      {"MyTool",
       {"my-tool-name=", "MY_TOOL_LIST=\\:"},
       {{{"name", {""}}, {"list", {":"}}}, {{"name", "my-tool-name"}, {"list", "MY_TOOL_LIST"}}}},
      // A single-value option, or a name that is no option, takes the value whole.
      {"my-tool",
       {"MY_TOOL_URL=http://example.org:8080/a\\:b", "MY_TOOL_OTHER=a:b", "MY_TOOL_LIST=a::"},
       {{{"url", {"http://example.org:8080/a\\:b"}}, {"other", {"a:b"}}, {"list", {"a", "", ""}}},
        {{"url", "MY_TOOL_URL"}, {"other", "MY_TOOL_OTHER"}, {"list", "MY_TOOL_LIST"}}}},
      // Exactly the program's name, nothing after the separator, other programs, no "=".
      {"my-tool",
       {"MY_TOOL=1", "MY_TOOL_=1", "MY_TOOLX_Y=1", "MY_TOOLS_Y=1", "OTHER_FOO=1", "MY_TOOL_FOO",
        "PATH=/bin", "=MY_TOOL_FOO"},
       {}},
      // The later of two spellings wins, with its name.
      {"my-tool",
       {"my_tool_foo=first", "MY_TOOL_FOO=second:third"},
       {{{"foo", {"second", "third"}}}, {{"foo", "MY_TOOL_FOO"}}}},
      // Names are passed over by their first byte only where that decides the converted form.
      {"9lives",
       {"9LIVES_X=1", "_9LIVES_Y=2", "\u00a09lives_z=3"},
       {{{"x", {"1"}}, {"z", {"3"}}}, {{"x", "9LIVES_X"}, {"z", "\u00a09lives_z"}}}},
      {"", {"_X=1", "-y=2", "Z=3"}, {{{"x", {"1"}}, {"y", {"2"}}}, {{"x", "_X"}, {"y", "-y"}}}},
      // The name is trimmed of white space before it is converted.
      {"my-tool", {" MY_TOOL_FOO =v"}, {{{"foo", {"v"}}}, {{"foo", " MY_TOOL_FOO "}}}},
      {"my-tool",
       {"\tMY_TOOL_FOO=v", "\u2003my_tool_bar\u3000=w"},
       {{{"foo", {"v"}}, {"bar", {"w"}}},
        {{"foo", "\tMY_TOOL_FOO"}, {"bar", "\u2003my_tool_bar\u3000"}}}},
      // Names whose letters begin as the prefix's do and still name no variable of it, next to
      // casings and separators that do.
      {"my-tool",
       {"MYTOOL_A=1", "MY_TOO=2", "MY_TOOLB=3", "M=4", "=5", "", "MY_TOOL.B=6", "my-Tool-c=7",
        "myTool_d=8", "_MY__TOOL_E=9", "MY_TOOL_\u00e9=10", "MY_TOOL_F\u00e9=11"},
       {{{"b", {"6"}}, {"c", {"7"}}, {"d", {"8"}}, {"\u00e9", {"10"}}, {"f\u00e9", {"11"}}},
        {{"b", "MY_TOOL.B"},
         {"c", "my-Tool-c"},
         {"d", "myTool_d"},
         {"\u00e9", "MY_TOOL_\u00e9"},
         {"f\u00e9", "MY_TOOL_F\u00e9"}}}},
      // A prefix of digits and non-ASCII bytes, which are kept as they are.
      {"\u00e9t\u00e92",
       {"\u00c9T\u00c92_X=1", "\u00e9t\u00e9_2_y=2", "\u00e9t\u00e92_z=3", "\u00e9T\u00e92_w=4"},
       {{{"z", {"3"}}, {"w", {"4"}}}, {{"z", "\u00e9t\u00e92_z"}, {"w", "\u00e9T\u00e92_w"}}}},
  };
  for (const auto& c : cases) {
    auto env = readEnv(c.appName, c.input, fields);
    EXPECT_EQ(env.values, c.expected.values) << testing::PrintToString(c.input);
    EXPECT_EQ(env.originalNames, c.expected.originalNames) << testing::PrintToString(c.input);
    // The process's own environment is read in place, as C strings.
    std::vector<const char*> cStrings;
    for (const auto& entry : c.input) cStrings.push_back(entry.c_str());
    auto inPlace = readEnv(c.appName, EnvEntries(cStrings.data(), cStrings.size()), fields);
    EXPECT_EQ(inPlace, env) << testing::PrintToString(c.input);
    cStrings.push_back(nullptr);
    EXPECT_EQ(readEnv(c.appName, EnvEntries(cStrings.data()), fields), env)
        << testing::PrintToString(c.input);
  }
}

TEST(EnvScan, KeepsTheFrameworksVariablesBesideTheProgramsOwn) {
  struct Case {
    const char* appName;
    std::vector<std::string> input;
    std::string_view generate;
    std::size_t programEntries;
  } cases[] = {
      {"tool", {"PATH=/bin", "quarngenerate=man", "TOOL_X=1", "quarngenerate=markdown"}, "man", 1},
      {"tool", {"QUARNGENERATE=man", "quarngeneratex=1", "quarngenerate", "quarn=1"}, "", 0},
      {"tool", {"quarngenerate="}, "", 0},
      // A program whose name begins as the framework's variables do sees them among its own.
      {"quarn-x", {"quarngenerate=complete", "QUARN_X_Y=1"}, "complete", 1},
      {"tool", {}, "", 0},
  };
  for (const auto& c : cases) {
    const quarn::detail::EnvScan scan = quarn::detail::scanEnv(c.appName, c.input);
    EXPECT_EQ(scan.frameworkValue("quarngenerate"), c.generate) << testing::PrintToString(c.input);
    EXPECT_EQ(readEnv(scan, {}).values.size(), c.programEntries) << testing::PrintToString(c.input);
  }
  const char* none[] = {nullptr};
  EXPECT_TRUE(quarn::detail::scanEnv("tool", EnvEntries(none)).entries.empty());
  EXPECT_TRUE(quarn::detail::scanEnv("tool", EnvEntries(nullptr)).entries.empty());
}

}  // namespace
