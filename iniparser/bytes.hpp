// Finding the first byte of a class, sixteen bytes at a time where the processor has SSE2: a
// loop over single bytes mispredicts the branch that ends it once per token, which costs more
// than the rest of recognising a configuration. Private to the configuration parser.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace quarn::ini::detail::bytes {

using block = __m128i;

inline block equal(block v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

// The bytes from `low` to `high`, compared unsigned.
inline block within(block v, char low, char high) {
  const block shifted = _mm_sub_epi8(v, _mm_set1_epi8(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(high - low))),
                        shifted);
}

// The first position from `at` on whose byte `found` marks (with its top bit) or `isIn` holds,
// or s.size(); the two describe the same class.
// Inlined where it is used: most tokens end in the first block, and a call costs about as much
// as testing that block.
template <class Found, class IsIn>
[[gnu::always_inline]] inline std::size_t find(std::string_view s, std::size_t at, Found found,
                                               const IsIn& isIn) {
  for (; at + sizeof(block) <= s.size(); at += sizeof(block)) {
    const block v = _mm_loadu_si128(reinterpret_cast<const block*>(s.data() + at));
    if (const auto marks = static_cast<unsigned>(_mm_movemask_epi8(found(v)))) {
      return at + static_cast<std::size_t>(std::countr_zero(marks));
    }
  }
  while (at < s.size() && !isIn(s[at])) ++at;
  return at;
}

}  // namespace quarn::ini::detail::bytes
#endif
