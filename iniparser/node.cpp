/*
 * Turns stored characters back into UTF-8 and completes the parse tree. Characters stay in a
 * narrow store until `pushWide` moves them all to a wide one; nodes hold offsets, so their text is
 * encoded anew on each call. The node blocks are filled before `finish` links the kinds to them.
 */
#include <string>
#include <type_traits>

#include "iniparser/iniparser.hpp"
#include "iniparser/tree.hpp"

namespace quarn::ini {

namespace {

void appendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits go into the lead, then 6 bits into each following
    // byte.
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
    narrow_.append(ascii);
  } else {
    wide_.append(ascii.begin(), ascii.end());
  }
}

// A non-empty `wide_` marks the store as wide, so the narrow characters are copied over, and only
// then released, on the first call alone.
void tokenList::pushWide(char32_t c) {
  if (wide_.empty()) {
    wide_.reserve(narrow_.capacity());
    for (char b : std::string_view(narrow_)) wide_ += static_cast<unsigned char>(b);
    narrow_.release();
  }
  wide_ += c;
}

// REQUIRES: from <= to, as the unsigned difference would wrap.
std::string tokenList::text(std::size_t from, std::size_t to) const {
  std::string out;
  out.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) appendUTF8(out, (*this)[i]);
  return out;
}

std::string node::Text() const {
  return Name.kind_ ? Name.kind_->tokens->text(From, To) : std::string();
}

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

static_assert(std::is_standard_layout_v<node>, "a node list finds its node at its own address");
static_assert(sizeof(node) == 24);

treeMaker::treeMaker(std::shared_ptr<const tokenList> input, std::span<const kindSpec> kinds,
                     std::size_t blocks) {
  t_.input_ = std::move(input);
  t_.kinds_.reserve(kinds.size());
  for (const kindSpec& k : kinds) {
    t_.kinds_.push_back({k.name, t_.input_.get(), nullptr});
    childBlocks_.push_back(k.childBlock);
  }
  t_.blocks_.resize(blocks);
}

tree treeMaker::finish(const node& root) {
  // Blocks are complete: their nodes stay where they are from here on.
  for (std::size_t k = 0; k < t_.kinds_.size(); ++k) {
    t_.kinds_[k].children = t_.blocks_[childBlocks_[k]].data();
  }
  // Replaces just the node part of the tree. The tree is then moved out, so a maker can finish
  // once.
  static_cast<node&>(t_) = root;
  return std::move(t_);
}

}  // namespace detail

std::string parseError::Error() const {
  return Input + ":" + std::to_string(Line + 1) + ":" + std::to_string(Column + 1) +
         ":parse failed, parsing: " + Definition;
}

}  // namespace quarn::ini
