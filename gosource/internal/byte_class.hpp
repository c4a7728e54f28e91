// What a byte of Go source can start, as one table lookup: the lexer dispatches on it for every
// token, so both the token scanner and the block skipper read it (lexer.cpp, skip_bracketed.cpp).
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
  Open,         // '(', '[', '{'
  Close,        // ')', ']', '}'
  Operator,     // every other byte that starts an operator or delimiter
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
  for (unsigned char c :
       {',', ';', '~', ':', '+', '-', '*', '%', '^', '=', '!', '<', '>', '&', '|'}) {
    table[c] = ByteClass::Operator;
  }
  for (unsigned char c : {'(', '[', '{'}) table[c] = ByteClass::Open;
  for (unsigned char c : {')', ']', '}'}) table[c] = ByteClass::Close;
  table['\n'] = ByteClass::Newline;
  table['.'] = ByteClass::Dot;
  table['"'] = ByteClass::DoubleQuote;
  table['`'] = ByteClass::BackQuote;
  table['\''] = ByteClass::Quote;
  table['/'] = ByteClass::Slash;
  table[0] = ByteClass::Nul;
  return table;
}();

inline ByteClass classOf(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

// Bytes that continue an ASCII identifier: letters, digits and '_'.
inline constexpr auto kIdentifierByte = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x80; ++c) {
    table[c] = kByteClass[c] == ByteClass::Letter || kByteClass[c] == ByteClass::Digit;
  }
  return table;
}();

inline bool isIdentifierByte(char c) { return kIdentifierByte[static_cast<unsigned char>(c)]; }

}  // namespace gosource::detail
