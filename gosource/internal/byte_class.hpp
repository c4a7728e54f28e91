// What a byte of Go source can start, as one table lookup: the lexer dispatches on it for every
// token, so both the token scanner and the block skipper read it (lexer.cpp, skip_block.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace gosource::detail {

enum class ByteClass : std::uint8_t {
  Illegal,  // no token starts with it
  Blank,    // space, tab, carriage return
  Newline,
  Letter,  // ASCII letters, '_' and every byte from 0x80: an identifier, or an error
  Digit,
  Dot,          // '.', "...", or a number such as .5
  DoubleQuote,  // interpreted string
  BackQuote,    // raw string
  Quote,        // rune
  Slash,        // '/', "/=", or a comment
  LBrace,
  RBrace,
  Operator,  // every other byte that starts an operator or delimiter
  Nul,
};

inline constexpr auto kByteClass = [] {
  std::array<ByteClass, 256> table{};
  for (int c = 0x80; c < 256; ++c) table[c] = ByteClass::Letter;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = ByteClass::Letter;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = ByteClass::Letter;
  table['_'] = ByteClass::Letter;
  for (int c = '0'; c <= '9'; ++c) table[c] = ByteClass::Digit;
  for (unsigned char c : {' ', '\t', '\r'}) table[c] = ByteClass::Blank;
  for (unsigned char c : {'(', ')', '[', ']', ',', ';', '~', ':', '+', '-', '*', '%', '^', '=', '!',
                          '<', '>', '&', '|'}) {
    table[c] = ByteClass::Operator;
  }
  table['\n'] = ByteClass::Newline;
  table['.'] = ByteClass::Dot;
  table['"'] = ByteClass::DoubleQuote;
  table['`'] = ByteClass::BackQuote;
  table['\''] = ByteClass::Quote;
  table['/'] = ByteClass::Slash;
  table['{'] = ByteClass::LBrace;
  table['}'] = ByteClass::RBrace;
  table[0] = ByteClass::Nul;
  return table;
}();

inline ByteClass classOf(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

}  // namespace gosource::detail
