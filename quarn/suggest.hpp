// Close names for a word that names nothing: what "did you mean" offers after an unknown
// command or option. Only the error paths ask, so nothing here is tuned for speed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::detail {

// Edit distance counting insertions, deletions, substitutions and swaps of neighbours as one
// edit each, so that "lsit" is one edit from "list".
std::size_t editDistance(std::string_view a, std::string_view b);

// The candidates `word` most likely meant, in candidate order: the one candidate it is a prefix
// of, when exactly one is; else those at the smallest edit distance, when that is at most 2 and
// less than the word's length (so that a short word does not match everything). Empty when
// nothing is close.
std::vector<std::string> closeNames(std::string_view word, std::span<const std::string> candidates);

// `did you mean "a"?` or `did you mean "a" or "b"?`, each name after `prefix`; empty for none.
std::string didYouMean(const std::vector<std::string>& names, std::string_view prefix = "");

}  // namespace quarn::detail
