#include "quarn/utf8.hpp"

#include "unicode/unicode.hpp"

namespace quarn::detail::utf8 {

Char decodeFront(std::string_view s) {
  if (static_cast<unsigned char>(s.front()) < 0x80) return {s.front(), 1};
  unicode::Decoded c = unicode::decode(s);
  if (c.size == 0) return {-1, 1};
  return {c.codePoint, c.size};
}

bool isSpace(std::int32_t codePoint) {
  // White_Space is the separator categories plus the C0 controls TAB to CR and NEL, which the
  // database files as controls.
  if ((codePoint >= 0x09 && codePoint <= 0x0d) || codePoint == 0x85) return true;
  if (codePoint < 0) return false;
  auto category = unicode::category(codePoint);
  return category == unicode::Category::Zs || category == unicode::Category::Zl ||
         category == unicode::Category::Zp;
}

bool isLowerLetter(std::int32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 'a' && codePoint <= 'z';
  return unicode::category(codePoint) == unicode::Category::Ll;
}

bool isDecimalDigit(std::int32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= '0' && codePoint <= '9';
  return unicode::category(codePoint) == unicode::Category::Nd;
}

std::string_view trimSpace(std::string_view s) {
  // Names are nearly always plain ASCII: when both ends are ASCII and not white space, nothing
  // is trimmed and nothing needs decoding.
  auto plainEnd = [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x80 && b != ' ' && (b < '\t' || b > '\r');
  };
  if (!s.empty() && plainEnd(s.front()) && plainEnd(s.back())) return s;
  // One forward walk: trailing white space is only known as such once nothing else follows.
  std::size_t begin = s.size(), end = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto c = utf8::decodeFront(s.substr(i));
    if (!utf8::isSpace(c.codePoint)) {
      if (begin == s.size()) begin = i;
      end = i + c.size;
    }
    i += c.size;
  }
  return begin < end ? s.substr(begin, end - begin) : std::string_view();
}

}  // namespace quarn::detail::utf8
