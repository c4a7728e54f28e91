// Unicode character properties and UTF-8 coding for the framework's readers and printers.
//
// The general category of every code point comes from a compact table of runs generated from
// the Unicode character database (category_table.inc), so that programs carry 16 KB of table
// instead of a full character-database library. A text that is not valid UTF-8 never decodes
// to a character: `decode` reports a byte that starts no valid sequence as invalid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unicode {

// The general categories, in the order the character database lists them; Cn (unassigned) is
// zero, and every value outside U+0000 to U+10FFFF is Cn too.
enum class Category : std::uint8_t {
  Cn,
  Lu,
  Ll,
  Lt,
  Lm,
  Lo,
  Mn,
  Mc,
  Me,
  Nd,
  Nl,
  No,
  Pc,
  Pd,
  Ps,
  Pe,
  Pi,
  Pf,
  Po,
  Sm,
  Sc,
  Sk,
  So,
  Zs,
  Zl,
  Zp,
  Cc,
  Cf,
  Cs,
  Co,
};

Category category(std::int32_t codePoint);

// Letters (Lu, Ll, Lt, Lm, Lo).
inline bool isLetter(Category c) { return c >= Category::Lu && c <= Category::Lo; }
// Letters, marks, numbers, punctuation and symbols: every category but separators and others.
inline bool isGraphic(Category c) { return c >= Category::Lu && c <= Category::So; }

// One character as read from the front of a text.
struct Decoded {
  std::int32_t codePoint;  // -1 when the text is empty or starts no valid sequence
  std::size_t size;        // bytes the character takes; 0 when invalid
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short by the text's end.
Decoded decode(std::string_view s);

// Writes the UTF-8 form of a code point from U+0000 to U+10FFFF (surrogates included) to `out`
// and returns its length; 0, writing nothing, for anything else.
std::size_t encode(std::int32_t codePoint, char out[4]);

}  // namespace unicode
