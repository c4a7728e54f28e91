// Layout nodes: the tree that rendering builds and that measuring, wrapping and printing walk.
//
// The tree lives in the `Layout`'s arena, so building it costs no allocation per node and
// nothing in it ever moves: a node is a run of parts, a group a run of items. A part is a text,
// a string atom, a nested node or a group; an item is a text, an atom or a node. Texts are
// views of characters that outlive the layout (literals, type and field names) or of the
// arena.
//
// Two representation choices keep the tree small without changing any layout result:
// - a node made only of texts is stored as one text (its extents would all equal its length,
//   and such a node is never broken);
// - a string without a raw form is stored as a text (its extents equal its length too), and a
//   string with one as an atom part, which stands for the node holding that atom.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace scrivel::detail {

// Widths in bytes, computed in 64 bits so that no setting or value size can overflow them.
using Width = std::int64_t;

// The line widths of a broken layout as stored in a node: 32 bits keep nodes small, and widths
// beyond them saturate, which only lines over 2 GB wide would reach.
struct Extents {
  std::int32_t first = 0;
  std::int32_t max = 0;
  std::int32_t last = 0;
};

enum class PartKind : std::uint8_t { Text, Atom, Node, Group };

// A text (its characters), or an atom, node or group (its address in the arena).
class Part {
 public:
  Part() = default;
  static Part text(std::string_view s) { return Part(s.data(), s.size(), PartKind::Text); }
  static Part ref(PartKind kind, const void* object) { return Part(object, 0, kind); }

  PartKind kind() const { return static_cast<PartKind>(bits_ & 3); }
  bool isText() const { return kind() == PartKind::Text; }
  std::string_view view() const {
    return {static_cast<const char*>(ptr_), static_cast<std::size_t>(bits_ >> 2)};
  }
  void* object() const { return const_cast<void*>(ptr_); }

 private:
  Part(const void* ptr, std::size_t n, PartKind kind)
      : ptr_(ptr), bits_((static_cast<std::uint64_t>(n) << 2) | static_cast<std::uint64_t>(kind)) {}
  const void* ptr_ = nullptr;
  std::uint64_t bits_ = 0;  // a text's size above, the kind in the low two bits
};

// Its parts follow it in the arena.
struct Node {
  std::uint32_t count = 0;
  bool wrap = false;
  // Set by measuring when the node holds a streamed group measured only in part
  // (StreamedItems::whole): its measure then bounds the whole one from below, and only a node
  // that breaks however many items follow may be decided by it (wrapNode).
  bool open = false;
  Width len = 0;
  Extents wrapLen;
  Extents fullWrap;
};

struct Atom {
  std::string_view val;  // quoted form
  std::string_view raw;  // backquoted form, never empty for an atom
  Extents rawLen;
  bool useRaw = false;
};

enum class WrapMode : std::uint8_t { block, line };

struct Measured;  // fprint.hpp

// The columns left before the soft and the hard limit.
struct Budgets {
  std::int64_t c0 = 0;
  std::int64_t c1 = 0;
};

// The items of a group that are not kept: each is rendered when it is needed and dropped after.
class ItemSource {
 public:
  virtual ~ItemSource() = default;
  virtual Part render(std::size_t i) = 0;
  // Appends item `i` as it prints unbroken, when that takes at most `cap` bytes; with `m`, also
  // measures it with the tab width `t` (and reports false when only its tree can); with
  // `unbroken`, only when that measure breaks the item with none of those budgets. What it
  // does not append leaves the reference ids as they were.
  virtual bool flat(std::size_t i, std::string& out, std::size_t cap, Width t, Measured* m,
                    std::span<const Budgets> unbroken) = 0;
  // Called around each round of rendering the items, which may need the renderer as it was
  // when the group was made.
  virtual void begin() {}
  virtual void end() {}
};

// What measuring and deciding take from the items of a block group, gathered item by item with
// the tab width `t`: their width on one line with the separators, and the widest line of the
// group broken with its items unbroken (`unbroken`) and with them broken as far as they can be
// (`broken`).
struct ItemsMeasure {
  Width len = 0;
  Width unbroken = 0;
  Width broken = 0;
};

// A block group whose items are not in the layout: its measure, gathered by whoever rendered
// the items once, and where to render them again for printing, which decides each with the
// budgets the group was decided with.
struct StreamedItems {
  ItemSource* source = nullptr;
  ItemsMeasure measure;
  Width tab = 0;
  // Clear when only the first items were measured. `measure.unbroken` then bounds the broken
  // lines of the items still to come too: each of them passes the widening it brings (its
  // width and a separator) by the same amount, which `unbroken` is raised to cover.
  bool whole = true;
  // Once the node around the group is broken: the budgets of every item, once for each time
  // the node was decided, in order. A node decided again after an overflow decides its items
  // again with its new budgets, and what either decision broke stays broken.
  std::vector<Budgets> budgets;
  Width cf0 = 0;
};

// Its items follow it in the arena, unless `streamed` holds them, or `bytes`: a line group of
// the bytes as pairs of hexadecimal digits, whose lines, all but the last of one length, need no
// list of breaks. Separators and suffixes are short literals.
struct Group {
  WrapMode mode = WrapMode::block;
  std::uint8_t sepLen = 0;
  std::uint8_t suffixLen = 0;
  std::uint32_t endsCount = 0;  // line-mode breaks, once decided
  std::size_t count = 0;
  const char* sepText = nullptr;
  const char* suffixText = nullptr;
  std::uint32_t* lineEnds = nullptr;
  StreamedItems* streamed = nullptr;
  const unsigned char* bytes = nullptr;
  std::size_t bytesPerLine = 0;  // once decided

  std::string_view sep() const { return {sepText, sepLen}; }
  std::string_view suffix() const { return {suffixText, suffixLen}; }
};

// Memory handed out in order from chunks that never move, so everything in it keeps its
// address; freed all at once, or back to a mark. `Align` is the alignment of every allocation:
// 1 for texts, so that texts made one after the other lie side by side.
template <std::size_t Align>
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(std::size_t n) {
    n = (n + Align - 1) & ~(Align - 1);
    if (n > left_) grow(n);
    char* p = next_;
    next_ += n;
    left_ -= n;
    used_ += n;
    return p;
  }
  template <class T>
  T* make(const T& value) {
    static_assert(alignof(T) <= Align && std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T))) T(value);
  }
  template <class T>
  T* copy(std::span<const T> values) {
    static_assert(alignof(T) <= Align && std::is_trivially_copyable_v<T>);
    if (values.empty()) return nullptr;
    T* out = static_cast<T*>(allocate(values.size_bytes()));
    std::memcpy(out, values.data(), values.size_bytes());
    return out;
  }

  struct Mark {
    std::size_t chunks;
    char* next;
    std::size_t left;
    std::size_t used;
  };
  Mark mark() const { return {chunks_.size(), next_, left_, used_}; }
  void rollback(const Mark& m) {
    chunks_.resize(m.chunks);
    next_ = m.next;
    left_ = m.left;
    used_ = m.used;
  }
  // Bytes handed out and not rolled back.
  std::size_t used() const { return used_; }

 private:
  // Chunks grow with the layout, so a small print takes little and a large one few chunks; a
  // run larger than a chunk gets one of its own.
  void grow(std::size_t n) {
    chunkSize_ = std::min(chunkSize_ * 2, kMaxChunk);
    std::size_t size = std::max(n, chunkSize_);
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = chunks_.back().get();
    left_ = size;
  }

  static constexpr std::size_t kMaxChunk = 1 << 20;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;  // free space of the current chunk
  std::size_t left_ = 0;
  std::size_t used_ = 0;
  std::size_t chunkSize_ = 1 << 11;
};

class Layout {
 public:
  // A text that outlives the layout, referred to without a copy.
  static Part text(std::string_view stable) { return Part::text(stable); }
  // A copy of `s` in the arena. Texts copied one after the other lie side by side, and a node
  // made of such texts alone joins them without copying again.
  Part copy(std::string_view s) {
    return Part::text({texts_.copy(std::span<const char>(s.data(), s.size())), s.size()});
  }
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
  // REQUIRES: `sep` and `suffix` outlive the layout and are shorter than 256 bytes.
  Part closeGroup(std::size_t opened, WrapMode mode, std::string_view sep, std::string_view suffix);
  // The line group of `count` bytes at `bytes`, which outlive the group.
  Part bytesGroup(const unsigned char* bytes, std::size_t count);
  // A block group of `count` items held by `items`, which outlives the group.
  Part streamedGroup(StreamedItems& items, std::size_t count, std::string_view sep,
                     std::string_view suffix);

  static Node& nodeOf(Part p) { return *static_cast<Node*>(p.object()); }
  static Atom& atomOf(Part p) { return *static_cast<Atom*>(p.object()); }
  static Group& groupOf(Part p) { return *static_cast<Group*>(p.object()); }
  static std::span<Part> partsOf(const Node& n) {
    return {reinterpret_cast<Part*>(const_cast<Node*>(&n) + 1), n.count};
  }
  static std::span<Part> itemsOf(const Group& g) {
    return {reinterpret_cast<Part*>(const_cast<Group*>(&g) + 1), g.count};
  }
  static std::span<const std::uint32_t> lineEndsOf(const Group& g) {
    return {g.lineEnds, g.endsCount};
  }
  // Room for the `n` line-mode breaks of `g`.
  std::uint32_t* allocateLineEnds(Group& g, std::size_t n);

  // Drops the items added to the group opened at `opened`.
  void dropItems(std::size_t opened) { pending_.resize(opened); }

  // Keeps `source` as long as what is made now: until a rollback to an earlier mark.
  template <class Source>
  Source& keep(std::unique_ptr<Source> source) {
    Source& kept = *source;
    sources_.push_back(std::move(source));
    return kept;
  }

  // Everything made after `mark()` is dropped by `rollback`.
  struct Mark {
    Arena<8>::Mark records;
    Arena<1>::Mark texts;
    std::size_t sources;
  };
  Mark mark() const { return {records_.mark(), texts_.mark(), sources_.size()}; }
  void rollback(const Mark& m) {
    records_.rollback(m.records);
    texts_.rollback(m.texts);
    sources_.resize(m.sources);
  }
  // Set by wrapNode when it meets an open node (Node::open) that might not break with the whole
  // measure of its groups: the decisions taken then need not be those of the whole measure.
  bool unsettled() const { return unsettled_; }
  void unsettle(bool to) { unsettled_ = to; }

  // Bytes of nodes, groups and texts made since `m`.
  std::size_t madeSince(const Mark& m) const {
    return records_.used() - m.records.used + texts_.used() - m.texts.used;
  }

 private:
  // A record followed by its run of parts or items.
  template <class T>
  T* withRun(const T& record, std::span<const Part> run);

  Arena<8> records_;  // nodes, groups, atoms and their runs
  Arena<1> texts_;
  std::vector<Part> pending_;  // items of the open groups
  std::vector<std::unique_ptr<ItemSource>> sources_;
  bool unsettled_ = false;
};

}  // namespace scrivel::detail
