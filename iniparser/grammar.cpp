// The configuration grammar as the engine's definition table, and the public entry points.
//
// Read as a grammar: whitespace is space, backspace, form feed, carriage return, tab and
// vertical tab (not newline, which ends entries); a comment line is "#" up to the newline, and
// consecutive comment lines form a comment; a key is a word (a letter or "_", then letters,
// digits, "_", "-" or backslash escapes) or a quoted text (double quotes, backslash escapes,
// may span lines); a value is runs of characters other than backslash, double quote, newline,
// "=", "#" and whitespace, or backslash escapes, with whitespace between the runs, or a quoted
// text; an entry is an optional attached comment and newline, a key, optionally "=" and a value,
// and optionally a trailing comment line; the document is lines separated by newlines, each
// holding an entry, a comment line or nothing, so an entry ends its line.
//
// The identifiers are the memo keys; parse names appear in parse errors, node names in the tree.
// Whitespace is spelled out as items (65) wherever it may stand.
#include "iniparser/grammar.hpp"

#include "iniparser/engine.hpp"
#include "iniparser/iniparser.hpp"
#include "iniparser/reader.hpp"
#include "iniparser/tree.hpp"

namespace quarn::ini {

namespace {

using namespace detail;

constexpr charRange lower{U'a', U'z'}, upper{U'A', U'Z'}, digit{U'0', U'9'};
constexpr int rootID = 67;

std::vector<definition> configTable() {
  return {
      characters(1, whitespaceChars),
      characters(2, U"#"),
      sequence(3, "", "", noWhitespace | alias, {{2}}),
      charactersExcept(4, U"\n"),
      sequence(5, "", "", alias, {{4}}),
      sequence(6, "", "", alias, {{65, zeroOrMore}, {5}}),
      sequence(7, "", "", alias, {{65, zeroOrMore}, {5}, {6, zeroOrMore}}),
      sequence(8, commentLineName, "", userDefined | alias, {{3}, {7, optional}}, {61}),
      characters(9, U"\n"),
      sequence(10, "", "", noWhitespace | alias, {{9}}),
      sequence(11, "", "", alias, {{10}, {65, zeroOrMore}, {8}}),
      sequence(12, "", "", alias, {{65, zeroOrMore}, {11}}),
      sequence(13, "", "", alias, {{65, zeroOrMore}, {11}, {12, zeroOrMore}}),
      sequence(14, "comment", commentName, userDefined, {{8}, {13, optional}}),
      characters(15, U"\""),
      sequence(16, "", "", noWhitespace | alias, {{15}}),
      charactersExcept(17, U"\\\""),
      sequence(18, "", "", noWhitespace | alias, {{17}}, {24}),
      characters(19, U"\\"),
      sequence(20, "", "", noWhitespace | alias, {{19}}),
      charactersExcept(21, U""),
      sequence(22, "", "", noWhitespace | alias, {{21}}),
      sequence(23, "", "", noWhitespace | alias, {{20}, {22}}, {24}),
      choice(24, "", "", noWhitespace | alias, {18, 23}),
      characters(25, U"\""),
      sequence(26, "", "", noWhitespace | alias, {{25}}),
      sequence(27, quotedName, "", userDefined | noWhitespace | alias,
               {{16}, {24, zeroOrMore}, {26}}, {39, 51}),
      characters(28, U"_", {lower, upper}),
      sequence(29, "", "", noWhitespace | alias, {{28}}),
      characters(30, U"_-", {lower, upper, digit}),
      sequence(31, "", "", noWhitespace | alias, {{30}}, {37}),
      characters(32, U"\\"),
      sequence(33, "", "", noWhitespace | alias, {{32}}),
      charactersExcept(34, U""),
      sequence(35, "", "", noWhitespace | alias, {{34}}),
      sequence(36, "", "", noWhitespace | alias, {{33}, {35}}, {37}),
      choice(37, "", "", noWhitespace | alias, {31, 36}),
      sequence(38, "word", "", userDefined | noWhitespace | alias, {{29}, {37, zeroOrMore}}, {39}),
      choice(39, "key", keyName, userDefined, {38, 27}),
      charactersExcept(40, valueStops),
      sequence(41, "", "", noWhitespace | alias, {{40}}, {47}),
      characters(42, U"\\"),
      sequence(43, "", "", noWhitespace | alias, {{42}}),
      charactersExcept(44, U""),
      sequence(45, "", "", noWhitespace | alias, {{44}}),
      sequence(46, "", "", noWhitespace | alias, {{43}, {45}}, {47}),
      choice(47, "", "", noWhitespace | alias, {41, 46}),
      sequence(48, "value-chars", "", userDefined | noWhitespace | alias, {{47, oneOrMore}}),
      sequence(49, "", "", alias, {{65, zeroOrMore}, {48}}),
      sequence(50, "", "", alias, {{48}, {49, zeroOrMore}}, {51}),
      choice(51, "value", valueName, userDefined, {50, 27}),
      characters(52, U"\n"),
      sequence(53, "", "", noWhitespace | alias, {{52}}),
      sequence(54, "", "", alias, {{14}, {65, zeroOrMore}, {53}}),
      characters(55, U"="),
      sequence(56, "", "", noWhitespace | alias, {{55}}),
      sequence(57, "", "", alias, {{56}, {65, zeroOrMore}, {51, optional}}),
      sequence(58, "key-val", entryName, userDefined,
               {{54, optional},
                {65, zeroOrMore},
                {39},
                {65, zeroOrMore},
                {57, optional},
                {65, zeroOrMore},
                {8, optional}},
               {61}),
      characters(59, U"\n"),
      sequence(60, "", "", noWhitespace | alias, {{59}}),
      // Lines: an entry or a comment line, or nothing, each after the newline of the one before.
      choice(61, "", "", alias, {58, 8}),
      sequence(62, "", "", alias, {{65, zeroOrMore}, {60}, {65, zeroOrMore}, {61, optional}}),
      // Where the lines end before the input does, a comment line is what could still have
      // stood there: trying it names the failure as on any line that cannot go on.
      sequence(63, "", "", alias, {{61, optional}, {62, zeroOrMore}, {8, optional}}),
      sequence(64, "whitespace", "", userDefined | whitespace | alias, {{1}}, {65}),
      choice(65, "", "", alias, {64}),
      sequence(66, "doc:wsroot", "", userDefined | alias, {{63, optional}}),
      sequence(rootID, "", docName, root, {{65, zeroOrMore}, {66}, {65, zeroOrMore}}),
  };
}

const grammar& configGrammar() {
  static const grammar g(configTable(), rootID, {});
  return g;
}

errors::Result<tree> parseRead(const decodedText& input) {
  rejection rejected;
  if (auto doc = recognise(input.tokens, &rejected)) {
    // The engine parses what was read alike and then meets what ended the input.
    if (auto err = endError(input)) return err;
    return std::move(*doc);
  }
  if (input.tokens->size() <= maxCharacters) {
    if (auto err = rejectionError(input, rejected)) return err;
  }
  return configGrammar().parseInput(input);
}

}  // namespace

namespace detail {

errors::Error rejectionError(const decodedText& input, const rejection& rejected) {
  if (!rejected.openQuote) return configGrammar().errorFrom(input, rejected.restart);
  // The quoted text takes every character to the end, where the input may fail to read on.
  if (auto err = endError(input)) return err;
  // Which definition the engine names there depends only on where the quote stands: the
  // comment line where the quote is the key of an entry that a comment block of several lines
  // above would begin (each further line of the block, read as a comment line of its own,
  // drops the quoted text's name for a failure still ahead of it), the quoted text elsewhere
  // (the recogniser fuzz target holds this against the engine).
  const bool comment = rejected.belowComment && rejected.commentLines > 1;
  parseError e{.Input = "<input>",
               .Definition = std::string(comment ? commentLineName : quotedName)};
  placeError(e, *input.tokens, input.tokens->size());
  return errors::New(e.Error());
}

errors::Result<tree> parseWithEngine(const decodedText& input, std::size_t* steps) {
  return configGrammar().parseInput(input, steps);
}

}  // namespace detail

errors::Result<tree> parse(byteReader& input) {
  runeReader r(input);
  return parseRead(r.readAll());
}

errors::Result<tree> parse(std::string_view input) {
  runeReader r(input);
  return parseRead(r.readAll());
}

}  // namespace quarn::ini
