/*
 * Runs the engine on small grammars and compares the outcome as text, then checks the memo, the
 * rune decoder and the text of nodes and errors directly. Table-driven engine cases go through
 * `run`, which turns either the tree, by way of `describe`, or the error into one string, so that
 * a table holds successes and failures alike. Grammars in function statics are built on first use
 * and kept for later calls, which works because parsing leaves them unchanged. The reader tests
 * feed bytes in pieces and expect an outcome that does not depend on the cuts.
 */
#include "iniparser/engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iniparser/memo.hpp"
#include "iniparser/reader.hpp"

namespace {

using namespace quarn::ini;
using namespace quarn::ini::detail;

// "Name(child child ...)" with leaves as "Name:text", so that nesting and spans both show.
std::string describe(const node& n) {
  if (n.Nodes.empty()) return std::string(n.Name) + ":" + n.Text();
  std::string s = std::string(n.Name) + "(";
  for (std::size_t i = 0; i < n.Nodes.size(); ++i) s += (i ? " " : "") + describe(n.Nodes[i]);
  return s + ")";
}

std::string run(const grammar& g, std::string_view input) {
  runeReader r(input);
  auto result = g.parseInput(r);
  return result.ok() ? describe(*result) : result.error().message();
}

// expr = expr "+" digit | digit, left-recursive.
const grammar& expressions() {
  // Sequence 5 begins with choice 6, of which it is itself an option: that is the left recursion.
  // The last list of 4 and 5 names 6 as the choice they belong to, and the alias root 7 adds no
  // node, so the tree starts at `expr`.
  static const grammar g(
      {
          characters(1, U"+"),
          sequence(2, "", "", alias, {{1}}),
          characters(3, U"", {{U'0', U'9'}}),
          sequence(4, "digit", "digit", userDefined, {{3}}, {6}),
          sequence(5, "", "", alias, {{6}, {2}, {4}}, {6}),
          choice(6, "expr", "expr", userDefined, {5, 4}),
          sequence(7, "", "", root | alias, {{6}}),
      },
      7, {});
  return g;
}

TEST(IniEngine, LeftRecursionBuildsLeftNestedTree) {
  const struct {
    std::string_view input, want;
  } cases[] = {
      {"1", "expr(digit:1)"},
      {"1+2", "expr(expr(digit:1) digit:2)"},
      {"1+2+3", "expr(expr(expr(digit:1) digit:2) digit:3)"},
      {"1+2+3+4", "expr(expr(expr(expr(digit:1) digit:2) digit:3) digit:4)"},
      {"1+", "<input>:1:3:parse failed, parsing: digit"},
      {"+1", "<input>:1:1:parse failed, parsing: digit"},
  };
  // In "1+" the digit is missing at offset 2, shown as column 3, and the error names `digit`, the
  // innermost user-named definition there, rather than `expr`.
  for (const auto& c : cases) EXPECT_EQ(run(expressions(), c.input), c.want) << c.input;
}

TEST(IniEngine, ChoiceTakesLongestOptionWhateverTheOrder) {
  for (const auto& options : {std::vector<int>{3, 4}, std::vector<int>{4, 3}}) {
    const grammar g(
        {
            characters(1, U"a"),
            characters(2, U"b"),
            sequence(3, "one", "one", userDefined, {{1}}),
            sequence(4, "two", "two", userDefined, {{1}, {2}}),
            choice(5, "pick", "pick", userDefined, options),
        },
        5, {});
    // On "ab" option 3 ends at 1 and option 4 at 2, so the longer wins in either order; on "a"
    // option 4 lacks its "b" and only 3 is left.
    EXPECT_EQ(run(g, "ab"), "pick(two:ab)") << options[0];
    EXPECT_EQ(run(g, "a"), "pick(one:a)") << options[0];
  }
}

// A line is lower-case letters and a newline; the document is lines.
const grammar& lines() {
  static const grammar g(
      {
          characters(1, U"", {{U'a', U'z'}}),
          characters(2, U"\n"),
          sequence(3, "", "", alias, {{1, oneOrMore}, {2}}),
          sequence(4, "line", "line", userDefined, {{3}}),
          sequence(5, "doc:lines", "doc", root, {{4, zeroOrMore}}),
      },
      5, {});
  return g;
}

TEST(IniEngine, ParseErrorNamesLineColumnAndDefinition) {
  const struct {
    std::string_view input, want;
  } cases[] = {
      {"ab\ncd\n", "doc(line:ab\n line:cd\n)"},
      {"ab\ncd\nef1gh\n", "<input>:3:3:parse failed, parsing: line"},
      {"1", "<input>:1:1:parse failed, parsing: line"},
      {"ab", "<input>:1:3:parse failed, parsing: line"},
  };
  // The digit in the second case is at offset 8, two newlines after the start and 8 - 5 - 1 = 2
  // characters into its line, hence 3:3 counted from 1. For "1" the document could match zero
  // lines, but the character left over makes it an error.
  for (const auto& c : cases) EXPECT_EQ(run(lines(), c.input), c.want) << c.input;
}

TEST(IniEngine, DefinitionNameIsCutBeforeColon) {
  const grammar named({characters(1, U"a"), sequence(2, "doc:x", "doc", userDefined, {{1}})}, 2,
                      {});
  const grammar leading({characters(1, U"a"), sequence(2, ":x", "doc", userDefined, {{1}})}, 2, {});
  EXPECT_EQ(run(named, "b"), "<input>:1:1:parse failed, parsing: doc");
  EXPECT_EQ(run(leading, "b"), "<input>:1:1:parse failed, parsing: :x");
}

TEST(IniEngine, InvalidUnicodeAndLazyReading) {
  const struct {
    std::string_view input, want;
  } cases[] = {
      {"ab\n\xff\n", "invalid unicode character"},
      {"ab\n\xef\xbf\xbd\n", "invalid unicode character"},
      {"ab\xc3", "invalid unicode character"},
      // The parse stops at the digit and never reads the invalid byte behind it.
      {"a1\n\xff", "<input>:1:2:parse failed, parsing: line"},
  };
  // The second case is a well-formed encoding of U+FFFD, yet it is refused like a broken byte, as
  // that character is what the decoder returns for invalid input. The third ends inside a two-byte
  // character. In each of the first three, the input's error replaces the parse error.
  for (const auto& c : cases) EXPECT_EQ(run(lines(), c.input), c.want) << c.input;
}

TEST(IniEngine, KeywordsAreExcluded) {
  const grammar g(
      {
          characters(1, U"", {{U'a', U'z'}}),
          sequence(2, "word", "word", userDefined | noKeyword, {{1, oneOrMore}}),
          characters(3, U"i"),
          characters(4, U"f"),
          sequence(5, "if", "", keyword | alias, {{3}, {4}}),
      },
      2, {5});
  EXPECT_EQ(run(g, "iff"), "word:iff");
  EXPECT_EQ(run(g, "i"), "word:i");
  // The whole word is a keyword, so the match is refused, and the error stands at its end, offset
  // 2, not at its start. In "i" the keyword lacks its "f", so that word stands.
  EXPECT_EQ(run(g, "if"), "<input>:1:3:parse failed, parsing: word");
}

// Hands out its text a few bytes per call, then fails or ends.
class trickleReader : public byteReader {
 public:
  trickleReader(std::string_view text, std::size_t step, errors::Error end = {},
                std::size_t sizeHint = 0)
      : text_(text), step_(step), end_(std::move(end)), sizeHint_(sizeHint) {}
  std::size_t SizeHint() override { return sizeHint_; }
  errors::Result<std::size_t> Read(std::span<char> buffer) override {
    // The end comes only after all text was handed out, and again on each later call: the error
    // when one was given, else a count of 0, which marks the end of the input.
    if (text_.empty()) {
      if (end_) return end_;
      return std::size_t{0};
    }
    const auto n = std::min({step_, buffer.size(), text_.size()});
    text_.copy(buffer.data(), n);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
  std::size_t step_;
  errors::Error end_;
  std::size_t sizeHint_;
};

TEST(IniEngine, ReadsThroughByteReaderInAnyChunks) {
  const grammar g(
      {
          charactersExcept(1, U"\n"),
          characters(2, U"\n"),
          sequence(3, "", "", alias, {{1, oneOrMore}, {2}}),
          sequence(4, "line", "line", userDefined, {{3}}),
          sequence(5, "doc", "doc", root, {{4, zeroOrMore}}),
      },
      5, {});
  // ASCII first, which a reader that tells its size fills in directly, then long enough to
  // cross the 4096-byte buffer with multi-byte characters at every boundary.
  std::string text(5000, 'a');
  text += '\n';
  // Each line is 2 + 3 + 4 + 1 = 10 bytes but 4 characters. Node offsets count characters, so `To`
  // below is 5001 + 4000 = 9001 for 15001 bytes.
  for (int i = 0; i < 1000; ++i) text += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n";
  std::string want;
  {
    runeReader r(text);
    auto result = g.parseInput(r);
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(result->Nodes.size(), 1001u);
    EXPECT_EQ(result->Nodes[1000].Text(), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n");
    EXPECT_EQ(result->To, 5001u + 1000u * 4);
    want = describe(*result);
  }
  for (std::size_t hint : {std::size_t{0}, text.size()}) {
    for (std::size_t step : {1, 3, 4096, 5003}) {
      trickleReader source(text, step, {}, hint);
      runeReader r(source);
      auto result = g.parseInput(r);
      ASSERT_TRUE(result.ok()) << step << ", " << hint << ": " << result.error().message();
      EXPECT_EQ(describe(*result), want) << step << ", " << hint;
    }
  }
}

TEST(IniEngine, ReaderErrorIsReturnedUnchanged) {
  const auto failure = errors::New("disk.conf: input/output error");
  // 5006 bytes with a step of 4500 need more than one read before the error comes. The last line
  // has no newline, so the parse runs to the end and would itself fail there; the reader's error
  // must win.
  const std::string text = "ab\ncd\n" + std::string(5000, 'x');
  for (std::size_t hint : {std::size_t{0}, std::size_t{100000}}) {
    trickleReader source(text, 4500, failure, hint);
    runeReader r(source);
    auto result = lines().parseInput(r);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), failure.message()) << hint;
  }
}

TEST(IniNode, StringAndChild) {
  runeReader r("ab\ncd\n");
  auto doc = lines().parseInput(r);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc->String(), "doc:0:6:ab\ncd\n");
  EXPECT_EQ(doc->Nodes[1].String(), "line:3:6:cd\n");
  EXPECT_EQ(doc->Tokens().size(), 6u);
  ASSERT_NE(doc->Child("line"), nullptr);
  EXPECT_EQ(doc->Child("line")->From, 0u);
  EXPECT_EQ(doc->Child("comment"), nullptr);
  // A moved tree keeps its nodes where they are.
  const node* second = &doc->Nodes[1];
  const tree moved = std::move(*doc);
  EXPECT_EQ(&moved.Nodes[1], second);
  EXPECT_EQ(moved.Nodes[1].String(), "line:3:6:cd\n");
}

TEST(IniParseError, Text) {
  const parseError e{
      .Input = "<input>", .Offset = 9, .Line = 2, .Column = 4, .Definition = "value"};
  // Line and column are stored from 0 and shown from 1, so 2 and 4 become 3 and 5; the offset is
  // not shown.
  EXPECT_EQ(e.Error(), "<input>:3:5:parse failed, parsing: value");
}

TEST(IniResults, MatchesNoMatchesAndDrops) {
  results memo(130);
  EXPECT_FALSE(memo.longestResult(5, 129).known);
  memo.setMatch(5, 129, 7);
  memo.setMatch(5, 129, 9);
  // Several ends are kept for one offset and identifier, as a set: 7 is stored twice here, yet a
  // single drop below removes it.
  memo.setMatch(5, 129, 7);
  memo.setMatch(5, 3, 20);
  EXPECT_EQ(memo.longestMatch(5, 129), 9);
  EXPECT_TRUE(memo.hasMatchTo(5, 129, 7));
  EXPECT_FALSE(memo.hasMatchTo(5, 129, 8));
  memo.setNoMatch(5, 129);  // a match is known: ignored
  EXPECT_TRUE(memo.longestResult(5, 129).matched);
  memo.dropMatchTo(5, 129, 9);
  EXPECT_EQ(memo.longestMatch(5, 129), 7);
  memo.dropMatchTo(5, 129, 7);
  EXPECT_FALSE(memo.longestMatch(5, 129).has_value());
  EXPECT_EQ(memo.longestMatch(5, 3), 20);

  memo.setNoMatch(6, 64);
  const auto none = memo.longestResult(6, 64);
  EXPECT_TRUE(none.known);
  EXPECT_FALSE(none.matched);
  EXPECT_FALSE(memo.longestResult(6, 63).known);
  // A known failure differs from an unknown result, and it must not spread to the neighbouring
  // identifiers 63 and 65.
  EXPECT_FALSE(memo.longestResult(6, 65).known);
}

TEST(IniResults, DiscardForgetsOnlyTheRange) {
  results memo(10);
  for (offset_t at = 0; at < 3000; ++at) memo.setMatch(at, 1, at + 1);
  // The range is half-open: 100 to 2899 are forgotten, 99 and 2900 stay.
  memo.discard(100, 2900);
  EXPECT_EQ(memo.longestMatch(99, 1), 100);
  EXPECT_FALSE(memo.longestMatch(100, 1).has_value());
  EXPECT_FALSE(memo.longestMatch(2899, 1).has_value());
  EXPECT_EQ(memo.longestMatch(2900, 1), 2901);
  memo.setMatch(1000, 1, 5);  // written again after the discard
  EXPECT_EQ(memo.longestMatch(1000, 1), 5);
}

TEST(IniResults, TailsAreKeyedByItemAndFailureReport) {
  results memo(10);
  const failure before{12, nullptr};
  memo.setTail(20, 3, 1, before, {true, 40, {-1, nullptr}, 40});
  // Same offset, definition and item as above, but another failure report before it: both tails
  // have to be kept apart, since the report is part of the key.
  memo.setTail(20, 3, 1, {20, nullptr}, {false, 30, {35, nullptr}, 30});
  const sequenceTail* t = memo.tail(20, 3, 1, before);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->matched);
  EXPECT_EQ(t->end, 40);
  t = memo.tail(20, 3, 1, {20, nullptr});
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->matched);
  EXPECT_EQ(t->after, (failure{35, nullptr}));
  EXPECT_EQ(memo.tail(20, 3, 2, before), nullptr);
  EXPECT_EQ(memo.tail(20, 4, 1, before), nullptr);
  EXPECT_EQ(memo.tail(21, 3, 1, before), nullptr);
  memo.discard(20, 21);
  EXPECT_EQ(memo.tail(20, 3, 1, before), nullptr);
}

TEST(IniResults, PendingSlotsAreReused) {
  results memo(10);
  memo.markPending(4, 2);
  memo.markPending(8, 2);
  EXPECT_TRUE(memo.pending(4, 2));
  EXPECT_FALSE(memo.pending(4, 3));
  memo.unmarkPending(4, 2);
  EXPECT_FALSE(memo.pending(4, 2));
  EXPECT_TRUE(memo.pending(8, 2));
  memo.markPending(6, 2);
  EXPECT_TRUE(memo.pending(6, 2));
  // Clears the markers that are left, as the engine does between parsing and building.
  memo.resetPending();
  EXPECT_FALSE(memo.pending(8, 2));
}

TEST(IniDecodeRune, ValidAndInvalidSequences) {
  const struct {
    std::string_view bytes;
    char32_t c;
    std::size_t size;
  } cases[] = {
      {"a", U'a', 1},
      {std::string_view("\0", 1), 0, 1},
      {"\xc3\xa9", 0xE9, 2},
      {"\xe2\x82\xac", 0x20AC, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\x80", replacementCharacter, 1},              // stray continuation byte
      {"\xc0\xaf", replacementCharacter, 1},          // overlong
      {"\xe0\x80\xaf", replacementCharacter, 1},      // overlong
      {"\xed\xa0\x80", replacementCharacter, 1},      // surrogate
      {"\xf4\x90\x80\x80", replacementCharacter, 1},  // beyond U+10FFFF
      {"\xe2\x82", replacementCharacter, 1},          // cut short
      {"\xe2\x28\xa1", replacementCharacter, 1},      // bad continuation
      {"\xff", replacementCharacter, 1},
  };
  // An invalid sequence yields the replacement character with size 1, whatever its length, so that
  // decoding can go on at the next byte. A valid one joins its payload bits: c3 a9 gives 3 * 64 +
  // 0x29 = 0xE9.
  for (const auto& c : cases) {
    const auto d = decodeRune(c.bytes);
    EXPECT_EQ(d.c, c.c) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.size, c.size) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
