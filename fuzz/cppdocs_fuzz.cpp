// Arbitrary comment and documentation texts through the documentation generator's cleaning and
// quoting: the cleaned text of any "//" or "/**" comment has no carriage return and is empty or
// ends with one line end; the string literal of any text is printable ASCII between its quotes
// and reads back to exactly that text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "cppdocs/comment.hpp"
#include "cppdocs/registry_source.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The text of adjacent literals as the compiler reads them, for the escapes the quoting uses.
std::string unquote(std::string_view literals) {
  std::string text;
  bool inside = false;
  for (std::size_t i = 0; i < literals.size(); ++i) {
    char c = literals[i];
    if (!inside) {
      check(c == '"' || c == ' ' || c == '\n');
      inside = c == '"';
      continue;
    }
    if (c == '"') {
      inside = false;
    } else if (c != '\\') {
      check(c >= 0x20 && c < 0x7f);
      text += c;
    } else {
      char e = literals.at(++i);
      if (e == 'n') {
        text += '\n';
      } else if (e == 't') {
        text += '\t';
      } else if (e == '\\' || e == '"') {
        text += e;
      } else {
        check(e >= '0' && e <= '7' && i + 2 < literals.size());
        int value = (e - '0') * 64 + (literals[i + 1] - '0') * 8 + (literals[i + 2] - '0');
        text += static_cast<char>(value);
        i += 2;
      }
    }
  }
  check(!inside);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  for (const std::string& raw : {"//" + input, "/**" + input + "*/"}) {
    std::string text = cppdocs::docText(raw);
    check(text.find('\r') == std::string::npos);
    check(text.empty() || (text.back() == '\n' && !text.ends_with("\n\n")));
  }
  check(unquote(cppdocs::cppStringLiteral(input, "  ")) == input);
  return 0;
}
