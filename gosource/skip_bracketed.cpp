// Skipping a block without handing out its tokens: the parser reads no function body, yet a
// body holds the same lexical errors as when it is read token by token. Blanks, operators and
// braces are stepped over a byte at a time, identifiers without keyword lookup; every other
// token goes through the scanner that `next()` uses, for its checks.
#include "gosource/internal/byte_class.hpp"
#include "gosource/lexer.hpp"

namespace gosource {

using detail::ByteClass;

Token Lexer::skipBlock() {
  std::size_t depth = 1;
  while (offset_ < src_.size()) {
    const std::uint32_t start = offset_;
    switch (detail::classOf(src_[offset_])) {
      case ByteClass::Blank:
      case ByteClass::Operator:
        ++offset_;
        continue;
      case ByteClass::Newline:
        ++offset_;
        newLine();
        continue;
      case ByteClass::LBrace:
        ++offset_;
        ++depth;
        continue;
      case ByteClass::RBrace:
        ++offset_;
        if (--depth > 0) continue;
        start_ = positionAt(start);
        insertSemicolon_ = true;
        return make(Tok::RBrace, start);
      case ByteClass::Letter:
        start_ = positionAt(start);
        if (!skipIdentifier(start)) return Token{Tok::Eof, {}, start_};
        continue;
      default:
        // No semicolon is due inside the block (insertSemicolon_ stays as '{' left it, false),
        // so scan() reads exactly the token at `start`.
        if (scan().kind == Tok::Eof) return Token{Tok::Eof, {}, start_};
        continue;
    }
  }
  return Token{Tok::Eof, {}, positionAt(offset_)};
}

}  // namespace gosource
