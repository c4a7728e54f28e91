/*
 * Exercises the completion code in process, with no shell started. A small reflected application
 * and a hand-built command tree stand in for a real program, and one command carries a completer
 * that reports the request it received. The first test passes tables of typed words through the
 * model walk and compares the values and flags that come back. The other two write into string
 * streams, checking the line protocol's text and then how a program name is quoted in the
 * generated scripts.
 */
#include "quarn/help/complete.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "quarn/driver.hpp"

namespace app {

enum class Level { Low, High, VeryHigh };
BOOST_DESCRIBE_ENUM(Level, Low, High, VeryHigh)

struct Opts {
  bool Force = false;
  // The type is qualified because the member takes over the name Level inside the struct.
  app::Level Level = Level::Low;
  std::vector<std::string> Tag;
  int Count = 0;
  std::string Out;
};
// The empty parentheses say there are no base classes. A field missing from this list is invisible
// to reflection, so a new option has to be added here too.
BOOST_DESCRIBE_STRUCT(Opts, (), (Force, Level, Tag, Count, Out))

void Set(Opts, Level, std::string) {}
void List(Opts) {}
void Pick(quarn::Variadic<std::string>) {}

}  // namespace app

namespace {

using quarn::Candidate;
using quarn::Completion;
using quarn::CompletionRequest;

// Echoes what it was asked, so the cases see the request.
Completion echo(const CompletionRequest& r) {
  // Reaches the catch in addPositional, which must turn the exception into an empty completion.
  if (r.word == "throw") throw std::runtime_error("no");
  std::string text = r.word + "|";
  for (const auto& p : r.positional) text += p + ",";
  text += "|";
  for (const auto& [name, value] : r.options) text += name + "=" + value + ",";
  // The second value begins with the word, so it passes the prefix filter and is dropped for its
  // newline alone.
  return Completion{{{text, "what was asked"}, {r.word + "\nsecond line", ""}}, false, true};
}

quarn::Cmd tree() {
  using namespace quarn;
  // The short forms are listed in pairs, long name first: f stands for force and l for level.
  Cmd root = Command("app",  //
                     ShortForms(Command("set", &app::Set), {"force", "f", "level", "l"}),
                     Command("list", &app::List), CompleteWith(Command("pick", &app::Pick), echo));
  root = detail::insertHelp(std::move(root));
  root.name = "app";
  return root;
}

struct Case {
  const char* what;
  // Words after the program's name; the last is the one under the cursor, so a trailing "" means
  // the cursor follows a blank.
  std::vector<std::string> words;
  std::vector<std::string> values;
  bool files = false;
  bool noSpace = false;
};

TEST(Complete, FromTheModel) {
  // In "set -fl" followed by an empty word, the probe is read as the value of l, so the positional
  // count does not grow and the choices of level are offered. For pick, -h is reported as
  // help=true, the "--" is not passed on, and x stays the word rather than a positional.
  const Case cases[] = {
      {"no words at all", {}, {"set", "list", "pick", "help"}},
      {"a command prefix", {"l"}, {"list"}},
      {"no such command, no default: nothing", {"nope", ""}, {}},
      {"enumeration positional", {"set", ""}, {"low", "high", "very-high"}},
      {"enumeration positional prefix", {"set", "v"}, {"very-high"}},
      {"a text positional: files", {"set", "low", ""}, {}, true},
      {"past the last positional: nothing", {"set", "low", "x", ""}, {}},
      {"value of a short form", {"set", "-l", "h"}, {"high"}},
      {"the last of a short set takes the value", {"set", "-fl", ""}, {"low", "high", "very-high"}},
      {"a boolean takes no value: the next word is positional",
       {"set", "--force", ""},
       {"low", "high", "very-high"}},
      {"an integer value: nothing", {"set", "--count", ""}, {}},
      {"a text value: files", {"set", "--out", ""}, {}, true},
      {"the config option and its files", {"set", "--con"}, {"--config"}},
      {"config value", {"set", "--config", "x"}, {}, true},
      {"short forms alone after one dash and a letter", {"set", "-f"}, {"-f"}},
      {"--version at the root", {"--ver"}, {"--version"}},
      {"--version nowhere else", {"set", "--ver"}, {}},
      {"given options are not offered again, lists are",
       {"set", "--level", "low", "-f", "--tag", "a", "--"},
       {"--tag", "--count", "--out", "--config", "--help"}},
      {"after --: positional", {"set", "--", ""}, {"low", "high", "very-high"}},
      {"after --: no options", {"set", "--", "-"}, {}},
      {"the root without implementation: help and version", {"-"}, {"--help", "-h", "--version"}},
      {"an enumeration after =", {"set", "--level=l"}, {"--level=low"}},
      {"a boolean after =", {"set", "--force="}, {"--force=true", "--force=false"}},
      {"an unknown option after =", {"set", "--nope="}, {}},
      {"help topics", {"help", ""}, {"set", "list", "pick"}},
      {"help topic below a command: none", {"help", "set", ""}, {}},
      {"the program's completer sees the words, control characters dropped",
       {"pick", "-h", "a", "b", "--", "c", "x"},
       {"x|a,b,c,|help=true,"},
       false,
       true},
      {"a completer that throws: nothing", {"pick", "throw"}, {}},
      {"a huge word", {"set", std::string(1 << 20, '-')}, {}},
  };
  const quarn::Cmd root = tree();
  // These two settings are what make --config and, at the root, --version appear among the
  // candidates.
  const quarn::Config conf = quarn::MergeConfig(quarn::ConfigFromOption(), quarn::Version("1.0"));
  for (const Case& c : cases) {
    Completion got = quarn::detail::complete(root, conf, c.words);
    std::vector<std::string> values;
    for (const Candidate& v : got.candidates) values.push_back(v.value);
    // Both sides are sorted, so the order of candidates is not checked here.
    std::sort(values.begin(), values.end());
    std::vector<std::string> expected = c.values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(values, expected) << c.what;
    EXPECT_EQ(got.files, c.files) << c.what;
    EXPECT_EQ(got.noSpace, c.noSpace) << c.what;
  }
}

TEST(Complete, WritesOneCandidateALineAndTheDirectiveLast) {
  struct Case {
    Completion completion;
    std::string out;
  };
  // A description over 100 bytes is cut at 97 to leave room for the dots. In the last case the
  // text has 101 bytes and byte 97 is the second half of a character, so the cut moves back to 96.
  const Case cases[] = {
      {{{{"a", "first\nsecond\n\nnext paragraph"}, {"b", ""}}, true, true},
       "a\tfirst second\nb\n: files nospace\n"},
      {{{{"bad\tvalue", ""}, {"", "empty"}}, false, false}, ":\n"},
      {{{{"x", std::string(300, 'y')}}, false, false}, "x\t" + std::string(97, 'y') + "...\n:\n"},
      // Cut on a character boundary: "é" is two bytes.
      {{{{"x", std::string(96, 'y') + "\xc3\xa9\xc3\xa9z"}}, false, false},
       "x\t" + std::string(96, 'y') + "...\n:\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    // An error converts to true when it holds a failure, so false means the write succeeded.
    EXPECT_FALSE(quarn::detail::writeCompletion(out, c.completion));
    EXPECT_EQ(out.str(), c.out);
  }
}

TEST(Complete, ScriptsFollowTheShellAndQuoteTheName) {
  struct Case {
    const char* shell;
    const char* name;
    std::vector<std::string> contains;
  };
  // Function names spell other bytes as an underscore and two hex digits: the quote becomes _27,
  // the blank _20 and the backslash _5c.
  const Case cases[] = {
      {"bash", "greet", {"complete -F _quarn_complete_greet 'greet'\n"}},
      {"bash", "it's", {"complete -F _quarn_complete_it_27s 'it'\\''s'\n"}},
      {"zsh", "greet", {"#compdef greet\n", "compdef _quarn_complete_greet 'greet'\n"}},
      {"zsh", "a b", {"compdef _quarn_complete_a_20b 'a b'\n"}},
      {"fish", "it's\\", {"complete -c 'it\\'s\\\\' -f -a '(_quarn_complete_it_27s_5c)'\n"}},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_FALSE(quarn::detail::writeCompletionScript(out, c.shell, c.name));
    for (const std::string& text : c.contains) {
      EXPECT_NE(out.str().find(text), std::string::npos)
          << c.shell << " " << c.name << ": " << text;
    }
    // A name that is no plain word never reaches zsh's #compdef line.
    if (std::string_view(c.shell) == "zsh" && std::string_view(c.name) == "a b") {
      // The leading # matters in this search, since the script also calls compdef near its end
      // whatever the name is.
      EXPECT_EQ(out.str().find("#compdef"), std::string::npos);
    }
  }
  // Both calls return their error before anything is written, so they can share one stream.
  std::ostringstream out;
  EXPECT_TRUE(quarn::detail::writeCompletionScript(out, "tcsh", "greet"));
  EXPECT_TRUE(quarn::detail::writeCompletionScript(out, "bash", ""));
}

}  // namespace
