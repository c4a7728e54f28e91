// Tokens of Go source text and the positions they carry.
//
// A `Token` is a small value that views the source buffer it was read from: its `text` and its
// position's `file` stay valid only as long as that buffer and the file name given to the lexer.
// Positions count lines and columns from 1; a column counts bytes from the start of the line, as
// Go's own tools do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gosource {

struct Position {
  std::string_view file;
  std::uint32_t offset = 0;  // byte offset from the start of the source
  std::uint32_t line = 0;    // 0 means "no position"
  std::uint32_t column = 0;

  bool valid() const { return line != 0; }
  // "file:line:col", the prefix of every error message.
  std::string String() const;
};

enum class Tok : std::uint8_t {
  Eof,
  Comment,  // text includes the markers: "// ..." (without the line end) or "/* ... */"

  // Literals; text is the literal as written.
  Ident,
  Int,
  Float,
  Imag,
  Char,
  String,

  // Operators and delimiters.
  Add,     // +
  Sub,     // -
  Mul,     // *
  Quo,     // /
  Rem,     // %
  And,     // &
  Or,      // |
  Xor,     // ^
  Shl,     // <<
  Shr,     // >>
  AndNot,  // &^
  AddAssign,
  SubAssign,
  MulAssign,
  QuoAssign,
  RemAssign,
  AndAssign,
  OrAssign,
  XorAssign,
  ShlAssign,
  ShrAssign,
  AndNotAssign,
  LogicalAnd,  // &&
  LogicalOr,   // ||
  Arrow,       // <-
  Inc,         // ++
  Dec,         // --
  Eql,         // ==
  Lss,         // <
  Gtr,         // >
  Assign,      // =
  Not,         // !
  Tilde,       // ~
  Neq,         // !=
  Leq,         // <=
  Geq,         // >=
  Define,      // :=
  Ellipsis,    // ...
  LParen,
  LBrack,
  LBrace,
  Comma,
  Period,
  RParen,
  RBrack,
  RBrace,
  Semicolon,  // text is ";" when written, "\n" when inserted at a line end or the end of file
  Colon,

  // Keywords.
  Break,
  Case,
  Chan,
  Const,
  Continue,
  Default,
  Defer,
  Else,
  Fallthrough,
  For,
  Func,
  Go,
  Goto,
  If,
  Import,
  Interface,
  Map,
  Package,
  Range,
  Return,
  Select,
  Struct,
  Switch,
  Type,
  Var,
};

struct Token {
  Tok kind = Tok::Eof;
  std::string_view text;
  Position pos;
};

// The token as Go's messages show it: the operator or keyword itself, or a class name such as
// "IDENT" for identifiers and literals.
std::string_view tokenName(Tok kind);

// How tightly a binary operator binds, as Go orders them: 5 for `*`, 4 for `+`, 3 for
// comparisons, 2 for `&&`, 1 for `||`; 0 for every other token.
int binaryPrecedence(Tok kind);

}  // namespace gosource
