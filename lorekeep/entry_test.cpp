/*
 * Tables of inputs and expected results pin down the entry format: which lines count as a
 * parameter line, where a value is split, and which names come out. The three tests build on each
 * other as the functions do, so a change to the accepted line shape tends to show up in all of
 * them.
 */
#include "lorekeep/internal/entry.hpp"

#include <gtest/gtest.h>

namespace {

using lorekeep::internal::functionParams;
using lorekeep::internal::isParameterLine;
using lorekeep::internal::splitDocs;

TEST(LorekeepEntry, ParameterLineShape) {
  struct Case {
    std::string_view line;
    bool want;
  };
  // The accepted shape is exact: names are joined by one comma and one blank, and nothing may
  // stand before "func(" or after the closing parenthesis.
  const Case cases[] = {
      {"func()", true},          {"func(a)", true},    {"func(o, function, args)", true},
      {"func(_x9, Y_)", true},   {"func(a,b)", false},  // blank missing after the comma
      {"func(a,  b)", false},                           // blank doubled
      {"func(a, )", false},                             // empty name
      {"func(9a)", false},                              // name starting with a digit
      {"func(\xc3\xa4)", false},                        // non-ASCII name
      {"func(a) ", false},                              // text after the parenthesis
      {" func(a)", false},       {"func(a", false},    {"func", false},
      {"Func()", false},         {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isParameterLine(c.line), c.want) << c.line;
}

TEST(LorekeepEntry, SplitsDocumentationFromTheParameterLine) {
  struct Case {
    std::string_view value, docs, paramLine;
  };
  // A last line that misses the shape stays in the docs whole, as "func(a,b)" does, and a
  // well-formed line followed by more text is no parameter line either.
  const Case cases[] = {
      {"", "", ""},
      {"\nfunc()", "", "func()"},
      {"func(a, b)", "", "func(a, b)"},
      {"\nfunc(o, function, args)", "", "func(o, function, args)"},
      {"Adds numbers.\n\nfunc(a, b)", "Adds numbers.\n", "func(a, b)"},
      {"Adds numbers.\n", "Adds numbers.\n", ""},
      {"Text.\nfunc(a,b)", "Text.\nfunc(a,b)", ""},
      {"func(a, b)\nmore", "func(a, b)\nmore", ""},
  };
  for (const auto& c : cases) {
    auto split = splitDocs(c.value);
    EXPECT_EQ(split.docs, c.docs) << c.value;
    EXPECT_EQ(split.paramLine, c.paramLine) << c.value;
  }
}

TEST(LorekeepEntry, ParameterNames) {
  struct Case {
    std::string_view value;
    std::vector<std::string> want;
  };
  // No parameter line and an empty parameter list give the same result, no names.
  const Case cases[] = {
      {"", {}},
      {"\nfunc()", {}},
      {"\nfunc(a)", {"a"}},
      {"\nfunc(out, packageName, gopaths)", {"out", "packageName", "gopaths"}},
      {"Doc.\nfunc(o, function, args)", {"o", "function", "args"}},
      {"\nfunc(a,b)", {}},
      {"Doc only.\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(functionParams(c.value), c.want) << c.value;
}

}  // namespace
