// The generic parsing engine behind the configuration parser: a grammar given as a table of
// definitions (character classes, sequences and choices) is compiled once into a parser and a
// builder per definition. Parsing fills a memo of what matched where; building walks the memo
// and makes the tree of named nodes.
//
// The engine takes the longest option of a choice, handles left recursion (pending markers cut
// the recursion, and a choice is parsed again while it keeps growing), repeats sequence items
// within their counts, can exclude keywords, and names the innermost user-named definition
// around the furthest failure.
//
// Memory stays linear: where a sequence and everything around it can no longer fail, each of its
// item matches is built at once and the memo below its end is dropped (see context::commit).
// Time stays linear where a failed sequence makes the parse walk the same items again from a
// later offset: how a sequence went on from a free repetition is kept (see sequenceTail).
//
// A `grammar` is immutable after construction; `parseInput` may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "iniparser/iniparser.hpp"

namespace quarn::ini::detail {

class runeReader;
struct decodedText;
class parser;
class builder;
class context;
using offset_t = std::int64_t;

// Flags of a sequence or choice, a bit set.
enum commitType : unsigned {
  none = 0,
  alias = 2,          // builds no node of its own; its children go to the enclosing node
  whitespace = 4,     // the whitespace definition; never named in a parse error
  noWhitespace = 8,   // no whitespace between the items
  keyword = 16,       // a keyword
  noKeyword = 32,     // a match must not be exactly a keyword
  failPass = 64,      // never named in a parse error
  root = 128,         // the root of the grammar
  userDefined = 256,  // carries a user-given name and may be named in a parse error
};

struct charRange {
  char32_t low;
  char32_t high;  // inclusive
};

// How often a sequence item may match; max -1 means unbounded.
struct repetition {
  int min = 1;
  int max = 1;
};
inline constexpr repetition optional{0, 1};
inline constexpr repetition zeroOrMore{0, -1};
inline constexpr repetition oneOrMore{1, -1};

struct item {
  int id;
  repetition range{};
};

enum class definitionKind : std::uint8_t { character, sequence, choice };

// One row of a definition table.
struct definition {
  definitionKind kind;
  int id;
  std::string_view parseName{};  // named in parse errors
  std::string_view nodeName{};   // the name of the node built
  unsigned flags = none;
  // character: in `chars` or `ranges`, or in neither when `negated`.
  bool negated = false;
  std::u32string_view chars{};
  std::vector<charRange> ranges{};
  // sequence: the items; choice: the options (their repetitions unused).
  std::vector<item> items{};
  // The choices of which this definition is directly an option.
  std::vector<int> generalizations{};
};

definition characters(int id, std::u32string_view chars, std::vector<charRange> ranges = {});
definition charactersExcept(int id, std::u32string_view chars);
definition sequence(int id, std::string_view parseName, std::string_view nodeName, unsigned flags,
                    std::vector<item> items, std::vector<int> generalizations = {});
definition choice(int id, std::string_view parseName, std::string_view nodeName, unsigned flags,
                  std::vector<int> options, std::vector<int> generalizations = {});

// What ends an input that was not read whole: the reader's error, or "invalid unicode
// character"; empty for an input read to its end.
errors::Error endError(const decodedText& input);

// Sets the offset of `e` to `offset`, a character offset in `tokens`, with its line and column
// counted from 0.
void placeError(parseError& e, const tokenList& tokens, std::size_t offset);

class grammar {
 public:
  // REQUIRES: identifiers are positive and unique, every referenced identifier is defined.
  grammar(const std::vector<definition>& table, int rootID, const std::vector<int>& keywordIDs);
  ~grammar();
  grammar(const grammar&) = delete;
  grammar& operator=(const grammar&) = delete;

  // The root node, or the reader's error, "invalid unicode character", or a parse error whose
  // input is named "<input>".
  errors::Result<tree> parseInput(runeReader& r) const;
  // The same over an input read already. `steps`, when given, receives the number of parser and
  // builder calls made, which grows linearly with the input where the grammar allows.
  errors::Result<tree> parseInput(const decodedText& input, std::size_t* steps = nullptr) const;
  // The error of parseInput for an input whose parse from the start reaches offset `from` as a
  // parse of the rest from there would begin: with nothing matched or failed beyond it and the
  // root's repetition about to start again. Only the rest is parsed, so the cost is that of the
  // rest. Empty when the rest parses.
  errors::Error errorFrom(const decodedText& input, std::size_t from) const;

 private:
  struct parsed {
    errors::Error error;
    offset_t end = 0;  // of the root's match, when there is no error
  };
  int maxID() const { return static_cast<int>(parsers_.size()) - 1; }
  // The parse phase from the context's offset `from`.
  parsed parsePhase(context& c, offset_t from) const;
  // Both phases on a fresh context.
  errors::Result<tree> run(context& c) const;

  std::vector<std::unique_ptr<parser>> parsers_;    // indexed by identifier
  std::vector<std::unique_ptr<builder>> builders_;  // indexed by identifier
  std::vector<const parser*> keywords_;
  const parser* rootParser_;
  const builder* rootBuilder_;
};

}  // namespace quarn::ini::detail
