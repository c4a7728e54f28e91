/*
 * Finds the names a mistyped word may have meant and phrases them as a question. closeNames first
 * looks for a single candidate that extends the word, then falls back to ranking by editDistance;
 * didYouMean only formats the names it receives.
 */
#include "quarn/suggest.hpp"

#include <algorithm>

namespace quarn::detail {

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table suffice: the swap looks two rows back.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // After both swaps previous holds the finished row, which is why the result is read from it,
    // and current holds the oldest row, free to overwrite.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::vector<std::string> closeNames(std::string_view word,
                                    std::span<const std::string> candidates) {
  std::vector<std::string> found;
  if (word.empty()) return found;
  for (const std::string& c : candidates) {
    if (c.size() > word.size() && c.starts_with(word)) found.push_back(c);
  }
  if (found.size() == 1) return found;
  found.clear();
  // The word is not empty here, so the subtraction cannot wrap. "ab" allows one edit; a single
  // letter allows none, so it gets no suggestion by distance.
  std::size_t best = std::min<std::size_t>(2, word.size() - 1);
  for (const std::string& c : candidates) {
    std::size_t d = editDistance(word, c);
    if (d == 0 || d > best) continue;
    if (d < best) found.clear();
    best = d;
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
  }
  return found;
}

std::string didYouMean(const std::vector<std::string>& names, std::string_view prefix) {
  if (names.empty()) return "";
  std::string text = "did you mean";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? " \"" : " or \"";
    text += prefix;
    text += names[i];
    text += '"';
  }
  return text + "?";
}

}  // namespace quarn::detail
