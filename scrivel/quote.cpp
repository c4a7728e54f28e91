#include "scrivel/internal/quote.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "unicode/unicode.hpp"

namespace scrivel::detail {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isPrintable(std::int32_t rune) {
  if (rune == ' ') return true;
  return unicode::isGraphic(unicode::category(rune));
}

void appendHex(std::string& out, char escape, std::uint32_t value, int digits) {
  out.push_back('\\');
  out.push_back(escape);
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out.push_back(kHex[(value >> shift) & 0xF]);
}

// Printable ASCII that needs no escape: the common case, copied in runs.
bool isPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

void appendEscaped(std::string& out, std::int32_t rune) {
  switch (rune) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      break;
  }
  auto r = static_cast<std::uint32_t>(rune);
  if (r < 0x80) {
    appendHex(out, 'x', r, 2);
  } else if (r < 0x10000) {
    appendHex(out, 'u', r, 4);
  } else {
    appendHex(out, 'U', r, 8);
  }
}

}  // namespace

void appendQuoted(std::string& out, std::string_view s) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t run = i;
    while (run < s.size() && isPlainAscii(static_cast<unsigned char>(s[run]))) ++run;
    out.append(s.substr(i, run - i));
    i = run;
    if (i == s.size()) break;
    const unicode::Decoded d = unicode::decode(s.substr(i));
    if (d.codePoint < 0) {
      appendHex(out, 'x', static_cast<unsigned char>(s[i]), 2);
      ++i;
      continue;
    }
    if (d.codePoint == '"' || d.codePoint == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(d.codePoint));
    } else if (d.codePoint >= 0x80 && isPrintable(d.codePoint)) {
      out.append(s.substr(i, d.size));
    } else {
      appendEscaped(out, d.codePoint);
    }
    i += d.size;
  }
  out.push_back('"');
}

namespace {

// Where `a` and `b` first differ, within their common length `n`: eight bytes at a time.
std::size_t firstDifference(const char* a, const char* b, std::size_t n) {
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + j, 8);
    std::memcpy(&y, b + j, 8);
    if (x == y) continue;
    const std::uint64_t d = x ^ y;
    const int bit =
        std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
    return j + static_cast<std::size_t>(bit / 8);
  }
  while (j < n && a[j] == b[j]) ++j;
  return j;
}

}  // namespace

int compareQuoted(std::string_view a, std::string_view b) {
  const std::size_t j = firstDifference(a.data(), b.data(), std::min(a.size(), b.size()));
  // Where both go on with a character that needs no escape, or end, the bytes before quote
  // alike: a character decoded across that place would need a continuation byte there in
  // both. The quoted forms then differ right there, a closing quote standing for the end.
  auto at = [j](std::string_view s) { return j < s.size() ? s[j] : '"'; };
  auto plain = [j](std::string_view s) {
    return j == s.size() || isPlainAscii(static_cast<unsigned char>(s[j]));
  };
  if (plain(a) && plain(b)) {
    const auto x = static_cast<unsigned char>(at(a)), y = static_cast<unsigned char>(at(b));
    return x < y ? -1 : x > y ? 1 : 0;
  }
  std::string qa, qb;
  appendQuoted(qa, a);
  appendQuoted(qb, b);
  return qa.compare(qb) < 0 ? -1 : qa == qb ? 0 : 1;
}

bool hasRawForm(std::string_view s) {
  return s.find('\n') != std::string_view::npos && s.find('`') == std::string_view::npos;
}

}  // namespace scrivel::detail
