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

std::string_view tokenName(Tok kind) {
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
