// The configuration file parser: turns the bytes of a configuration file into a tree of named
// nodes.
//
// `parse` decodes UTF-8 text and returns the "doc" node; the outcome is that of a parse that
// reads lazily, never further than the grammar needs (an invalid character or a read failure
// behind a syntax error is not reported). Its children are one "key-val" node per entry, in file
// order; a "key-val" has an optional "comment" child (the comment block directly above the entry),
// a "key" child and an optional "value" child. `Text()` gives every text exactly as written, quotes
// and backslashes included; interpreting them is the caller's business.
//
// Failures: a syntax error is an error whose message is the text of a `parseError`; the
// character U+FFFD or an invalid byte sequence gives "invalid unicode character"; an error of
// the byte reader is returned unchanged. Every input yields a tree or one of these errors.
// Reading stops at the first invalid character or read failure.
//
// Nodes share the characters of the input; a node and its copies keep them alive. Time and
// memory are linear in the length of the input. Separate calls share nothing and may run on
// different threads.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"

namespace quarn::ini {

// A source of input bytes, read front to back.
class byteReader {
 public:
  virtual ~byteReader() = default;
  // Fills the front of `buffer` and returns how many bytes it wrote; 0 means end of input.
  virtual errors::Result<std::size_t> Read(std::span<char> buffer) = 0;
};

// The characters of an input, appended while reading and never changed afterwards. While every
// character is below U+0100 they are kept one byte each, which is what nearly every
// configuration holds; the first wider character widens the store to 32 bits per character.
class tokenList {
 public:
  std::size_t size() const { return wide_.empty() ? narrow_.size() : wide_.size(); }
  // REQUIRES: i < size().
  char32_t operator[](std::size_t i) const {
    return wide_.empty() ? static_cast<unsigned char>(narrow_[i]) : wide_[i];
  }
  void push_back(char32_t c) {
    if (c < 0x100 && wide_.empty()) {
      narrow_ += static_cast<char>(c);
    } else {
      pushWide(c);
    }
  }
  // REQUIRES: every byte of `ascii` is below 0x80.
  void appendASCII(std::string_view ascii);
  void reserve(std::size_t n) { narrow_.reserve(n); }
  // Whether every character is below U+0100, so that `narrow()` holds them all.
  bool isNarrow() const { return wide_.empty(); }
  // REQUIRES: isNarrow(). Character i is the byte at i.
  std::string_view narrow() const { return narrow_; }
  // The UTF-8 encoding of the characters [from, to).
  std::string text(std::size_t from, std::size_t to) const;

 private:
  void pushWide(char32_t c);

  std::string narrow_;
  std::u32string wide_;  // empty while the store is narrow
};

// One node of the tree: a named span of the input. `From` and `To` count characters, `To`
// exclusive.
struct node {
  std::string_view Name;  // points into the grammar, which lives as long as the program
  std::vector<node> Nodes;
  std::size_t From = 0;
  std::size_t To = 0;
  std::shared_ptr<const tokenList> tokens;

  // The characters of the whole input, shared by every node of the tree.
  const tokenList& Tokens() const { return *tokens; }
  // The characters [From, To) as UTF-8.
  std::string Text() const;
  // "Name:From:To:Text".
  std::string String() const;
  // The first child named `name`, or null.
  const node* Child(std::string_view name) const;
};

// A syntax error: where the furthest failure happened (zero-based) and the innermost named
// definition around it.
struct parseError {
  std::string Input;
  std::size_t Offset = 0;
  std::size_t Line = 0;
  std::size_t Column = 0;
  std::string Definition;

  // "Input:Line:Column:parse failed, parsing: Definition", line and column counted from 1.
  std::string Error() const;
};

// Parses the configuration read from `input`, buffered through 4096 bytes.
[[nodiscard]] errors::Result<node> parse(byteReader& input);
// Parses the configuration held in `input`.
[[nodiscard]] errors::Result<node> parse(std::string_view input);

}  // namespace quarn::ini
