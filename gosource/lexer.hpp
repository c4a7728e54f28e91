// A Go lexer that reads straight from a memory buffer.
//
// `Lexer` turns source bytes into tokens one `next()` at a time, comments included, and inserts
// semicolons at line ends as Go's grammar prescribes. It never allocates per token: token texts
// view the buffer. A byte-order mark at the very start is skipped.
//
// Contract: the source and file name must outlive the lexer and every token it returned. The
// first error sticks: once `error()` is set, `next()` returns only `Tok::Eof`. Errors read
// "file:line:col: message". The lexer is a plain value; copying it saves its state (the parser
// uses that to look ahead).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "errors/errors.hpp"
#include "gosource/token.hpp"

namespace gosource {

class Lexer {
 public:
  Lexer(std::string_view filename, std::string_view source);

  Token next();

  const errors::Error& error() const { return error_; }
  Position errorPosition() const { return errorPosition_; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  Token scan();
  Token scanIdentifier(std::uint32_t start);
  bool skipIdentifier(std::uint32_t start);
  Token scanNumber(std::uint32_t start);
  int scanDigits(int base, std::uint32_t& invalidDigit);
  Token scanString(std::uint32_t start);
  Token scanRawString(std::uint32_t start);
  Token scanRune(std::uint32_t start);
  bool scanEscape(char quote);
  Token scanComment(std::uint32_t start);
  Token scanOperator(std::uint32_t start);
  bool commentEndsLine(std::uint32_t from) const;
  void skipWhitespace();
  bool advanceChecked();
  std::optional<std::int32_t> advanceUnicode();
  void newLine();

  Position positionAt(std::uint32_t offset) const;
  Token make(Tok kind, std::uint32_t start);
  Token fail(Position pos, std::string_view message);

  std::string_view file_;
  std::string_view src_;
  std::uint32_t offset_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t lineStart_ = 0;
  std::uint32_t previousLineStart_ = 0;
  Position start_;  // of the token being scanned
  bool insertSemicolon_ = false;
  errors::Error error_;
  Position errorPosition_;
};

}  // namespace gosource
