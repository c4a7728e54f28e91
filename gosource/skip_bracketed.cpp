// Skipping bracketed source without handing out its tokens: the parser reads neither function
// bodies nor the contents of composite literals, yet they hold the same lexical errors as when
// read token by token. Blanks, operators and brackets are stepped over a byte at a time, ASCII
// identifiers without keyword lookup; every other token goes through the scanner that `next()`
// uses, for its checks.
#include "gosource/internal/byte_class.hpp"
#include "gosource/lexer.hpp"

namespace gosource {
namespace {

// The token that closes `bracket`, an opening or a closing one.
Tok closing(char bracket) {
  switch (bracket) {
    case '(':
    case ')':
      return Tok::RParen;
    case '[':
    case ']':
      return Tok::RBrack;
    default:
      return Tok::RBrace;
  }
}

}  // namespace

using detail::ByteClass;

Token Lexer::skipBracketed(std::vector<Tok>& closers, Brackets match) {
  const std::size_t outside = closers.size() - 1;
  const std::size_t size = src_.size();
  while (offset_ < size) {
    const std::uint32_t start = offset_;
    const char c = src_[offset_];
    switch (detail::classOf(c)) {
      case ByteClass::Blank:
      case ByteClass::Operator:
        ++offset_;
        continue;
      case ByteClass::Newline:
        ++offset_;
        newLine();
        continue;
      case ByteClass::Open:
        ++offset_;
        if (match == Brackets::All || c == '{') closers.push_back(closing(c));
        continue;
      case ByteClass::Close: {
        ++offset_;
        if (match == Brackets::Braces && c != '}') continue;
        const Tok kind = closing(c);
        if (kind == closers.back()) {
          closers.pop_back();
          if (closers.size() > outside) continue;
        }
        start_ = positionAt(start);
        insertSemicolon_ = true;
        return make(kind, start);
      }
      case ByteClass::Letter:
        while (offset_ < size && detail::isIdentifierByte(src_[offset_])) ++offset_;
        if (offset_ < size && static_cast<unsigned char>(src_[offset_]) >= 0x80) {
          start_ = positionAt(start);
          if (!skipIdentifier(start)) return Token{Tok::Eof, {}, start_};
        }
        continue;
      default:
        // No semicolon is due here (insertSemicolon_ stays as the opening bracket left it,
        // false), so scan() reads exactly the token at `start`.
        if (scan().kind == Tok::Eof) return Token{Tok::Eof, {}, start_};
        continue;
    }
  }
  return Token{Tok::Eof, {}, positionAt(offset_)};
}

}  // namespace gosource
