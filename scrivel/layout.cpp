#include "scrivel/internal/layout.hpp"

#include <charconv>
#include <cstring>

namespace scrivel::detail {

char* TextPool::allocate(std::size_t n) {
  if (n > kLarge) {
    chunks_.push_back(std::make_unique<char[]>(n));
    return chunks_.back().get();
  }
  if (n > left_) {
    chunks_.push_back(std::make_unique<char[]>(kChunk));
    next_ = chunks_.back().get();
    left_ = kChunk;
  }
  char* p = next_;
  next_ += n;
  left_ -= n;
  return p;
}

std::string_view TextPool::store(std::string_view s) {
  if (s.empty()) return {};
  char* p = allocate(s.size());
  std::memcpy(p, s.data(), s.size());
  return {p, s.size()};
}

void TextPool::rollback(const Mark& m) {
  chunks_.resize(m.chunks);
  next_ = m.next;
  left_ = m.left;
}

Part Layout::number(std::int64_t v) {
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
  atoms_.push_back(Atom{val, raw, {}, false});
  return Part::ref(PartKind::Atom, atoms_.size() - 1);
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
    char* joined = pool_.allocate(size);
    std::size_t at = 0;
    for (const Part& p : parts) {
      std::memcpy(joined + at, p.view().data(), p.view().size());
      at += p.view().size();
    }
    return Part::text({joined, size});
  }
  Node n;
  n.begin = static_cast<std::uint32_t>(parts_.size());
  n.count = static_cast<std::uint32_t>(parts.size());
  parts_.insert(parts_.end(), parts.begin(), parts.end());
  nodes_.push_back(n);
  return Part::ref(PartKind::Node, nodes_.size() - 1);
}

Part Layout::prepend(std::initializer_list<Part> front, Part p) {
  // Only values met again during their own rendering get here, so a short-lived list is fine.
  std::vector<Part> joined(front);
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
  Group g;
  g.mode = mode;
  g.sep = sep;
  g.suffix = suffix;
  g.begin = static_cast<std::uint32_t>(items_.size());
  g.count = static_cast<std::uint32_t>(pending_.size() - opened);
  items_.insert(items_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(opened),
                pending_.end());
  pending_.resize(opened);
  groups_.push_back(g);
  return Part::ref(PartKind::Group, groups_.size() - 1);
}

Layout::Mark Layout::mark() const {
  return {nodes_.size(), parts_.size(),    items_.size(), groups_.size(),
          atoms_.size(), lineEnds_.size(), pool_.mark()};
}

void Layout::rollback(const Mark& m) {
  nodes_.resize(m.nodes);
  parts_.resize(m.parts);
  items_.resize(m.items);
  groups_.resize(m.groups);
  atoms_.resize(m.atoms);
  lineEnds_.resize(m.lineEnds);
  pool_.rollback(m.pool);
}

}  // namespace scrivel::detail
