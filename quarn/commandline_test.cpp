/*
 * Checks, through tables of cases, how arguments become option records and positional strings,
 * which names are read as booleans, and when the resulting records ask for help. The first table
 * fixes the boolean names by hand, so it tests the reading alone; the help table runs the whole
 * chain, feeding the computed boolean names to the reader and its records to the help check. Small
 * builders make the expected records, and comparison is by whole record, so members without
 * meaning for a value must hold their defaults too. PrintTo sits in the namespace of Option
 * because GoogleTest finds it by argument-dependent lookup.
 */
#include "quarn/commandline.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quarn::detail {

// Readable failure output for the table below.
void PrintTo(const Option& option, std::ostream* out) {
  *out << (option.shortForm ? "-" : "--") << option.name;
  // Keeps a boolean apart from a text that spells the same: --verbose prints as --verbose:true,
  // while --name true prints as --name="true".
  if (option.value.isBool) {
    *out << (option.value.boolean ? ":true" : ":false");
  } else {
    *out << "=\"" << option.value.str << '"';
  }
}

}  // namespace quarn::detail

namespace {

using namespace quarn::detail;
using Strings = std::vector<std::string>;

// The text stays empty because equality compares it even for a boolean.
Option flag(std::string name, bool b = true) { return {std::move(name), {true, b, {}}, false}; }
// The unused boolean must be false, the default that the reader leaves when it stores a text.
Option text(std::string name, std::string str) {
  return {std::move(name), {false, false, std::move(str)}, false};
}
// --h and -h give records that differ only in shortForm, so a row has to say which one it expects.
Option shortFlag(std::string name, bool b = true) {
  auto option = flag(std::move(name), b);
  option.shortForm = true;
  return option;
}
// Only the last character of a set can carry a text: -ab=c gives a flag for a and the text "c" for
// b.
Option shortText(std::string name, std::string str) {
  auto option = text(std::move(name), std::move(str));
  option.shortForm = true;
  return option;
}

// Options and positional arguments are compared as two separate lists, so a row fixes the order
// within each but not how they were interleaved.
struct ReadCase {
  Strings args;
  std::vector<Option> options;
  Strings positional;
};

// Long names and short forms share one list, and the reader looks up both kinds in it. Without "v"
// here, the false in "-abv false" would be kept as a text instead of becoming a boolean.
const Strings kBoolNames = {"verbose", "help", "v", "h"};

// A value after "=" ends the option even when empty, so in "--x-1= --x-1 y" the first record gets
// "" and y goes to the second. In "-inf=1" the "=1" stops the argument from being a number: i and
// n become flags and f takes "1".
const ReadCase kReadCases[] = {
    {{}, {}, {}},
    // Boolean options take only literals from the next argument.
    {{"--verbose", "false", "x"}, {flag("verbose", false)}, {"x"}},
    {{"--verbose", "x"}, {flag("verbose")}, {"x"}},
    {{"--verbose", "1"}, {flag("verbose")}, {}},
    {{"--verbose", "tRUE"}, {flag("verbose")}, {"tRUE"}},
    {{"--verbose", "-x"}, {flag("verbose"), shortFlag("x")}, {}},
    {{"--verbose=yes"}, {text("verbose", "yes")}, {}},
    {{"--verbose=False"}, {flag("verbose", false)}, {}},
    {{"--verbose="}, {text("verbose", "")}, {}},
    {{"--help=false"}, {flag("help", false)}, {}},
    // Text options take the next argument unless it reads as an option or "--".
    {{"--name", "-"}, {text("name", "-")}, {}},
    {{"--name", "-5"}, {text("name", "-5")}, {}},
    {{"--name", ""}, {text("name", "")}, {}},
    {{"--name", "true"}, {text("name", "true")}, {}},
    {{"--name", "--Other"}, {text("name", "--Other")}, {}},
    {{"--name", "-x"}, {flag("name"), shortFlag("x")}, {}},
    // Negative numbers are values in every form the scanner takes, also where they read as
    // short option sets; nan takes no sign, so -nan stays one.
    {{"--f-64", "-inf", "--f", "-Infinity", "--g", "-infinity"},
     {text("f-64", "-inf"), text("f", "-Infinity"), text("g", "-infinity")},
     {}},
    {{"--n", "-0x10", "--n", "-0x1p-2", "--n", "-1_000.5", "--n", "-1e-3"},
     {text("n", "-0x10"), text("n", "-0x1p-2"), text("n", "-1_000.5"), text("n", "-1e-3")},
     {}},
    {{"-inf", "-infinity", "--verbose", "-inf"}, {flag("verbose")}, {"-inf", "-infinity", "-inf"}},
    {{"--f", "-nan"}, {flag("f"), shortFlag("n"), shortFlag("a"), shortFlag("n")}, {}},
    {{"-inf=1", "-in"},
     {shortFlag("i"), shortFlag("n"), shortText("f", "1"), shortFlag("i"), shortFlag("n")},
     {}},
    {{"--name", "--other"}, {flag("name"), flag("other")}, {}},
    {{"--name", "--", "a"}, {flag("name")}, {"a"}},
    {{"--name"}, {flag("name")}, {}},
    {{"--a=b=c"}, {text("a", "b=c")}, {}},
    {{"--a="}, {text("a", "")}, {}},
    {{"--x-1=", "--x-1", "y"}, {text("x-1", ""), text("x-1", "y")}, {}},
    // Short option sets: all but the last character are flags; the last may take a value.
    {{"-abc", "next"}, {shortFlag("a"), shortFlag("b"), shortText("c", "next")}, {}},
    {{"-abc"}, {shortFlag("a"), shortFlag("b"), shortFlag("c")}, {}},
    {{"-abv", "false"}, {shortFlag("a"), shortFlag("b"), shortFlag("v", false)}, {}},
    {{"-ab=c"}, {shortFlag("a"), shortText("b", "c")}, {}},
    {{"-ab=c=d", "e"}, {shortFlag("a"), shortText("b", "c=d")}, {"e"}},
    {{"-a="}, {shortText("a", "")}, {}},
    {{"-v=0"}, {shortFlag("v", false)}, {}},
    {{"-v=yes"}, {shortText("v", "yes")}, {}},
    {{"-hv", "x"}, {shortFlag("h"), shortFlag("v")}, {"x"}},
    {{"-x", "--", "-y"}, {shortFlag("x")}, {"-y"}},
    // "--" ends the options; everything after it is positional, verbatim.
    {{"x", "--", "--y", "-z", "--"}, {}, {"x", "--y", "-z", "--"}},
    {{"--"}, {}, {}},
    // Positional: anything that is neither an option nor a short option set.
    {{"--3d", "--Name", "--max_len", "-Q", "-p8", "-", "-5", "-A", "---x", "", "--=x", "-=x"},
     {},
     {"--3d", "--Name", "--max_len", "-Q", "-p8", "-", "-5", "-A", "---x", "", "--=x", "-=x"}},
    {{"a", "--name", "b", "c", "--verbose", "d"},
     {text("name", "b"), flag("verbose")},
     {"a", "c", "d"}},
    // Letters and digits are Unicode categories, read per character.
    {{"--na\u00efve", "x"}, {text("na\u00efve", "x")}, {}},
    {{"--gr\u00f6\u00dfe=1"}, {text("gr\u00f6\u00dfe", "1")}, {}},
    {{"--x\u0663"}, {flag("x\u0663")}, {}},  // ARABIC-INDIC DIGIT THREE
    {{"--\u00c9t\u00e9", "--x\u00b2", "-\u00c9"}, {}, {"--\u00c9t\u00e9", "--x\u00b2", "-\u00c9"}},
    {{"-\u00e9a", "v"}, {shortFlag("\u00e9"), shortText("a", "v")}, {}},
    {{"-a\u00e9=1"}, {shortFlag("a"), shortText("\u00e9", "1")}, {}},
    {{"-\u03bb"}, {shortFlag("\u03bb")}, {}},
    {{"--x\xff", "-\xff", "-a\xc3"}, {}, {"--x\xff", "-\xff", "-a\xc3"}},
    {{"--x=\xff", "-a=\xc3"}, {text("x", "\xff"), shortText("a", "\xc3")}, {}},
};

TEST(CommandLine, ReadArgs) {
  for (const auto& c : kReadCases) {
    // Brackets keep argument boundaries and empty arguments visible: "--name" followed by "" shows
    // as [--name][].
    std::string joined;
    for (const auto& arg : c.args) joined += "[" + arg + "]";
    auto line = readArgs(kBoolNames, c.args);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(line.options, c.options) << joined;
    EXPECT_EQ(line.positional, c.positional) << joined;
  }
}

TEST(CommandLine, BoolOptions) {
  struct Case {
    Strings boolFields, shortForms, expected;
  };
  // Order counts, since vectors are compared. In the dry-run row the long names come first, then
  // the short forms grouped by long name, not by pair order: x for help, n and d for dry-run, and
  // last the added h.
  const Case cases[] = {
      {{}, {}, {"help", "h"}},
      {{"verbose"}, {"verbose", "v", "output", "o"}, {"verbose", "help", "v", "h"}},
      {{"help", "dry-run"},
       {"dry-run", "n", "help", "x", "dry-run", "d"},
       {"help", "dry-run", "x", "n", "d", "h"}},
      {{"verbose"}, {"verbose", "h"}, {"verbose", "help", "h"}},
      {{}, {"help", "q"}, {"help", "q", "h"}},
      // h given to a text option is still read as the boolean help short form.
      {{}, {"host", "h"}, {"help", "h"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(boolOptions(c.boolFields, c.shortForms), c.expected)
        << testing::PrintToString(c.boolFields) << " " << testing::PrintToString(c.shortForms);
  }
}

TEST(CommandLine, HasHelpOption) {
  struct Case {
    // Becomes the reader's input; the two members after it describe what the program itself
    // defines.
    Strings args;
    bool hasHelpField;
    Strings shortForms;
    bool help;
  };
  // "--help 0" consumes the 0 as false and still asks for help, whereas "--help=x" is kept as a
  // text and does not. "--h" is a long option, so it never counts as the short form.
  const Case cases[] = {
      {{}, false, {}, false},
      {{"x", "--verbose"}, false, {}, false},
      {{"--help"}, false, {}, true},
      {{"--help=false"}, false, {}, true},
      {{"--help", "0"}, false, {}, true},
      {{"--help=x"}, false, {}, false},
      {{"--help"}, true, {}, false},
      {{"-h"}, false, {}, true},
      {{"-vh"}, false, {}, true},
      {{"-h"}, true, {}, true},
      {{"-h"}, false, {"host", "h"}, false},
      {{"-h=x"}, false, {}, false},
      {{"--h"}, false, {}, false},
      {{"--", "--help"}, false, {}, false},
      {{"x", "--help", "y"}, false, {"verbose", "v"}, true},
  };
  for (const auto& c : cases) {
    // The temporary list outlives the call that reads it through a span, and the records own their
    // strings. The same short forms must go to both steps: with host given h, -h is still read as
    // a boolean, and only hasHelpOption turns it down.
    auto line = readArgs(boolOptions({}, c.shortForms), c.args);
    EXPECT_EQ(hasHelpOption(c.hasHelpField, c.shortForms, line.options), c.help)
        << testing::PrintToString(c.args) << " help field " << c.hasHelpField << " "
        << testing::PrintToString(c.shortForms);
  }
}

}  // namespace
