/*
 * Checks the conversions against a table of inputs and expected kebab forms that two tests share.
 * One converts each input, the other converts each expected form again, so a new row is tested for
 * stability too. The snake form has a short table of its own.
 */
#include "quarn/casing.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using quarn::detail::kebabCase;
using quarn::detail::snakeCase;

struct Case {
  std::string_view input;
  std::string_view kebab;
};

// In IDs the D follows a capital and precedes a small letter, so it opens a new word and gives
// i-ds. The literals with \xff are split because the hex escape would otherwise take the next
// letter as another digit.
constexpr Case kCases[] = {
    {"NoCache", "no-cache"},
    {"CacheDir", "cache-dir"},
    {"JSONData", "json-data"},
    {"XMLReader", "xml-reader"},
    {"userID", "user-id"},
    {"ID", "id"},
    {"IDs", "i-ds"},
    {"ABCd", "ab-cd"},
    {"IPv6Addr", "i-pv-6-addr"},
    {"Port8080", "port-8080"},
    {"V2", "v-2"},
    {"a1b", "a-1-b"},
    {"TLS13Config", "tls-13-config"},
    {"my_tool", "my-tool"},
    {"MyTool", "my-tool"},
    {"Foo.Bar", "foo-bar"},
    {"foo bar", "foo-bar"},
    {"x__y", "x--y"},
    {"_x", "-x"},
    {"x-", "x-"},
    {"QUARN_NO_CACHE", "quarn-no-cache"},
    {"  Name  ", "name"},
    {"", ""},
    {"aB", "a-b"},
    {"a..b", "a--b"},
    // Unicode white space is trimmed, inner blanks are separators.
    {"\t\n\v\f\r Name \u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000", "name"},
    {"\u00a0", ""},
    {" a b ", "a-b"},
    // Only ASCII is special: other bytes are copied, non-ASCII capitals are not lowered.
    {"\u00dcber", "\u00dcber"},
    {"a\u00c4b", "a\u00c4b"},
    {"x\u00a0y", "x\u00a0y"},
    {"\u200bName", "\u200bname"},  // ZERO WIDTH SPACE is not white space
    {"\xff"
     "A",
     "\xff"
     "a"},
    {"a+B", "a+b"},
};

TEST(Casing, KebabCase) {
  for (const auto& c : kCases) EXPECT_EQ(kebabCase(c.input), c.kebab) << "input: " << c.input;
}

TEST(Casing, ConvertingAgainChangesNothing) {
  for (const auto& c : kCases) {
    EXPECT_EQ(kebabCase(c.kebab), c.kebab) << "input: " << c.input;
  }
}

TEST(Casing, SnakeCaseUsesUnderscores) {
  // The last two rows already contain delimiters: a hyphen is replaced one for one, and an
  // underscore stays.
  constexpr std::pair<std::string_view, std::string_view> cases[] = {
      {"NoCache", "no_cache"},     {"my-tool", "my_tool"}, {"JSONData", "json_data"},
      {"IPv6Addr", "i_pv_6_addr"}, {"x--y", "x__y"},       {"no_cache", "no_cache"},
  };
  for (const auto& [input, snake] : cases) EXPECT_EQ(snakeCase(input), snake) << input;
}

}  // namespace
