/*
 * Rewrites a name in one pass over its bytes, comparing the class of each byte with that of its
 * right neighbour to decide where a delimiter goes. The kebab and snake forms are this pass with a
 * fixed delimiter.
 */
#include "quarn/casing.hpp"

#include "quarn/utf8.hpp"

namespace quarn::detail {
namespace {

enum class ByteClass { upper, lower, digit, other };

ByteClass classify(char c) {
  if (c >= 'A' && c <= 'Z') return ByteClass::upper;
  if (c >= 'a' && c <= 'z') return ByteClass::lower;
  if (c >= '0' && c <= '9') return ByteClass::digit;
  return ByteClass::other;
}

bool isSeparator(char c) { return c == ' ' || c == '_' || c == '-' || c == '.'; }

// Upper to lower counts as a boundary, but toDelimited puts a delimiter there only after another
// capital. Separators are of class other and form none, so my_tool gets no second delimiter.
bool isWordBoundary(ByteClass current, ByteClass next) {
  switch (current) {
    case ByteClass::upper:
      return next == ByteClass::lower || next == ByteClass::digit;
    case ByteClass::lower:
      return next == ByteClass::upper || next == ByteClass::digit;
    case ByteClass::digit:
      return next == ByteClass::upper || next == ByteClass::lower;
    case ByteClass::other:
      return false;
  }
  return false;
}

}  // namespace

std::string toDelimited(std::string_view s, char delimiter) {
  s = utf8::trimSpace(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    auto cls = classify(c);
    if (cls == ByteClass::upper) c = static_cast<char>(c - 'A' + 'a');
    // The end of the text counts as other, so the last byte is followed by no delimiter.
    auto next = i + 1 < s.size() ? classify(s[i + 1]) : ByteClass::other;
    if (isWordBoundary(cls, next)) {
      // The last capital of a run starts the word that follows the acronym: JSONData.
      bool previousUpper = i > 0 && classify(s[i - 1]) == ByteClass::upper;
      if (cls == ByteClass::upper && next == ByteClass::lower && previousUpper) out += delimiter;
      out += c;
      // A capital closes its word only before a digit: V2 gives v-2, while the N of Name stays
      // joined to ame.
      if (cls == ByteClass::lower || cls == ByteClass::digit || next == ByteClass::digit) {
        out += delimiter;
      }
      continue;
    }
    out += isSeparator(c) ? delimiter : c;
  }
  return out;
}

std::string kebabCase(std::string_view s) { return toDelimited(s, '-'); }

std::string snakeCase(std::string_view s) { return toDelimited(s, '_'); }

}  // namespace quarn::detail
