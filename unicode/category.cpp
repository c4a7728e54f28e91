#include <algorithm>
#include <iterator>

#include "unicode/unicode.hpp"

namespace unicode {

namespace {

// One entry for each code point where the general category changes: the code point shifted
// left by kBits, the category in the low bits, in increasing order from U+0000.
constexpr int kBits = 5;
constexpr std::uint32_t kMask = (1u << kBits) - 1;
constexpr std::uint32_t kRuns[] = {
#include "unicode/category_table.inc"
};

}  // namespace

Category category(std::int32_t codePoint) {
  if (codePoint < 0 || codePoint > 0x10FFFF) return Category::Cn;
  // The last run that starts at or before the code point.
  auto key = (static_cast<std::uint32_t>(codePoint) << kBits) | kMask;
  const std::uint32_t* run = std::upper_bound(std::begin(kRuns), std::end(kRuns), key) - 1;
  return static_cast<Category>(*run & kMask);
}

}  // namespace unicode
