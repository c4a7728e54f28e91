// Character reading for the parsing engine: UTF-8 decoding over a byte reader buffered through
// 4096 bytes, or directly over text already in memory, into the character store of a parse.
// ASCII from a byte reader goes straight into the store when the store has room for more than
// the buffer holds.
//
// Invalid byte sequences (stray continuation bytes, overlong forms, surrogates, values beyond
// U+10FFFF, sequences cut short) read as U+FFFD, one byte at a time. A read failure is reported
// after the bytes read before it.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "errors/errors.hpp"
#include "iniparser/iniparser.hpp"

namespace quarn::ini::detail {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// A character decoded from the front of some bytes.
struct decoded {
  char32_t c;
  std::size_t size;  // bytes taken, at least 1
};

// REQUIRES: `bytes` is not empty.
decoded decodeRune(std::string_view bytes);

// The characters of a whole input, and what ended the reading after them.
struct decodedText {
  std::shared_ptr<tokenList> tokens;
  errors::Error err;     // a failure of the byte reader
  bool invalid = false;  // an invalid character, which is not kept
};

class runeReader {
 public:
  static constexpr std::size_t bufferSize = 4096;

  explicit runeReader(byteReader& source) : source_(&source) {}
  // The text is read in place; it must outlive the reader.
  explicit runeReader(std::string_view text) : window_(text), sourceDone_(true) {}
  runeReader(const runeReader&) = delete;
  runeReader& operator=(const runeReader&) = delete;

  // Reads up to the end of input, a failure of the byte reader or an invalid character,
  // whichever comes first.
  decodedText readAll();

 private:
  // The next character; false at the end of input (`err` left empty) and after a failure of
  // the byte reader (`err` set).
  bool readRune(char32_t& c, errors::Error& err);
  // Keeps the unread bytes and reads more behind them until a whole sequence may be there.
  void fill();
  // Reads straight into the room `tokens` has left, when it is more than the buffer holds:
  // ASCII needs no decoding, and a big input is read in a few calls. The bytes from the first
  // one of 0x80 up on are left in `spill_` to be decoded. False when nothing was read.
  bool readInto(tokenList& tokens);

  byteReader* source_ = nullptr;
  std::array<char, bufferSize> buffer_{};
  std::string_view window_;  // unread bytes, in `buffer_` or in `spill_`
  std::string spill_;
  bool sourceDone_ = false;
  errors::Error sourceErr_;
};

}  // namespace quarn::ini::detail
