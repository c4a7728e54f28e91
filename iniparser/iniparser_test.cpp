/*
 * Checks that the configuration grammar's direct recogniser and its table-driven engine agree, and
 * that both give the trees and error messages listed here. Most grammar cases go through `run`,
 * which parses an input both ways, compares full dumps with spans, and only then returns a compact
 * form for comparison with the expected text. The remaining tests look at exact spans, large
 * inputs, and input delivered through a byte reader. Two tests guard the engine's cost: its step
 * count must grow linearly with the input, and its recursion must fit a small stack however long
 * the input is.
 */
#include "iniparser/iniparser.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <string>

#include "iniparser/grammar.hpp"
#include "iniparser/reader.hpp"

namespace {

using quarn::ini::node;
using quarn::ini::parse;

// One "[child=text|...]" per entry, so that every case shows exactly which nodes were built.
std::string entries(const node& doc) {
  // For `# c` above `k = v` this gives `[comment=# c|key=k|value=v]`. Absent children leave no
  // trace, so a missing value and a wrongly built one look different. A child of the root that is
  // not a `key-val` is spelled out as unexpected, which makes the comparison fail instead of
  // hiding it. No entries give the empty string.
  std::string s;
  for (const auto& entry : doc.Nodes) {
    s += entry.Name == "key-val" ? "[" : "[unexpected " + std::string(entry.Name) + " ";
    for (std::size_t i = 0; i < entry.Nodes.size(); ++i) {
      s += (i ? "|" : "") + std::string(entry.Nodes[i].Name) + "=" + entry.Nodes[i].Text();
    }
    s += "]";
  }
  return s;
}

// Every node with its span, nested: what must agree between the recogniser and the engine.
std::string tree(const node& n) {
  // The input `k` gives `doc:0:1(key-val:0:1(key:0:1 ) )`. Equal dumps therefore mean equal names,
  // spans and nesting, which the compact form of `entries` cannot show: it leaves out where a node
  // starts and ends.
  std::string s = std::string(n.Name) + ":" + std::to_string(n.From) + ":" + std::to_string(n.To);
  if (n.Nodes.empty()) return s;
  s += "(";
  for (const auto& child : n.Nodes) s += tree(child) + " ";
  return s + ")";
}

// Folds success and failure into one string, so that a tree on one side and an error on the other
// also compare as different.
std::string outcome(const errors::Result<quarn::ini::tree>& doc) {
  return doc.ok() ? tree(*doc) : doc.error().message();
}

// Parses `input` with the recogniser where it applies, and checks the engine's outcome alone.
std::string run(std::string_view input) {
  // The two results come from separate decodings of the same bytes. `parse` chooses its own path,
  // while `parseWithEngine` is handed all the characters at once and never uses the recogniser, so
  // its outcome is an independent reference.
  auto doc = parse(input);
  quarn::ini::detail::runeReader reader(input);
  const auto engine = outcome(quarn::ini::detail::parseWithEngine(reader.readAll()));
  // The comparison comes before any return of a result, so a case whose expected text happens to
  // match still fails when the two forms disagree. Tests that expect no particular text can look
  // for this prefix alone.
  if (outcome(doc) != engine) return "engine differs: " + outcome(doc) + " vs " + engine;
  if (!doc.ok()) return doc.error().message();
  // `entries` does not print the root, so a wrong root name would otherwise go unnoticed, above
  // all for inputs without entries, where it returns an empty string.
  if (doc->Name != "doc") return "not a doc: " + doc->String();
  return entries(*doc);
}

// One table row. The fields are views, so a text holding a NUL byte must be given with its length:
// built from a plain literal, the view would end at the NUL. `k = a\0b` is thus passed with length
// 7.
struct testCase {
  std::string_view name;
  std::string_view input;
  std::string_view want;
};

TEST(IniGrammar, Entries) {
  const testCase cases[] = {
      {"empty file", "", ""},
      {"blank lines and whitespace", "\n \t\n\v\f\b\r\n  ", ""},
      {"only comments", "# a\n  # b\n\n#c", ""},
      {"key alone", "key", "[key=key]"},
      {"key and equals", "key =", "[key=key]"},
      {"key and equals and blanks", "key =  \t\n", "[key=key]"},
      {"trailing comment", "key = a b  # note\n", "[key=key|value=a b]"},
      {"key with trailing comment", "key # note", "[key=key]"},
      {"no blanks", "k=v", "[key=k|value=v]"},
      {"attached comment", "# c1\n# c2\nkey = v\n", "[comment=# c1\n# c2|key=key|value=v]"},
      {"indented comment", "  # c1\n\t# c2  \n  key = v", "[comment=# c1\n\t# c2|key=key|value=v]"},
      {"comment after blank line", "# c1\n\nkey = v\n", "[key=key|value=v]"},
      {"comment above each", "# a\nx = 1\n# b\ny = 2",
       "[comment=# a|key=x|value=1][comment=# b|key=y|value=2]"},
      {"file order and repeats", "b = 2\na = 1\nb = 3\n",
       "[key=b|value=2][key=a|value=1][key=b|value=3]"},
      {"quoted value over lines", "key = \"a\nb\\\"c\"", "[key=key|value=\"a\nb\\\"c\"]"},
      {"quoted value keeps = and #", "k = \"a=b # c\"", "[key=k|value=\"a=b # c\"]"},
      {"empty quoted value", "k = \"\"", "[key=k|value=\"\"]"},
      {"escaped blank", "name = a\\ b", "[key=name|value=a\\ b]"},
      {"escaped = and #", "k = a\\=b\\#c", "[key=k|value=a\\=b\\#c]"},
      {"escaped trailing blank", "k = a\\  ", "[key=k|value=a\\ ]"},
      {"inner blanks kept", "k = a \t b   c ", "[key=k|value=a \t b   c]"},
      {"quoted key", "\"my key\" = 1", "[key=\"my key\"|value=1]"},
      {"key characters", "_a-B_9 = x", "[key=_a-B_9|value=x]"},
      {"escape in key", "a\\ b = 1", "[key=a\\ b|value=1]"},
      {"control character in value",
       "k = a\x01\x7f"
       "b",
       "[key=k|value=a\x01\x7f"
       "b]"},
      {"NUL byte in value", std::string_view("k = a\0b", 7),
       std::string_view("[key=k|value=a\0b]", 17)},
      {"non-ASCII value", "k = h\xc3\xa9llo w\xc3\xb6rld",
       "[key=k|value=h\xc3\xa9llo w\xc3\xb6rld]"},
      {"# ends an unquoted value", "key = a#b", "[key=key|value=a]"},
      {"comment block that no entry follows", "# a\n# b\n\n# c\nk", "[comment=# c|key=k]"},
      {"comment block at the end", "k\n# a\n  # b  ", "[key=k]"},
      {"blank line of whitespace ends a comment", "# a\n \t\nk", "[key=k]"},
      {"wide characters", "k = \xe2\x82\xac \xf0\x9f\x98\x80",
       "[key=k|value=\xe2\x82\xac \xf0\x9f\x98\x80]"},
      {"wide characters in a comment and a quoted key",
       "# \xe6\x97\xa5\n\"\xe6\x97\xa5\" = \"\xf0\x9f\x98\x80\"",
       "[comment=# \xe6\x97\xa5|key=\"\xe6\x97\xa5\"|value=\"\xf0\x9f\x98\x80\"]"},
      {"CR LF line ends", "# c\r\na = 1\r\nb\r\n", "[comment=# c|key=a|value=1][key=b]"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.input), c.want) << c.name;
}

// Tokens are searched sixteen bytes at a time: every length up to a few blocks, with escapes,
// stops and trailing blanks on both sides of a block boundary, must give the engine's tree.
TEST(IniGrammar, TokensOfEveryLengthAroundBlockBoundaries) {
  // At n = 33 the text is cut into 16 and 17 characters, so an escape or a run of blanks lands
  // right behind a full block's worth of value. At n = 1 the first half is empty, which puts the
  // escape or blanks at the very start of the value.
  for (std::size_t n = 1; n <= 40; ++n) {
    const std::string word(n, 'w'), text(n, 'v');
    const std::string half = text.substr(0, n / 2), rest = text.substr(n / 2);
    const std::string inputs[] = {
        word + " = " + text + "\n",
        word + "\\ " + word + " = " + half + "\\=" + rest + "  # " + text + "   \n",
        "k = " + half + " \t " + rest + "\\",
        "k = \"" + half + "\\\"" + rest + "\" " + word,
        "k = \"" + text + "\\",
        "# " + text + " \t\n" + word + "=" + text + "#" + word,
        "k = " + text + "=" + word,
    };
    // Several of these inputs are meant to fail, such as the ones ending in a lone backslash or
    // with a second `=`. Only agreement is checked, so a matching error message passes just as a
    // matching tree does.
    for (const auto& input : inputs) {
      const std::string got = run(input);
      EXPECT_EQ(got.rfind("engine differs", 0), std::string::npos) << n << ": " << got;
    }
  }
}

TEST(IniGrammar, Errors) {
  // Line and column count from 1, and a failure at the end of the input points one past the last
  // character: `key = "abc` has 10 characters and fails at column 11. In `key = a=b` the value
  // ends before the second `=`, at offset 7, hence column 8; only a comment could follow there, so
  // `comment-line` is named. Comment lines above an unterminated quoted key change the name, not
  // the place: one gives `quoted`, two give `comment-line`. An invalid byte wins only if parsing
  // has to read as far as it, as inside an open quote.
  const testCase cases[] = {
      {"= inside unquoted value", "key = a=b", "<input>:1:8:parse failed, parsing: comment-line"},
      {"key starting with a digit", "1key = x", "<input>:1:1:parse failed, parsing: comment-line"},
      {"no key", "= x", "<input>:1:1:parse failed, parsing: comment-line"},
      {"unterminated quoted value", "key = \"abc", "<input>:1:11:parse failed, parsing: quoted"},
      {"unterminated quoted value over lines", "key = \"abc\nx = 1\n",
       "<input>:3:1:parse failed, parsing: quoted"},
      {"unterminated quoted key", "\"abc = 1\n", "<input>:2:1:parse failed, parsing: quoted"},
      {"failure on the third line", "a = 1\nb = 2\nc = x=y\n",
       "<input>:3:6:parse failed, parsing: comment-line"},
      // An entry ends its line: after it only a comment may stand there.
      {"two keys on a line", "x y = z", "<input>:1:3:parse failed, parsing: comment-line"},
      {"text after a quoted value", "str = \"a\" garbage\nb = 1\n",
       "<input>:1:11:parse failed, parsing: comment-line"},
      {"a key right after a quoted value", "k = \"a\"b",
       "<input>:1:8:parse failed, parsing: comment-line"},
      {"a quoted text after a value", "a = 1\nk = v \"q\"\n",
       "<input>:2:7:parse failed, parsing: comment-line"},
      {"a second entry after an attached comment's entry", "# c\nk = \"1\" j = 2",
       "<input>:2:9:parse failed, parsing: comment-line"},
      {"backslash at the end", "k = a\\", "<input>:1:7:parse failed, parsing: value-chars"},
      {"wide character starting a key", "a = 1\n\xe6\x97\xa5 = 1",
       "<input>:2:1:parse failed, parsing: comment-line"},
      {"lone U+FFFD", "\xef\xbf\xbd", "invalid unicode character"},
      {"U+FFFD in a comment", "# \xef\xbf\xbd\n", "invalid unicode character"},
      {"invalid byte in a value", "k = a\xff", "invalid unicode character"},
      {"cut-short sequence at the end", "k = a\xe2\x82", "invalid unicode character"},
      // The error is searched from the line where the recogniser stopped, or from the last
      // comment line above it; the engine over the whole input must agree.
      {"comment block, then no key", "a = 1\n# c1\n  # c2\n1key",
       "<input>:4:1:parse failed, parsing: comment-line"},
      {"comment block, blank line, then no key", "# c1\n# c2\n \n= x",
       "<input>:4:1:parse failed, parsing: comment-line"},
      {"attached comment, then an error in the entry", "a = 1\n# c1\n# c2\nkey = a=b\n",
       "<input>:4:8:parse failed, parsing: comment-line"},
      {"attached comment, then an unterminated quoted key", "# c1\n# c2\n\"abc\nx = 1",
       "<input>:4:6:parse failed, parsing: comment-line"},
      {"one comment line, then an unterminated quoted key", "b\n# c\n\"abc",
       "<input>:3:5:parse failed, parsing: quoted"},
      {"a trailing comment, then an unterminated quoted key", "k = 1 # t\n\"abc",
       "<input>:2:5:parse failed, parsing: quoted"},
      {"comment, blank line, then an unterminated quoted key", "# c1\n\n\"abc\nx = 1",
       "<input>:4:6:parse failed, parsing: quoted"},
      // A value's quote that never closes ends the entry before it, where nothing else may stand.
      {"unterminated quote after a comment line", "# c\nk = \"a\nb\n",
       "<input>:2:5:parse failed, parsing: comment-line"},
      {"unterminated quote ending in a backslash", "k = \"a\\",
       "<input>:1:8:parse failed, parsing: quoted"},
      {"unterminated quote, then an invalid byte", "k = \"a\n\xff", "invalid unicode character"},
      {"an error before an invalid byte", "k = a=b\n\xff",
       "<input>:1:6:parse failed, parsing: comment-line"},
      {"comment lines, then an invalid byte", "# a\n# b\n\xff", "invalid unicode character"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.input), c.want) << c.name;
}

TEST(IniGrammar, NodeSpans) {
  auto doc = parse("\n  # c\n  key = v # t\n\n");
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  EXPECT_EQ(doc->String(), "doc:0:22:\n  # c\n  key = v # t\n\n");
  // Indexing a node list requires the index to be in range, so the size is asserted before the
  // first entry is taken.
  ASSERT_EQ(doc->Nodes.size(), 1u);
  const node& entry = doc->Nodes[0];
  // The entry reaches from its attached comment at 3 to the end of the trailing comment at 20,
  // although the trailing comment gets no child of its own. The `comment` child ends at 6, before
  // the newline.
  EXPECT_EQ(entry.String(), "key-val:3:20:# c\n  key = v # t");
  EXPECT_EQ(entry.Child("comment")->String(), "comment:3:6:# c");
  EXPECT_EQ(entry.Child("key")->String(), "key:9:12:key");
  EXPECT_EQ(entry.Child("value")->String(), "value:15:16:v");
  EXPECT_TRUE(entry.Child("key")->Nodes.empty());
}

// Every entry of a file keeps its texts when the lines end in CR LF.
TEST(IniGrammar, CarriageReturnsBeforeNewlinesAreWhitespace) {
  const std::string lf =
      "# about a\n# and more\na = 1\nb = two words  # trailing\n\n  c\nd =\n"
      "e = \"quoted\"\n# loose comment\n\nf = x\\ y\n";
  std::string crlf;
  // Each newline becomes CR LF and every other character is copied, so the two inputs differ in
  // nothing but their line ends.
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const auto want = run(lf);
  EXPECT_EQ(want,
            "[comment=# about a\n# and more|key=a|value=1][key=b|value=two words][key=c][key=d]"
            "[key=e|value=\"quoted\"][key=f|value=x\\ y]");
  // The attached comment has two lines, so exactly one carriage return stays inside it; the one
  // after its last line is trimmed as trailing whitespace. Should that inner one be lost, `find`
  // returns npos and `erase` throws, so the test cannot pass by accident.
  auto got = run(crlf);
  // Inside an attached comment the carriage return is part of the text.
  got.erase(got.find('\r'), 1);
  EXPECT_EQ(got, want);
}

TEST(IniGrammar, LongLines) {
  const std::string big(1 << 20, 'x');
  const struct {
    std::string name, input, child, text;
  } cases[] = {
      {"unquoted value", "k = " + big + "\n", "value", big},
      {"quoted value", "k = \"" + big + "\"", "value", "\"" + big + "\""},
      {"comment", "# " + big + "\nk\n", "comment", "# " + big},
  };
  for (const auto& c : cases) {
    auto doc = parse(c.input);
    ASSERT_TRUE(doc.ok()) << c.name << ": " << doc.error().message();
    ASSERT_EQ(doc->Nodes.size(), 1u) << c.name;
    ASSERT_NE(doc->Nodes[0].Child(c.child), nullptr) << c.name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a megabyte each.
    EXPECT_TRUE(doc->Nodes[0].Child(c.child)->Text() == c.text) << c.name;
  }
}

TEST(IniGrammar, ManyEntries) {
  std::string input;
  for (int i = 0; i < 100000; ++i) {
    const auto n = std::to_string(i);
    // Every thousandth entry has a comment and a quoted value, 100 of the 100000 in all; the
    // others take the shortest form, such as `k321=321`.
    input += i % 1000 == 0 ? "# entry " + n + "\nk" + n + " = \"v " + n + "\"\n"
                           : "k" + n + "=" + n + "\n";
  }
  auto doc = parse(input);
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  ASSERT_EQ(doc->Nodes.size(), 100000u);
  // The sample holds both ends and both forms: 0 and 99000 are multiples of 1000 and carry a
  // comment, while 1, 54321 and 99999 do not. For those a null `Child("comment")` is read as an
  // empty text.
  for (int i : {0, 1, 54321, 99000, 99999}) {
    const node& entry = doc->Nodes[i];
    const auto n = std::to_string(i);
    const bool full = i % 1000 == 0;
    EXPECT_EQ(entry.Child("comment") ? entry.Child("comment")->Text() : "",
              full ? "# entry " + n : "");
    EXPECT_EQ(entry.Child("key")->Text(), "k" + n);
    EXPECT_EQ(entry.Child("value")->Text(), full ? "\"v " + n + "\"" : n);
  }
}

std::size_t engineSteps(const std::string& input) {
  quarn::ini::detail::runeReader reader(input);
  // The parse result is dropped on purpose: the count matters for failing inputs as much as for
  // accepted ones.
  std::size_t steps = 0;
  (void)quarn::ini::detail::parseWithEngine(reader.readAll(), &steps);
  return steps;
}

std::string repeat(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// The engine's work, counted in parser and builder calls, at most doubles (give or take the
// fixed work at the ends) when the input doubles, whether it parses or fails.
TEST(IniGrammar, EngineWorkGrowsLinearly) {
  const struct {
    std::string_view name, head, unit, tail;
  } cases[] = {
      {"comment block then a blank line", "", "# c\n", "\n"},
      {"comment block at the end", "k\n", "  # c \n", ""},
      {"comment block then an error", "", "# c\n", "\n= x"},
      {"comment blocks between entries", "", "# a\n# b\n\nk = v\n", ""},
      {"entries with comments", "", "# c\nk = v # t\n", ""},
      {"quoted values over lines", "", "k = \"a\nb\"\n", ""},
      {"unterminated quote", "k = \"", "x = 1\n", ""},
      {"long value", "k = ", "ab ", "\n"},
      {"keys on one line", "", "a ", ""},
  };
  for (const auto& c : cases) {
    const auto sized = [&](int units) {
      return engineSteps(std::string(c.head) + repeat(c.unit, units) + std::string(c.tail));
    };
    // Counting steps instead of time makes the check independent of the machine. If 500 units took
    // 5000 steps, 1000 units may take at most 11000; work growing with the square of the input
    // would come to about 20000 and fail. The extra tenth leaves room for rounding and fixed
    // costs.
    const auto once = sized(500), twice = sized(1000);
    EXPECT_LE(twice, once * 22 / 10) << c.name << ": " << once << " then " << twice;
  }
}

// Runs `f` on a thread of its own whose stack holds `bytes`.
template <class F>
void onStackOf(std::size_t bytes, F f) {
  // The function returns void because the ASSERT macros need it. A failed assertion leaves only
  // this function, not the test that called it.
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes;
  // `f` itself travels through the void pointer. That pointer refers to a local parameter, which
  // stays valid because the thread is joined before this function returns.
  const auto run = [](void* fn) -> void* {
    (*static_cast<F*>(fn))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The engine's recursion follows the grammar, never the input: inputs of many thousand lines,
// entries and escapes, which no stack could follow a frame per line or character, parse on a
// small stack alike through the recogniser and the engine alone.
TEST(IniGrammar, EngineDepthDoesNotGrowWithTheInput) {
  constexpr int units = 10000;
  const struct {
    std::string_view name, head, unit, tail, want;
  } cases[] = {
      {"comment block then an error", "", "# c\n", "= x",
       "<input>:10001:1:parse failed, parsing: comment-line"},
      {"comment block above an entry", "", "# c\n", "k = v", "entries 1"},
      {"entries", "", "k = v # t\n", "", "entries 10000"},
      {"escapes in a quoted value", "k = \"", "\\\"", "\"", "entries 1"},
      {"escapes in an unterminated quote", "k = \"", "\\\"", "",
       "<input>:1:20006:parse failed, parsing: quoted"},
      {"value runs", "k = ", "a\\ ", "\n", "entries 1"},
  };
  // Gives only the number of entries, unlike the function of the same name outside, which dumps
  // the whole tree.
  const auto outcome = [](const errors::Result<quarn::ini::tree>& doc) {
    return doc.ok() ? "entries " + std::to_string(doc->Nodes.size()) : doc.error().message();
  };
  // 2^19 bytes is 512 KiB, about 52 bytes for each of the 10000 units, too little for a stack
  // frame per unit. Recursion that followed the input would crash the test program here instead of
  // reporting a failed check.
  onStackOf(std::size_t{1} << 19, [&] {
    for (const auto& c : cases) {
      const std::string input = std::string(c.head) + repeat(c.unit, units) + std::string(c.tail);
      quarn::ini::detail::runeReader reader(input);
      EXPECT_EQ(outcome(quarn::ini::detail::parseWithEngine(reader.readAll())), c.want) << c.name;
      EXPECT_EQ(outcome(parse(input)), c.want) << c.name;
    }
  });
}

// Serves a text through the byte reader interface, filling as much of each buffer as the text
// still allows. Once the text is used up it returns 0, which means end of input. It holds only a
// view, so the string must outlive the reader.
class chunkReader : public quarn::ini::byteReader {
 public:
  explicit chunkReader(std::string_view text, std::size_t sizeHint = 0)
      : text_(text), sizeHint_(sizeHint) {}
  errors::Result<std::size_t> Read(std::span<char> buffer) override {
    const auto n = std::min(buffer.size(), text_.size());
    text_.copy(buffer.data(), n);
    text_.remove_prefix(n);
    return n;
  }
  std::size_t SizeHint() override { return sizeHint_; }

 private:
  std::string_view text_;
  std::size_t sizeHint_;
};

TEST(IniGrammar, SizeHintOnlyReservesMemory) {
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "key" + std::to_string(i) + " = \"value\"\n";
  // `entries` copies the texts into a string of its own, so nothing refers to the temporary tree
  // once this statement ends.
  const auto expected = entries(*parse(input));
  // Too small, exact, too large, and larger than any tree may be: the whole input, read to
  // its end, gives the same tree.
  for (std::size_t hint : {std::size_t{1}, input.size(), input.size() * 3, std::size_t{1} << 40}) {
    // A reader is used up by one parse, so each hint gets a new one. The hint of 2^40 lies above
    // the limit of 2^32 - 1 characters, yet must neither fail the parse nor be taken for the
    // input's real size.
    chunkReader source(input, hint);
    auto doc = parse(source);
    ASSERT_TRUE(doc.ok()) << hint << ": " << doc.error().message();
    EXPECT_EQ(entries(*doc), expected) << hint;
  }
}

TEST(IniGrammar, ByteReaderGivesSameTree) {
  // The emoji in the first line is wider than one byte, so the characters are stored wide from the
  // start. The parse then fails at the `é` in the second line, and the message must not depend on
  // how the bytes arrived.
  std::string input;
  for (int i = 0; i < 2000; ++i) input += "k\xc3\xa9y" + std::to_string(i) + " = v\xe2\x82\xac\n";
  input = "# \xf0\x9f\x98\x80\n" + input;
  chunkReader source(input);
  auto fromReader = parse(source);
  auto fromText = parse(input);
  ASSERT_FALSE(fromReader.ok());  // "é" is no key character: both fail alike
  EXPECT_EQ(fromReader.error().message(), fromText.error().message());

  std::string good;
  // The euro sign in each value is above U+00FF, so this successful parse also runs on the wide
  // store. The text is about 28 KB, several times the 4096-byte read buffer, so it takes more than
  // one read.
  for (int i = 0; i < 2000; ++i) good += "key" + std::to_string(i) + " = v\xe2\x82\xac\n";
  chunkReader goodSource(good);
  auto a = parse(goodSource);
  auto b = parse(good);
  ASSERT_TRUE(a.ok()) << a.error().message();
  EXPECT_EQ(entries(*a), entries(*b));
  EXPECT_EQ(a->Nodes.size(), 2000u);
}

}  // namespace
