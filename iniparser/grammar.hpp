// The configuration grammar in its two forms: the definition table that the generic engine runs,
// and a direct recogniser of the same language that builds the same tree in one pass without a
// memo. `parse` tries the recogniser first and hands every input it does not accept to the
// engine, so every error comes from the engine. Private to the configuration parser; the fuzz
// targets and tests check the two forms against each other.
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

// Character lists, shared by the table and the recogniser.
inline constexpr std::u32string_view whitespaceChars = U" \b\f\r\t\v";
// What an unquoted value may not hold unescaped: whitespace and the grammar's own signs.
inline constexpr std::u32string_view valueStops = U"\\\"\n=# \b\f\r\t\v";

// The configuration tree of `input` as the engine builds it, or null when the recogniser does
// not accept the input (a syntax error or an input too large for a
// tree, which it leaves to the engine).
std::optional<tree> recognise(const std::shared_ptr<const tokenList>& input);

// The outcome of the engine alone; `steps` as for grammar::parseInput.
errors::Result<tree> parseWithEngine(const decodedText& input, std::size_t* steps = nullptr);

}  // namespace quarn::ini::detail
