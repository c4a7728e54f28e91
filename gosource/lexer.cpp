/*
 * Turns Go source bytes into tokens with a hand-written scanner that picks a routine from the
 * class of the next byte. next() asks scan() for one token and then decides from its kind whether
 * a line end after it must become a semicolon. scan() skips blanks, fixes the token's start
 * position and hands over to a routine for identifiers, numbers, literals, comments or operators,
 * each of which moves the shared offset past what it accepts. Errors go through fail(), which
 * keeps the first one and moves the offset to the end of the source, so routines just unwind with
 * an Eof token.
 */
#include "gosource/lexer.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "gosource/internal/byte_class.hpp"
#include "unicode/unicode.hpp"

namespace gosource {
namespace {

// Accepted only as the first three bytes of the source, where the constructor steps over it;
// advanceUnicode rejects it anywhere else.
constexpr std::int32_t kByteOrderMark = 0xFEFF;

constexpr bool isDecimal(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Setting bit 0x20 lowers ASCII letters and leaves digits alone, but it changes other bytes too:
// '_' becomes 0x7F. The result is therefore only good for comparing with lower-case letters.
char lower(char c) { return static_cast<char>(c | 0x20); }

// A byte inside a comment or literal body that needs none of advanceChecked's checks.
bool isPlainByte(char c) {
  // A newline is excluded although it is legal in some bodies, because stepping over it must also
  // update the line count.
  auto byte = static_cast<unsigned char>(c);
  return byte != 0 && byte != '\n' && byte < 0x80;
}

// Whether no byte of `text` is NUL or outside ASCII: then a comment line needs no checks.
// Eight bytes at a time, since comments are a large part of Go source.
bool allPlain(std::string_view text) {
  // For a zero byte, 0x00 - 0x01 gives 0xFF, and the mask with ~0x00 keeps its high bit; for 0x01
  // the difference is 0x00 and nothing is set. A borrow can mark a neighbouring byte wrongly, but
  // only when a real zero byte lies below it, so the yes-or-no answer stays exact.
  constexpr std::uint64_t kLow = 0x0101010101010101, kHigh = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    // Copying avoids an unaligned read, as a comment may start at any address. Byte order does not
    // matter, since all eight bytes get the same test.
    std::memcpy(&word, text.data() + i, sizeof word);
    // A high bit is set by a byte from 0x80 on, or by (word - kLow) & ~word for a zero byte.
    if ((word | ((word - kLow) & ~word)) & kHigh) return false;
  }
  // The last bytes, at most seven, do not fill a word and are tested one by one.
  for (; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0 || byte >= 0x80) return false;
  }
  return true;
}

bool isUnicodeLetter(std::int32_t cp) { return unicode::isLetter(unicode::category(cp)); }
bool isUnicodeDigit(std::int32_t cp) { return unicode::category(cp) == unicode::Category::Nd; }

// Gives 16 for anything that is no hex digit. That is at least as large as any base in use, so
// callers need only the one test `digit >= base`.
int digitValue(char c) {
  if (isDecimal(c)) return c - '0';
  if (lower(c) >= 'a' && lower(c) <= 'f') return lower(c) - 'a' + 10;
  return 16;
}

// "U+00E9 'é'", as Go's %#U prints a character in messages.
std::string describeCodePoint(std::int32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  std::string out = buffer;
  // Control characters are shown by number alone, so that none ends up raw in a message: a bell
  // gives just "U+0007".
  if (unicode::category(cp) != unicode::Category::Cc) {
    char encoded[4];
    std::size_t length = unicode::encode(cp, encoded);
    out += " '";
    out.append(encoded, length);
    out += '\'';
  }
  return out;
}

// The code point that starts at `offset`, which must be valid UTF-8.
std::int32_t codePointAt(std::string_view src, std::uint32_t offset) {
  return unicode::decode(src.substr(offset)).codePoint;
}

// Takes the prefix codes of scanNumber: both 'o' and the legacy '0' are octal, and 0 for no prefix
// falls to decimal.
std::string_view literalName(char prefix) {
  switch (prefix) {
    case 'x':
      return "hexadecimal literal";
    case 'o':
    case '0':
      return "octal literal";
    case 'b':
      return "binary literal";
    default:
      return "decimal literal";
  }
}

// The index of the first '_' in `literal` that does not separate two digits (a base prefix
// counts as a digit), or npos.
std::size_t invalidSeparator(std::string_view literal) {
  // Traced: "0x_1" passes, as the prefix counts as a digit; "1__0" gives 2, the second separator;
  // "1_.5" gives 1, found only on reaching the point; "1_" gives 1 after the loop. The letter 'e'
  // is a digit only in hex, so "1_e5" is rejected at index 1.
  bool hex = false;
  char previous = '.';  // '0' for a digit, '_' for a separator, '.' for anything else
  std::size_t i = 0;
  if (literal.size() >= 2 && literal[0] == '0') {
    char prefix = lower(literal[1]);
    if (prefix == 'x' || prefix == 'o' || prefix == 'b') {
      hex = prefix == 'x';
      previous = '0';
      i = 2;
    }
  }
  for (; i < literal.size(); ++i) {
    char c = literal[i];
    if (c == '_') {
      if (previous != '0') return i;
      previous = '_';
    } else if (isDecimal(c) || (hex && isHex(c))) {
      previous = '0';
    } else {
      if (previous == '_') return i - 1;
      previous = '.';
    }
  }
  return previous == '_' ? literal.size() - 1 : std::string_view::npos;
}

// A comment token is not listed, so it clears the pending semicolon. That is why scan() must
// settle the question before it returns the first comment after such a token.
bool insertsSemicolonAfter(Tok kind) {
  switch (kind) {
    case Tok::Ident:
    case Tok::Int:
    case Tok::Float:
    case Tok::Imag:
    case Tok::Char:
    case Tok::String:
    case Tok::Break:
    case Tok::Continue:
    case Tok::Fallthrough:
    case Tok::Return:
    case Tok::Inc:
    case Tok::Dec:
    case Tok::RParen:
    case Tok::RBrack:
    case Tok::RBrace:
      return true;
    default:
      return false;
  }
}

Tok keyword(std::string_view word) {
  struct Entry {
    std::string_view text;
    Tok kind;
  };
  // A new entry must fit the length and first-letter limits tested below, or the lookup never
  // reaches it.
  static constexpr Entry keywords[] = {
      {"break", Tok::Break},
      {"case", Tok::Case},
      {"chan", Tok::Chan},
      {"const", Tok::Const},
      {"continue", Tok::Continue},
      {"default", Tok::Default},
      {"defer", Tok::Defer},
      {"else", Tok::Else},
      {"fallthrough", Tok::Fallthrough},
      {"for", Tok::For},
      {"func", Tok::Func},
      {"go", Tok::Go},
      {"goto", Tok::Goto},
      {"if", Tok::If},
      {"import", Tok::Import},
      {"interface", Tok::Interface},
      {"map", Tok::Map},
      {"package", Tok::Package},
      {"range", Tok::Range},
      {"return", Tok::Return},
      {"select", Tok::Select},
      {"struct", Tok::Struct},
      {"switch", Tok::Switch},
      {"type", Tok::Type},
      {"var", Tok::Var},
  };
  // Every keyword is 2 to 11 lower-case letters; most identifiers fail these checks at once.
  if (word.size() < 2 || word.size() > 11 || word[0] < 'b' || word[0] > 'v') return Tok::Ident;
  for (const auto& entry : keywords) {
    // Comparing the first letters first keeps the text comparison for the few real candidates.
    if (entry.text[0] == word[0] && entry.text == word) return entry.kind;
  }
  return Tok::Ident;
}

}  // namespace

Lexer::Lexer(std::string_view filename, std::string_view source) : file_(filename), src_(source) {
  // lineStart_ stays 0, so columns count the mark's three bytes: a token right after it is at
  // column 4.
  if (src_.substr(0, 3) == "\xEF\xBB\xBF") offset_ = 3;
}

Token Lexer::next() {
  if (error_) return Token{Tok::Eof, {}, positionAt(offset_)};
  Token token = scan();
  // This also resets the flag after a semicolon. At the end of the source a pending semicolon is
  // thus returned once, and the next call gives Eof.
  insertSemicolon_ = insertsSemicolonAfter(token.kind);
  return token;
}

// Works only for offsets on the current line, as the column is an unsigned distance from
// lineStart_. Take a position before stepping over a newline, not after.
Position Lexer::positionAt(std::uint32_t offset) const {
  // Go's tools start no line after a line end that closes the file: the end of such a file lies
  // on the last line.
  if (offset == src_.size() && offset == lineStart_ && line_ > 1) {
    return Position{file_, offset, line_ - 1, offset - previousLineStart_ + 1};
  }
  return Position{file_, offset, line_, offset - lineStart_ + 1};
}

// Call it after offset_ has moved past the token: the text runs from `start` up to offset_. The
// position comes from start_, since line_ may have advanced within the token.
Token Lexer::make(Tok kind, std::uint32_t start) {
  return Token{kind, src_.substr(start, offset_ - start), start_};
}

// Returns an Eof token so that a scan routine can end with `return fail(...)`. Routines that
// return bool or optional drop the token and signal failure to their caller instead.
Token Lexer::fail(Position pos, std::string_view message) {
  if (!error_) {
    error_ = errors::New(pos.String() + ": " + std::string(message));
    errorPosition_ = pos;
  }
  offset_ = static_cast<std::uint32_t>(src_.size());
  return Token{Tok::Eof, {}, pos};
}

// Must be called once offset_ is already past the '\n', because offset_ becomes the start of the
// new line.
void Lexer::newLine() {
  ++line_;
  previousLineStart_ = lineStart_;
  lineStart_ = offset_;
}

void Lexer::skipWhitespace() {
  while (offset_ < src_.size()) {
    detail::ByteClass kind = detail::classOf(src_[offset_]);
    if (kind == detail::ByteClass::Blank) {
      ++offset_;
    } else if (kind == detail::ByteClass::Newline && !insertSemicolon_) {
      ++offset_;
      newLine();
    } else {
      break;
    }
  }
}

// Steps over one character of a literal or comment body: a line end updates the position, and
// NUL bytes, invalid UTF-8 and misplaced byte-order marks are errors, as everywhere in Go
// source. Returns false after an error.
bool Lexer::advanceChecked() {
  unsigned char c = static_cast<unsigned char>(src_[offset_]);
  if (c >= 0x80) return advanceUnicode().has_value();
  if (c == 0) {
    fail(positionAt(offset_), "illegal character NUL");
    return false;
  }
  ++offset_;
  if (c == '\n') newLine();
  return true;
}

// Decodes and steps over one character, with offset_ inside the source. A decoded length of 0
// marks invalid UTF-8. On failure the error is already recorded, so callers only have to return.
std::optional<std::int32_t> Lexer::advanceUnicode() {
  auto [cp, length] = unicode::decode(src_.substr(offset_));
  if (length == 0) {
    fail(positionAt(offset_), "illegal UTF-8 encoding");
    return std::nullopt;
  }
  if (cp == kByteOrderMark) {
    fail(positionAt(offset_), "illegal byte order mark");
    return std::nullopt;
  }
  offset_ += static_cast<std::uint32_t>(length);
  return cp;
}

Token Lexer::scan() {
  skipWhitespace();
  std::uint32_t start = offset_;
  // Fixed before any byte is consumed, since raw strings and block comments can change line_ and
  // lineStart_ before their token is made.
  start_ = positionAt(start);
  if (offset_ >= src_.size()) {
    // A last line without a newline still ends its statement. The text "\n" tells an inserted
    // semicolon from a written one, whose text is ";".
    if (insertSemicolon_) return Token{Tok::Semicolon, "\n", start_};
    return Token{Tok::Eof, {}, start_};
  }
  switch (detail::classOf(src_[offset_])) {
    case detail::ByteClass::Newline:  // only reached when a semicolon is due
      ++offset_;
      newLine();
      return Token{Tok::Semicolon, "\n", start_};
    case detail::ByteClass::Letter:
      return scanIdentifier(start);
    case detail::ByteClass::Digit:
      return scanNumber(start);
    case detail::ByteClass::Dot:
      // ".5" is a number, while a dot without a digit after it goes on to the operators.
      if (offset_ + 1 < src_.size() && isDecimal(src_[offset_ + 1])) return scanNumber(start);
      break;
    case detail::ByteClass::DoubleQuote:
      return scanString(start);
    case detail::ByteClass::BackQuote:
      return scanRawString(start);
    case detail::ByteClass::Quote:
      return scanRune(start);
    case detail::ByteClass::Slash:
      if (offset_ + 1 < src_.size() && (src_[offset_ + 1] == '/' || src_[offset_ + 1] == '*')) {
        // The semicolon comes out before the comment and consumes nothing. next() then clears the
        // flag, so the following call arrives here again and scans the comment itself.
        if (insertSemicolon_ && commentEndsLine(offset_))
          return Token{Tok::Semicolon, "\n", start_};
        return scanComment(start);
      }
      break;
    case detail::ByteClass::Nul:
      return fail(start_, "illegal character NUL");
    default:
      break;
  }
  return scanOperator(start);
}

Token Lexer::scanIdentifier(std::uint32_t start) {
  if (!skipIdentifier(start)) return Token{Tok::Eof, {}, start_};
  std::string_view word = src_.substr(start, offset_ - start);
  return Token{keyword(word), word, start_};
}

// Moves past the identifier that starts at `start`; false after an error, such as a first
// character that is no letter.
bool Lexer::skipIdentifier(std::uint32_t start) {
  while (offset_ < src_.size()) {
    char c = src_[offset_];
    if (detail::isIdentifierByte(c)) {
      ++offset_;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) break;
    std::uint32_t at = offset_;
    auto cp = advanceUnicode();
    if (!cp) return false;
    // A non-ASCII digit may continue an identifier but not start one.
    if (isUnicodeLetter(*cp) || (at != start && isUnicodeDigit(*cp))) continue;
    if (at == start) {
      fail(start_, "illegal character " + describeCodePoint(*cp));
      return false;
    }
    // The character was already decoded and passed, so step back to let the next token start at
    // it. No newline can have been crossed, so resetting the offset is enough.
    offset_ = at;
    break;
  }
  return true;
}

// Digits of `base` (decimal digits for bases up to 10, so that "08" reports its bad digit) and
// separators. Sets bit 0 of the result for a digit, bit 1 for a separator.
int Lexer::scanDigits(int base, std::uint32_t& invalidDigit) {
  int seen = 0;
  while (offset_ < src_.size()) {
    char c = src_[offset_];
    if (c == '_') {
      seen |= 2;
    } else if (base <= 10 ? isDecimal(c) : isHex(c)) {
      seen |= 1;
      // Only the first bad digit is noted, not reported: in "089" it is the 8, but a later '.',
      // exponent or 'i' can still make the literal legal.
      if (digitValue(c) >= base && invalidDigit == kNone) invalidDigit = offset_;
    } else {
      break;
    }
    ++offset_;
  }
  return seen;
}

// Reads prefix, digits, fraction, exponent and the suffix 'i' in that order. Checks that depend on
// the final kind, and the placement of separators, wait until the whole literal has been read.
// `seen` gathers the bits of scanDigits over all parts.
Token Lexer::scanNumber(std::uint32_t start) {
  Tok kind = Tok::Int;
  int base = 10;
  char prefix = 0;  // 0 decimal, '0' legacy octal, or 'x', 'o', 'b'
  int seen = 0;
  std::uint32_t invalidDigit = kNone;

  // A literal such as ".5" skips this block and stays decimal, with its digits still to be found
  // after the point.
  if (src_[offset_] != '.') {
    if (src_[offset_] == '0') {
      ++offset_;
      char p = offset_ < src_.size() ? lower(src_[offset_]) : 0;
      if (p == 'x' || p == 'o' || p == 'b') {
        ++offset_;
        prefix = p;
        base = p == 'x' ? 16 : p == 'o' ? 8 : 2;
      } else {
        prefix = '0';
        base = 8;
        seen = 1;  // the leading 0 is a digit
      }
    }
    seen |= scanDigits(base, invalidDigit);
  }
  if (offset_ < src_.size() && src_[offset_] == '.') {
    kind = Tok::Float;
    if (prefix == 'o' || prefix == 'b') {
      return fail(positionAt(offset_),
                  "invalid radix point in " + std::string(literalName(prefix)));
    }
    ++offset_;
    seen |= scanDigits(base, invalidDigit);
  }
  // The mantissa needs a digit on either side of the point: "0x.8p1" passes, "0x" and "0x_" do
  // not.
  if ((seen & 1) == 0) {
    return fail(positionAt(offset_), std::string(literalName(prefix)) + " has no digits");
  }
  char e = offset_ < src_.size() ? lower(src_[offset_]) : 0;
  if (e == 'e' || e == 'p') {
    // Under 'x' an 'e' has already been read as a digit, so in practice this rejects only 'o' and
    // 'b' literals, such as "0b1e3".
    if (e == 'e' && prefix != 0 && prefix != '0') {
      return fail(positionAt(offset_), "'e' exponent requires decimal mantissa");
    }
    if (e == 'p' && prefix != 'x') {
      return fail(positionAt(offset_), "'p' exponent requires hexadecimal mantissa");
    }
    ++offset_;
    kind = Tok::Float;
    if (offset_ < src_.size() && (src_[offset_] == '+' || src_[offset_] == '-')) ++offset_;
    // Exponents are decimal whatever the mantissa's base, so no digit can be invalid here.
    std::uint32_t ignored = kNone;
    int exponent = scanDigits(10, ignored);
    // Merging the bits makes a separator in the exponent trigger the check below, as in "1e1_0".
    seen |= exponent;
    if ((exponent & 1) == 0) return fail(positionAt(offset_), "exponent has no digits");
  } else if (prefix == 'x' && kind == Tok::Float) {
    return fail(positionAt(offset_), "hexadecimal mantissa requires a 'p' exponent");
  }
  // Comes before the digit check: the suffix changes the kind from Int, so "089i" is accepted
  // where "089" is not.
  if (offset_ < src_.size() && src_[offset_] == 'i') {
    kind = Tok::Imag;
    ++offset_;
  }
  std::string_view literal = src_.substr(start, offset_ - start);
  // A legacy octal literal may hold 8 and 9 when it turns out to be a float such as 09.5.
  if (kind == Tok::Int && invalidDigit != kNone) {
    return fail(positionAt(invalidDigit), "invalid digit '" + std::string(1, src_[invalidDigit]) +
                                              "' in " + std::string(literalName(prefix)));
  }
  if (seen & 2) {
    auto bad = invalidSeparator(literal);
    if (bad != std::string_view::npos) {
      return fail(positionAt(start + static_cast<std::uint32_t>(bad)),
                  "'_' must separate successive digits");
    }
  }
  return Token{kind, literal, start_};
}

// Reads the escape after a backslash; returns false after reporting an error.
bool Lexer::scanEscape(char quote) {
  // offset_ is just past the backslash, and errors about the escape as a whole point at this
  // character.
  std::uint32_t at = offset_;
  if (offset_ >= src_.size()) {
    fail(positionAt(at), "escape sequence not terminated");
    return false;
  }
  int count = 0;
  int base = 16;
  std::uint32_t max = 0x10FFFF;
  switch (char c = src_[offset_]) {
    case 'a':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
    case '\\':
      ++offset_;
      return true;
    case 'x':
      ++offset_;
      count = 2;
      max = 255;
      break;
    case 'u':
      ++offset_;
      count = 4;
      break;
    case 'U':
      ++offset_;
      count = 8;
      break;
    default:
      // Only the quote of the surrounding literal can be escaped: \" is valid in a string but not
      // in a rune, and \' the other way round.
      if (c == quote) {
        ++offset_;
        return true;
      }
      if (c < '0' || c > '7') {
        fail(positionAt(at), "unknown escape sequence");
        return false;
      }
      // The first octal digit is not consumed yet, so the loop below reads all three. The limit
      // matters here: \377 is 255 and passes, \400 is 256 and fails.
      count = 3;
      base = 8;
      max = 255;
  }
  std::uint32_t value = 0;
  for (; count > 0; --count, ++offset_) {
    if (offset_ >= src_.size()) {
      fail(positionAt(offset_), "escape sequence not terminated");
      return false;
    }
    int digit = digitValue(src_[offset_]);
    if (digit >= base) {
      // Both values are taken before advanceChecked, which moves offset_ and, on a newline, the
      // line start. The code point is used only once that call has accepted the character.
      Position bad = positionAt(offset_);
      auto cp = codePointAt(src_, offset_);
      // An invalid byte or a NUL is reported as such, before it is seen as a wrong digit.
      if (!advanceChecked()) return false;
      fail(bad, "illegal character " + describeCodePoint(cp) + " in escape sequence");
      return false;
    }
    // Cannot overflow: the longest form, \U with eight hex digits, fills exactly 32 bits.
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  if (value > max || (value >= 0xD800 && value < 0xE000)) {
    fail(positionAt(at), "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

Token Lexer::scanString(std::uint32_t start) {
  ++offset_;
  while (true) {
    // Tested before the character is consumed, so that advanceChecked never sees a newline in this
    // loop.
    if (offset_ >= src_.size() || src_[offset_] == '\n') {
      return fail(start_, "string literal not terminated");
    }
    char c = src_[offset_];
    if (c == '"') {
      ++offset_;
      return make(Tok::String, start);
    }
    // The backslash and its escape are consumed together; otherwise the quote in \" would end the
    // string.
    if (c == '\\') {
      ++offset_;
      if (!scanEscape('"')) return Token{Tok::Eof, {}, start_};
    } else if (isPlainByte(c)) {
      ++offset_;
    } else if (!advanceChecked()) {
      return Token{Tok::Eof, {}, start_};
    }
  }
}

// Backslashes have no meaning here and newlines are allowed; advanceChecked counts the lines. The
// token text keeps its back quotes and its bytes unchanged.
Token Lexer::scanRawString(std::uint32_t start) {
  ++offset_;
  while (true) {
    if (offset_ >= src_.size()) return fail(start_, "raw string literal not terminated");
    if (src_[offset_] == '`') {
      ++offset_;
      return make(Tok::String, start);
    }
    if (!advanceChecked()) return Token{Tok::Eof, {}, start_};
  }
}

Token Lexer::scanRune(std::uint32_t start) {
  ++offset_;
  int count = 0;
  while (true) {
    if (offset_ >= src_.size() || src_[offset_] == '\n') {
      return fail(start_, "rune literal not terminated");
    }
    char c = src_[offset_];
    if (c == '\'') {
      ++offset_;
      break;
    }
    // An escape counts as one character, however many bytes it takes. The literal is read up to
    // its closing quote before it is judged, so '' (0) and 'ab' (2) get the same error.
    ++count;
    if (c == '\\') {
      ++offset_;
      if (!scanEscape('\'')) return Token{Tok::Eof, {}, start_};
    } else if (!advanceChecked()) {
      return Token{Tok::Eof, {}, start_};
    }
  }
  if (count != 1) return fail(start_, "illegal rune literal");
  return make(Tok::Char, start);
}

Token Lexer::scanComment(std::uint32_t start) {
  offset_ += 2;
  if (src_[start + 1] == '/') {
    // The newline is not part of the comment; it stays for the next scan. Without one, find
    // returns npos and the minimum is the end of the source.
    const std::uint32_t end =
        static_cast<std::uint32_t>(std::min(src_.find('\n', offset_), src_.size()));
    if (allPlain(src_.substr(offset_, end - offset_))) offset_ = end;
    while (offset_ < end) {
      if (!advanceChecked()) return Token{Tok::Eof, {}, start_};
    }
    return make(Tok::Comment, start);
  }
  while (true) {
    if (offset_ + 1 >= src_.size()) {
      offset_ = static_cast<std::uint32_t>(src_.size());
      return fail(start_, "comment not terminated");
    }
    if (src_[offset_] == '*' && src_[offset_ + 1] == '/') {
      offset_ += 2;
      return make(Tok::Comment, start);
    }
    if (isPlainByte(src_[offset_])) {
      ++offset_;
    } else if (!advanceChecked()) {
      return Token{Tok::Eof, {}, start_};
    }
  }
}

// Whether a semicolon is due before the comment at `from`: the comments there, and the blanks
// between them, reach the end of the line or of the file.
bool Lexer::commentEndsLine(std::uint32_t from) const {
  std::size_t i = from;
  while (i + 1 < src_.size() && src_[i] == '/') {
    if (src_[i + 1] == '/') return true;
    if (src_[i + 1] != '*') return false;
    auto end = src_.find("*/", i + 2);
    std::string_view body =
        src_.substr(i + 2, end == std::string_view::npos ? std::string_view::npos : end - i - 2);
    // A block comment that spans lines acts like a newline. An unterminated one also counts as
    // reaching the end; its error is reported when the comment itself is scanned.
    if (body.find('\n') != std::string_view::npos || end == std::string_view::npos) return true;
    i = end + 2;
    while (i < src_.size() && (src_[i] == ' ' || src_[i] == '\t' || src_[i] == '\r')) ++i;
    if (i >= src_.size() || src_[i] == '\n') return true;
  }
  return false;
}

// Takes the longest operator that matches, so longer forms are tested before shorter ones.
// Comments have been split off by scan() before a '/' gets here.
Token Lexer::scanOperator(std::uint32_t start) {
  auto at = [&](std::size_t ahead) -> char {
    // Past the end this yields NUL, which matches no operator byte, so the tests need no bounds
    // checks.
    return offset_ + ahead < src_.size() ? src_[offset_ + ahead] : '\0';
  };
  // `plain` alone, `withAssign` when followed by '='.
  auto assignable = [&](Tok plain, Tok withAssign) {
    // Relative to the current offset_, which lets three-byte operators reuse this helper: for
    // "<<=" the caller first steps onto the second '<', then the '=' is one ahead and the token
    // covers all three bytes.
    if (at(1) == '=') {
      offset_ += 2;
      return make(withAssign, start);
    }
    ++offset_;
    return make(plain, start);
  };
  char c = at(0);
  switch (c) {
    case '(':
      ++offset_;
      return make(Tok::LParen, start);
    case ')':
      ++offset_;
      return make(Tok::RParen, start);
    case '[':
      ++offset_;
      return make(Tok::LBrack, start);
    case ']':
      ++offset_;
      return make(Tok::RBrack, start);
    case '{':
      ++offset_;
      return make(Tok::LBrace, start);
    case '}':
      ++offset_;
      return make(Tok::RBrace, start);
    case ',':
      ++offset_;
      return make(Tok::Comma, start);
    case ';':
      ++offset_;
      return make(Tok::Semicolon, start);
    case '~':
      ++offset_;
      return make(Tok::Tilde, start);
    case '.':
      // Two dots alone do not combine: ".." gives two Period tokens.
      if (at(1) == '.' && at(2) == '.') {
        offset_ += 3;
        return make(Tok::Ellipsis, start);
      }
      ++offset_;
      return make(Tok::Period, start);
    case ':':
      return assignable(Tok::Colon, Tok::Define);
    case '+':
      if (at(1) == '+') {
        offset_ += 2;
        return make(Tok::Inc, start);
      }
      return assignable(Tok::Add, Tok::AddAssign);
    case '-':
      if (at(1) == '-') {
        offset_ += 2;
        return make(Tok::Dec, start);
      }
      return assignable(Tok::Sub, Tok::SubAssign);
    case '*':
      return assignable(Tok::Mul, Tok::MulAssign);
    case '/':
      return assignable(Tok::Quo, Tok::QuoAssign);
    case '%':
      return assignable(Tok::Rem, Tok::RemAssign);
    case '^':
      return assignable(Tok::Xor, Tok::XorAssign);
    case '=':
      return assignable(Tok::Assign, Tok::Eql);
    case '!':
      return assignable(Tok::Not, Tok::Neq);
    case '<':
      // Spacing does not matter: "x<-1" gives an Arrow, not a comparison with a negative number.
      if (at(1) == '-') {
        offset_ += 2;
        return make(Tok::Arrow, start);
      }
      if (at(1) == '<') {
        ++offset_;
        return assignable(Tok::Shl, Tok::ShlAssign);
      }
      return assignable(Tok::Lss, Tok::Leq);
    case '>':
      if (at(1) == '>') {
        ++offset_;
        return assignable(Tok::Shr, Tok::ShrAssign);
      }
      return assignable(Tok::Gtr, Tok::Geq);
    case '&':
      if (at(1) == '^') {
        ++offset_;
        return assignable(Tok::AndNot, Tok::AndNotAssign);
      }
      if (at(1) == '&') {
        offset_ += 2;
        return make(Tok::LogicalAnd, start);
      }
      return assignable(Tok::And, Tok::AndAssign);
    case '|':
      if (at(1) == '|') {
        offset_ += 2;
        return make(Tok::LogicalOr, start);
      }
      return assignable(Tok::Or, Tok::OrAssign);
    default:
      return fail(start_, "illegal character " + describeCodePoint(static_cast<unsigned char>(c)));
  }
}

}  // namespace gosource
