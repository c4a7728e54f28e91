/*
 * Builds the parts of the layout tree (texts, atoms, nodes and groups) and keeps their records in
 * the layout's own storage. A node made of texts alone collapses into one text part. Group items
 * gather on the shared stack `pending_` until `closeGroup` moves those above its mark behind a new
 * record, so inner groups must close before the groups around them. Streamed and byte groups just
 * point at their source, which must outlive them.
 */
#include "scrivel/internal/layout.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace scrivel::detail {
namespace {

// Whether each text begins where the one before ends in memory: 2 bytes at 100 followed by a text
// at 102 can be viewed as one without copying.
bool sideBySide(std::span<const Part> texts) {
  for (std::size_t i = 1; i < texts.size(); ++i) {
    std::string_view before = texts[i - 1].view(), here = texts[i].view();
    if (before.data() + before.size() != here.data()) return false;
  }
  return true;
}

}  // namespace

Part Layout::number(std::int64_t v) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion cannot run out
  // of room and its error code is not checked.
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return copy({buffer, static_cast<std::size_t>(end - buffer)});
}

Part Layout::number(std::uint64_t v) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return copy({buffer, static_cast<std::size_t>(end - buffer)});
}

Part Layout::string(std::string_view val, std::string_view raw) {
  if (raw.empty()) return Part::text(val);
  return Part::ref(PartKind::Atom, records_.make(Atom{val, raw, {}, false}));
}

Part Layout::node(std::span<const Part> parts) {
  bool allText = true;
  std::size_t size = 0;
  for (const Part& p : parts) {
    allText = allText && p.isText();
    size += p.view().size();
  }
  if (allText) {
    if (parts.size() == 1) return parts[0];
    if (sideBySide(parts)) return Part::text({parts[0].view().data(), size});
    char* joined = static_cast<char*>(texts_.allocate(size));
    std::size_t at = 0;
    for (const Part& p : parts) {
      std::memcpy(joined + at, p.view().data(), p.view().size());
      at += p.view().size();
    }
    return Part::text({joined, size});
  }
  Node n;
  n.count = static_cast<std::uint32_t>(parts.size());
  return Part::ref(PartKind::Node, withRun(n, parts));
}

Part Layout::prepend(std::initializer_list<Part> front, Part p) {
  // Only values met again during their own rendering get here, so a short-lived list is fine.
  std::vector<Part> joined(front);
  // A node's parts are spliced in rather than nested: one part in front of a node of three gives a
  // node of four.
  if (p.kind() == PartKind::Node) {
    auto old = partsOf(nodeOf(p));
    joined.insert(joined.end(), old.begin(), old.end());
  } else {
    joined.push_back(p);
  }
  return node(joined);
}

Part Layout::closeGroup(std::size_t opened, WrapMode mode, std::string_view sep,
                        std::string_view suffix) {
  // This views `pending_` itself, so `withRun` has to copy the items before the resize drops them.
  // With `opened` 3 and five pending, the last two become the group's items and three remain.
  std::span<const Part> items(pending_.data() + opened, pending_.size() - opened);
  Group g;
  g.mode = mode;
  // The pointer is kept, not the characters, so separator and suffix must outlive the group; their
  // lengths must fit in 8 bits.
  g.sepText = sep.data();
  g.sepLen = static_cast<std::uint8_t>(sep.size());
  g.suffixText = suffix.data();
  g.suffixLen = static_cast<std::uint8_t>(suffix.size());
  g.count = items.size();
  Part group = Part::ref(PartKind::Group, withRun(g, items));
  pending_.resize(opened);
  return group;
}

Part Layout::streamedGroup(StreamedItems& items, std::size_t count, std::string_view sep,
                           std::string_view suffix) {
  Group g;
  g.sepText = sep.data();
  g.sepLen = static_cast<std::uint8_t>(sep.size());
  g.suffixText = suffix.data();
  g.suffixLen = static_cast<std::uint8_t>(suffix.size());
  g.count = count;
  g.streamed = &items;
  return Part::ref(PartKind::Group, records_.make(g));
}

Part Layout::bytesGroup(const unsigned char* bytes, std::size_t count) {
  Group g;
  g.mode = WrapMode::line;
  g.sepText = " ";
  g.sepLen = 1;
  g.suffixText = "";
  g.count = count;
  g.bytes = bytes;
  return Part::ref(PartKind::Group, records_.make(g));
}

template <class T>
T* Layout::withRun(const T& record, std::span<const Part> run) {
  // The parts start right behind the record, so its size must keep them aligned.
  static_assert(sizeof(T) % alignof(Part) == 0);
  auto* place = static_cast<char*>(records_.allocate(sizeof(T) + run.size_bytes()));
  // An empty run may have a null data pointer, which memcpy must not be given even for zero bytes.
  if (!run.empty()) std::memcpy(place + sizeof(T), run.data(), run.size_bytes());
  return new (place) T(record);
}

// Writes no line ends itself: the caller fills the `n` entries through the returned pointer.
std::uint32_t* Layout::allocateLineEnds(Group& g, std::size_t n) {
  g.lineEnds = static_cast<std::uint32_t*>(records_.allocate(n * sizeof(std::uint32_t)));
  g.endsCount = static_cast<std::uint32_t>(n);
  return g.lineEnds;
}

}  // namespace scrivel::detail
