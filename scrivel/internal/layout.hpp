// Layout nodes: the tree that rendering builds and that measuring, wrapping and printing walk.
//
// The tree lives in one `Layout` arena of flat tables, so building it costs no allocation per
// node: a node is a run of parts in `parts`, a group a run of items in `items`. A part is a
// text, a string atom, a nested node or a group; an item is a text, an atom or a node. Texts
// are views of characters that outlive the layout (literals, type and field names) or of the
// arena's own text pool.
//
// Two representation choices keep the tree small without changing any layout result:
// - a node made only of texts is stored as one text (its extents would all equal its length,
//   and such a node is never broken);
// - a string without a raw form is stored as a text (its extents equal its length too), and a
//   string with one as an atom part, which stands for the node holding that atom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace scrivel::detail {

// Widths in bytes; 64 bits so that no setting or value size can overflow them.
using Width = std::int64_t;

struct Extents {
  Width first = 0;
  Width max = 0;
  Width last = 0;
};

enum class PartKind : std::uint8_t { Text, Atom, Node, Group };

class Part {
 public:
  Part() = default;
  static Part text(std::string_view s) { return Part(s.data(), s.size(), PartKind::Text); }
  static Part ref(PartKind kind, std::size_t index) { return Part(nullptr, index, kind); }

  PartKind kind() const { return static_cast<PartKind>(bits_ & 3); }
  bool isText() const { return kind() == PartKind::Text; }
  std::string_view view() const { return {text_, static_cast<std::size_t>(bits_ >> 2)}; }
  std::size_t index() const { return static_cast<std::size_t>(bits_ >> 2); }

 private:
  Part(const char* text, std::size_t n, PartKind kind)
      : text_(text),
        bits_((static_cast<std::uint64_t>(n) << 2) | static_cast<std::uint64_t>(kind)) {}
  const char* text_ = nullptr;
  std::uint64_t bits_ = 0;  // size or index above, kind in the low two bits
};

struct Node {
  std::uint32_t begin = 0;  // parts [begin, begin + count) of Layout::parts
  std::uint32_t count = 0;
  Width len = 0;
  Extents wrapLen;
  Extents fullWrap;
  bool wrap = false;
};

struct Atom {
  std::string_view val;  // quoted form
  std::string_view raw;  // backquoted form, never empty for an atom
  Extents rawLen;
  bool useRaw = false;
};

enum class WrapMode : std::uint8_t { block, line };

struct Group {
  WrapMode mode = WrapMode::block;
  std::string_view sep;
  std::string_view suffix;
  std::uint32_t begin = 0;  // items [begin, begin + count) of Layout::items
  std::uint32_t count = 0;
  std::uint32_t endsBegin = 0;  // line-mode breaks [endsBegin, endsBegin + endsCount) of lineEnds
  std::uint32_t endsCount = 0;
};

// Characters in chunks that never move, so views into them stay valid.
class TextPool {
 public:
  char* allocate(std::size_t n);
  std::string_view store(std::string_view s);

  struct Mark {
    std::size_t chunks;
    char* next;
    std::size_t left;
  };
  Mark mark() const { return {chunks_.size(), next_, left_}; }
  void rollback(const Mark& m);

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  // Texts above this size get a chunk of their own, so the current chunk is not abandoned.
  static constexpr std::size_t kLarge = kChunk / 4;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;  // free space of the current chunk
  std::size_t left_ = 0;
};

class Layout {
 public:
  // A text that outlives the layout, referred to without a copy.
  static Part text(std::string_view stable) { return Part::text(stable); }
  // A copy of `s` in the pool.
  Part copy(std::string_view s) { return Part::text(pool_.store(s)); }
  Part number(std::int64_t v);
  Part number(std::uint64_t v);
  // A string value: `raw` empty gives the text `val`.
  Part string(std::string_view val, std::string_view raw);

  Part node(std::span<const Part> parts);
  Part node(std::initializer_list<Part> parts) {
    return node(std::span(parts.begin(), parts.size()));
  }
  // `p` with `front` put before its parts.
  Part prepend(std::initializer_list<Part> front, Part p);

  // Groups are built item by item while the items' own groups are built: open one, add its
  // items in order, close it. Opened groups nest like brackets.
  std::size_t openGroup() const { return pending_.size(); }
  void addItem(Part item) { pending_.push_back(item); }
  Part closeGroup(std::size_t opened, WrapMode mode, std::string_view sep, std::string_view suffix);

  Node& nodeOf(Part p) { return nodes_[p.index()]; }
  Atom& atomOf(Part p) { return atoms_[p.index()]; }
  Group& groupOf(Part p) { return groups_[p.index()]; }
  std::span<Part> partsOf(const Node& n) { return {parts_.data() + n.begin, n.count}; }
  std::span<Part> itemsOf(const Group& g) { return {items_.data() + g.begin, g.count}; }
  std::span<const std::uint32_t> lineEndsOf(const Group& g) const {
    return {lineEnds_.data() + g.endsBegin, g.endsCount};
  }
  // Line-mode breaks are appended here and referred to by a group's ends range.
  std::vector<std::uint32_t>& lineEnds() { return lineEnds_; }

  // Everything made after `mark()` is dropped by `rollback`.
  struct Mark {
    std::size_t nodes, parts, items, groups, atoms, lineEnds;
    TextPool::Mark pool;
  };
  Mark mark() const;
  void rollback(const Mark& m);

 private:
  std::vector<Node> nodes_;
  std::vector<Part> parts_;
  std::vector<Part> items_;
  std::vector<Group> groups_;
  std::vector<Atom> atoms_;
  std::vector<std::uint32_t> lineEnds_;
  std::vector<Part> pending_;  // items of the open groups
  TextPool pool_;
};

}  // namespace scrivel::detail
