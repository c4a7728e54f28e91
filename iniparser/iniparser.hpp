// The configuration file parser: turns the bytes of a configuration file into a tree of named
// nodes.
//
// `parse` decodes UTF-8 text and returns the tree whose root is the "doc" node; the outcome is that
// of a parse that reads lazily, never further than the grammar needs (an invalid character or a
// read failure behind a syntax error is not reported). Its children are one "key-val" node per
// entry, in file order; a "key-val" has an optional "comment" child (the comment block directly
// above the entry), a "key" child and an optional "value" child. `Text()` gives every text exactly
// as written, quotes and backslashes included; interpreting them is the caller's business.
//
// Failures: a syntax error is an error whose message is the text of a `parseError`; the
// character U+FFFD or an invalid byte sequence gives "invalid unicode character"; an error of
// the byte reader is returned unchanged; an input of more than 2^32 - 1 characters gives
// "input too large". Every input yields a tree or one of these errors. Reading stops at the
// first invalid character or read failure.
//
// The tree owns its nodes and the characters of the input; nodes are views that live as long
// as their tree. Time and memory are linear in the length of the input. Separate calls share
// nothing and may run on different threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "iniparser/memory.hpp"

namespace quarn::ini {

// A source of input bytes, read front to back.
class byteReader {
 public:
  virtual ~byteReader() = default;
  // Fills the front of `buffer` and returns how many bytes it wrote; 0 means end of input.
  virtual errors::Result<std::size_t> Read(std::span<char> buffer) = 0;
  // How many bytes the reader expects to give, 0 when it cannot tell. Only a hint, asked before
  // the first Read so that the characters are stored without growing; the input is read to
  // its end either way.
  virtual std::size_t SizeHint() { return 0; }
};

namespace detail {

// Bytes appended at the end, always followed by a NUL that is not one of them, so that scans
// may look one past the last byte without testing the end. Room reserved ahead is left
// unwritten: a big input is read straight into it.
class byteStore {
 public:
  byteStore() = default;
  byteStore(const byteStore&) = delete;
  byteStore& operator=(const byteStore&) = delete;
  ~byteStore() { release(); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const char* data() const { return data_ ? data_ : ""; }
  char operator[](std::size_t i) const { return data_[i]; }
  operator std::string_view() const { return {data(), size_}; }

  void reserve(std::size_t n) {
    if (n > capacity_) regrow(n);
  }
  void push_back(char c) {
    if (size_ == capacity_) regrow(capacity_ < 16 ? 32 : 2 * capacity_);
    data_[size_++] = c;
    data_[size_] = '\0';
  }
  void append(std::string_view s) {
    if (s.size() > capacity_ - size_) regrow(std::max(size_ + s.size(), 2 * capacity_));
    std::copy(s.begin(), s.end(), data_ + size_);
    size_ += s.size();
    if (data_) data_[size_] = '\0';
  }
  // The room past the bytes, to be written and then kept by `grow`.
  char* end() { return data_ + size_; }
  // REQUIRES: n <= capacity() - size(), and the n bytes at end() written.
  void grow(std::size_t n) {
    size_ += n;
    if (data_) data_[size_] = '\0';
  }
  void release() {
    if (data_) largeAllocator<char>().deallocate(data_, capacity_ + 1);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  void regrow(std::size_t n) {
    char* grown = largeAllocator<char>().allocate(n + 1);  // and the NUL
    const std::size_t kept = size_;
    std::copy(data(), data() + kept, grown);
    grown[kept] = '\0';
    release();
    data_ = grown;
    size_ = kept;
    capacity_ = n;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes, the NUL not counted
};

}  // namespace detail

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
      narrow_.push_back(static_cast<char>(c));
    } else {
      pushWide(c);
    }
  }
  // REQUIRES: every byte of `ascii` is below 0x80.
  void appendASCII(std::string_view ascii);
  void reserve(std::size_t n) { narrow_.reserve(n); }
  // REQUIRES: isNarrow(). The room reserved beyond the characters.
  std::size_t room() const { return narrow_.capacity() - narrow_.size(); }
  // REQUIRES: isNarrow(). Lets `fill` write into that room, a std::span<char>, and keeps as many
  // of the bytes as it returns, each of them below 0x80.
  template <class Fill>
  void fillRoom(Fill&& fill) {
    narrow_.grow(fill(std::span<char>(narrow_.end(), room())));
  }
  // Whether every character is below U+0100, so that `narrow()` holds them all.
  bool isNarrow() const { return wide_.empty(); }
  // REQUIRES: isNarrow(). Character i is the byte at i. A NUL follows the last character, in
  // the wide store too, so a scan may stop on it instead of testing the end.
  std::string_view narrow() const { return narrow_; }
  // REQUIRES: !isNarrow().
  std::u32string_view wide() const { return wide_; }
  // The UTF-8 encoding of the characters [from, to).
  std::string text(std::size_t from, std::size_t to) const;

 private:
  void pushWide(char32_t c);

  detail::byteStore narrow_;
  std::basic_string<char32_t, std::char_traits<char32_t>, detail::largeAllocator<char32_t>>
      wide_;  // empty while the store is narrow
};

class node;
namespace detail {
class treeMaker;

// What the nodes of one name in one tree share: the name, the characters of the input, and the
// block that holds the children of every such node.
struct nodeKind {
  std::string_view name;
  const tokenList* tokens = nullptr;
  const node* children = nullptr;
};
}  // namespace detail

// The name of a node, given by the grammar.
class nodeName {
 public:
  nodeName() = default;
  operator std::string_view() const { return kind_ ? kind_->name : std::string_view(); }
  friend bool operator==(nodeName a, nodeName b) {
    return std::string_view(a) == std::string_view(b);
  }
  friend bool operator==(nodeName a, std::string_view b) { return std::string_view(a) == b; }

 private:
  friend class node;
  friend class nodeList;
  friend class detail::treeMaker;
  explicit nodeName(const detail::nodeKind& kind) : kind_(&kind) {}

  const detail::nodeKind* kind_ = nullptr;
};

// The children of a node: consecutive nodes in the storage of their tree. A list is only ever
// part of its node, through which it finds them, so it is not copied on its own.
class nodeList {
 public:
  nodeList() = default;
  const node* begin() const;
  const node* end() const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // REQUIRES: i < size().
  const node& operator[](std::size_t i) const;

 private:
  friend class node;
  friend class detail::treeMaker;
  nodeList(const nodeList&) = default;
  nodeList& operator=(const nodeList&) = default;
  nodeList(std::uint32_t first, std::uint32_t size) : first_(first), size_(size) {}

  std::uint32_t first_ = 0;  // index in the block of the children of the node's kind
  std::uint32_t size_ = 0;
};

// One node of a tree: a named span of the input. `From` and `To` count characters, `To`
// exclusive. Nodes are views into the tree that holds them and the characters of its input;
// they are valid as long as that tree lives. A node takes 24 bytes, for a big input has
// millions of them.
class node {
 public:
  nodeList Nodes;  // the first member: a list reaches its node at its own address
  nodeName Name;
  std::uint32_t From = 0;
  std::uint32_t To = 0;

  // The characters of the whole input, shared by every node of the tree.
  // REQUIRES: the node belongs to a tree.
  const tokenList& Tokens() const { return *Name.kind_->tokens; }
  // The characters [From, To) as UTF-8.
  std::string Text() const;
  // "Name:From:To:Text".
  std::string String() const;
  // The first child named `name`, or null.
  const node* Child(std::string_view name) const;
};

inline const node* nodeList::begin() const {
  if (size_ == 0) return nullptr;
  // Pointer-interconvertible: the list is the first member of its standard-layout node.
  const node& owner = *reinterpret_cast<const node*>(this);
  return owner.Name.kind_->children + first_;
}
inline const node* nodeList::end() const { return begin() + size_; }
inline const node& nodeList::operator[](std::size_t i) const { return begin()[i]; }

namespace detail {
// Nodes side by side, in memory for big blocks.
using nodeBlock = std::vector<node, largeAllocator<node>>;
}  // namespace detail

// A parsed input: the root node, which owns every node below it, kept in a few blocks, and the
// characters of the input. Moving a tree keeps its nodes where they are; copying one is not
// allowed, for the nodes of a copy would have to point into the copy.
class tree : public node {
 public:
  tree() = default;
  tree(tree&&) = default;
  tree& operator=(tree&&) = default;
  tree(const tree&) = delete;
  tree& operator=(const tree&) = delete;

 private:
  friend class detail::treeMaker;

  std::shared_ptr<const tokenList> input_;
  std::vector<detail::nodeKind> kinds_;
  std::vector<detail::nodeBlock> blocks_;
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
[[nodiscard]] errors::Result<tree> parse(byteReader& input);
// Parses the configuration held in `input`.
[[nodiscard]] errors::Result<tree> parse(std::string_view input);

}  // namespace quarn::ini
