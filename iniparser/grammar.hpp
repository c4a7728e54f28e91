// The configuration grammar in its two forms: the definition table that the generic engine runs,
// and a direct recogniser of the same language that builds the same tree in one pass without a
// memo. `parse` tries the recogniser first; an input it does not accept gets the engine's error,
// which the engine finds parsing on from where the recogniser stopped (or, for a quoted text
// that never closes, which follows from where it opens). Private to the configuration parser;
// the fuzz targets and tests check the two forms against each other.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "errors/errors.hpp"
#include "iniparser/iniparser.hpp"
#include "iniparser/reader.hpp"

namespace quarn::ini::detail {

// Node names, shared by the table and the recogniser.
inline constexpr std::string_view docName = "doc", entryName = "key-val", commentName = "comment",
                                  keyName = "key", valueName = "value";
// Parse names.
inline constexpr std::string_view quotedName = "quoted", commentLineName = "comment-line";

// Character lists, shared by the table and the recogniser.
inline constexpr std::u32string_view whitespaceChars = U" \b\f\r\t\v";
// What an unquoted value may not hold unescaped: whitespace and the grammar's own signs.
inline constexpr std::u32string_view valueStops = U"\\\"\n=# \b\f\r\t\v";

// Where the recogniser stopped on an input it does not accept. `restart` is a line start up to
// which the engine's parse from the start leaves nothing that reaches further: the engine
// parsing only the rest from there (grammar::errorFrom) fails alike, at the same place naming
// the same definition. `openQuote`: the offset of the double quote where the failing part
// begins, a quoted text that never closes; the engine follows it to the end of the input.
// `belowComment`: only blanks stand before the failing part on its line, and the line above
// ends in a comment line, so the failing part is where the key of an entry with that comment
// would begin; `commentLines` is how many comment lines the block ending there has.
struct rejection {
  std::size_t restart = 0;
  std::optional<std::size_t> openQuote;
  bool belowComment = false;
  std::size_t commentLines = 0;
};

// The configuration tree of `input` as the engine builds it, or null when the recogniser does
// not accept the input (a syntax error or an input too large for a tree, which it leaves to the
// engine), with `rejected`, when given, telling where.
std::optional<tree> recognise(const std::shared_ptr<const tokenList>& input,
                              rejection* rejected = nullptr);

// The error of an input that the recogniser rejected, searched from where the recogniser
// stopped: the memoising engine over a whole large input takes far more time and memory than
// the recogniser. Empty where only the engine over the whole input can tell.
errors::Error rejectionError(const decodedText& input, const rejection& rejected);

// The outcome of the engine alone; `steps` as for grammar::parseInput.
errors::Result<tree> parseWithEngine(const decodedText& input, std::size_t* steps = nullptr);

}  // namespace quarn::ini::detail
