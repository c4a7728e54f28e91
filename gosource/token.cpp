/*
 * Gives positions and token kinds their printed form, and ranks binary operators. The functions
 * are independent of each other and keep no state beyond a constant name table.
 */
#include "gosource/token.hpp"

#include <array>

namespace gosource {

std::string Position::String() const {
  std::string out(file);
  out += ':';
  out += std::to_string(line);
  out += ':';
  out += std::to_string(column);
  return out;
}

int binaryPrecedence(Tok kind) {
  switch (kind) {
    case Tok::LogicalOr:
      return 1;
    case Tok::LogicalAnd:
      return 2;
    case Tok::Eql:
    case Tok::Neq:
    case Tok::Lss:
    case Tok::Leq:
    case Tok::Gtr:
    case Tok::Geq:
      return 3;
    case Tok::Add:
    case Tok::Sub:
    case Tok::Or:
    case Tok::Xor:
      return 4;
    // `&` ranks with `*`, above comparisons, unlike in C: `a & b == c` groups as `(a & b) == c`.
    case Tok::Mul:
    case Tok::Quo:
    case Tok::Rem:
    case Tok::Shl:
    case Tok::Shr:
    case Tok::And:
    case Tok::AndNot:
      return 5;
    default:
      // Zero lies below every real level, so a caller asking for at least 1 stops at any token
      // that is not a binary operator.
      return 0;
  }
}

std::string_view tokenName(Tok kind) {
  // Indexed by the enum's value, so the names must stay in the order of Tok. The size relies on
  // Var being the last kind: one added after it would index past the end, and a name left out
  // would shift those after it.
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Tok::Var) + 1> names = {
      "EOF",         "COMMENT", "IDENT", "INT",    "FLOAT",    "IMAG",    "CHAR",   "STRING",
      "+",           "-",       "*",     "/",      "%",        "&",       "|",      "^",
      "<<",          ">>",      "&^",    "+=",     "-=",       "*=",      "/=",     "%=",
      "&=",          "|=",      "^=",    "<<=",    ">>=",      "&^=",     "&&",     "||",
      "<-",          "++",      "--",    "==",     "<",        ">",       "=",      "!",
      "~",           "!=",      "<=",    ">=",     ":=",       "...",     "(",      "[",
      "{",           ",",       ".",     ")",      "]",        "}",       ";",      ":",
      "break",       "case",    "chan",  "const",  "continue", "default", "defer",  "else",
      "fallthrough", "for",     "func",  "go",     "goto",     "if",      "import", "interface",
      "map",         "package", "range", "return", "select",   "struct",  "switch", "type",
      "var"};
  return names[static_cast<std::size_t>(kind)];
}

}  // namespace gosource
