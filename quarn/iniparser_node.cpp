/*
 * Turns stored characters back into UTF-8, prints nodes and syntax errors, and holds the first and
 * last step of building a tree. Spans count characters, not bytes, so `tokenList::text` encodes
 * them one by one, and callers need not know whether the store is narrow or wide. `treeMaker`
 * allocates the nodes when constructed and gives the tree away in `finish`.
 */
#include <string>

#include "quarn/iniparser.hpp"
#include "quarn/iniparser_tree.hpp"

namespace quarn::ini {

namespace {

// For example U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void tokenList::appendASCII(std::string_view ascii) {
  if (wide_.empty()) {
    narrow_ += ascii;
  } else {
    wide_.append(ascii.begin(), ascii.end());
  }
}

void tokenList::pushWide(char32_t c) {
  if (wide_.empty()) {
    wide_.reserve(narrow_.capacity());
    // Through unsigned char, since a byte from 0x80 up could otherwise be negative and widen to a
    // huge value.
    for (char b : narrow_) wide_ += static_cast<unsigned char>(b);
    // Swapping with a temporary releases the memory, which clear() would keep.
    decltype(narrow_)().swap(narrow_);
  }
  wide_ += c;
}

std::string tokenList::text(std::size_t from, std::size_t to) const {
  std::string out;
  // Needs from <= to, or the difference wraps around. One byte per character is the least; wider
  // ones make the string grow.
  out.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) appendUTF8(out, (*this)[i]);
  return out;
}

std::string node::Text() const { return tokens_ ? tokens_->text(From, To) : std::string(); }

std::string node::String() const {
  return std::string(std::string_view(Name)) + ":" + std::to_string(From) + ":" +
         std::to_string(To) + ":" + Text();
}

const node* node::Child(std::string_view name) const {
  for (const auto& n : Nodes) {
    if (n.Name == name) return &n;
  }
  return nullptr;
}

namespace detail {

treeMaker::treeMaker(std::shared_ptr<const tokenList> input, std::size_t size) {
  t_.input_ = std::move(input);
  // Raw storage: no node is constructed here. The deleter carries the count because `freeLarge`
  // needs the size that was allocated.
  t_.nodes_ = {static_cast<node*>(allocateLarge(size * sizeof(node))), tree::freeNodes{size}};
}

tree treeMaker::finish(nodeName name, std::size_t from, std::size_t to, std::size_t first,
                       std::size_t count) {
  set(t_, name, from, to, first, count);
  return std::move(t_);
}

}  // namespace detail

std::string parseError::Error() const {
  return Input + ":" + std::to_string(Line + 1) + ":" + std::to_string(Column + 1) +
         ":parse failed, parsing: " + Definition;
}

}  // namespace quarn::ini
