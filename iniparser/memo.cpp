/*
 * Records what a parse has learned at each input offset and answers later lookups. An offset picks
 * a page by its high bits and a slot by its low eight; the slot heads two chains, one of matches
 * and one of sequence tails, linked by index so that a growing vector may move them. Writers go
 * through at, which makes the page if need be, while lookups use find, which makes nothing.
 */
#include "iniparser/memo.hpp"

#include <algorithm>

namespace quarn::ini::detail {

results::page* results::find(offset_t offset) const {
  // Offset 600 falls on page 2, since 600 >> 8 is 2, in slot 88. A null result means that nothing
  // is recorded there, and callers must check for it.
  const auto index = static_cast<std::size_t>(offset >> pageBits);
  return index < pages_.size() ? pages_[index].get() : nullptr;
}

results::page& results::pageAt(std::size_t index) {
  if (index >= pages_.size()) pages_.resize(index + 1);
  auto& p = pages_[index];
  if (!p) {
    p = std::make_unique<page>();
    p->first.fill(-1);
    p->firstTail.fill(-1);
    p->sets.assign(pageSize * 2 * words_, 0);
    // Every offset of a page freed before has been forgotten; only those written anew live.
    if (index < freed_.size() && freed_[index]) p->discarded.set();
  }
  return *p;
}

results::page& results::at(offset_t offset) {
  page& p = pageAt(static_cast<std::size_t>(offset >> pageBits));
  // The offset counts as live again, so the page cannot be freed until this slot is discarded once
  // more.
  p.discarded.reset(offset & (pageSize - 1));
  return p;
}

void results::free(std::size_t index) {
  if (index >= pages_.size()) pages_.resize(index + 1);
  pages_[index].reset();
  if (index >= freed_.size()) freed_.resize(index + 1);
  freed_[index] = true;
}

template <class F>
bool results::anyMatch(offset_t offset, int id, F f) const {
  page* p = find(offset);
  if (!p || !matchedAt(*p, offset).has(id)) return false;
  for (int i = p->first[offset & (pageSize - 1)]; i >= 0; i = p->matches[i].next) {
    const match& m = p->matches[i];
    if (m.id == id && f(m.end)) return true;
  }
  return false;
}

void results::setMatch(offset_t offset, int id, offset_t to) {
  // A duplicate pair would survive dropMatchTo, which hides just the first one it meets.
  if (hasMatchTo(offset, id, to)) return;
  page& p = at(offset);
  int& first = p.first[offset & (pageSize - 1)];
  p.matches.push_back({id, first, to});
  first = static_cast<int>(p.matches.size() - 1);
  matchedAt(p, offset).set(id);
}

void results::setNoMatch(offset_t offset, int id) {
  page& p = at(offset);
  if (matchedAt(p, offset).has(id)) return;
  noMatchAt(p, offset).set(id);
}

lookup results::longestResult(offset_t offset, int id) const {
  page* p = find(offset);
  if (!p) return {};
  // setMatch leaves the no-match bit alone, so a no-match recorded first outranks a match added
  // later.
  if (noMatchAt(*p, offset).has(id)) return {0, false, true};
  const auto end = longestMatch(offset, id);
  if (!end) return {};
  return {*end, true, true};
}

std::optional<offset_t> results::longestMatch(offset_t offset, int id) const {
  std::optional<offset_t> longest;
  anyMatch(offset, id, [&](offset_t end) {
    if (!longest || end > *longest) longest = end;
    return false;
  });
  return longest;
}

bool results::hasMatchTo(offset_t offset, int id, offset_t to) const {
  return anyMatch(offset, id, [to](offset_t end) { return end == to; });
}

void results::dropMatchTo(offset_t offset, int id, offset_t to) {
  page* p = find(offset);
  if (!p || !matchedAt(*p, offset).has(id)) return;
  for (int i = p->first[offset & (pageSize - 1)]; i >= 0; i = p->matches[i].next) {
    match& m = p->matches[i];
    if (m.id == id && m.end == to) {
      // The entry stays in the chain so that the links through it hold. The matched bit stays too,
      // so setNoMatch still has no effect here.
      m.id = -1;
      return;
    }
  }
}

void results::setTail(offset_t offset, int id, std::size_t item, failure before,
                      const sequenceTail& t) {
  page& p = at(offset);
  int& first = p.firstTail[offset & (pageSize - 1)];
  p.tails.push_back({id, first, item, before, t});
  first = static_cast<int>(p.tails.size() - 1);
}

// Newer entries come first, so a repeated key yields the latest one. The pointer leads into the
// page's vector, so a later setTail on that page or a discard may invalidate it.
const sequenceTail* results::tail(offset_t offset, int id, std::size_t item, failure before) const {
  page* p = find(offset);
  if (!p) return nullptr;
  for (int i = p->firstTail[offset & (pageSize - 1)]; i >= 0; i = p->tails[i].next) {
    const tailEntry& e = p->tails[i];
    if (e.id == id && e.item == item && e.before == before) return &e.tail;
  }
  return nullptr;
}

// Works page by page: discard(100, 600) clears slots 100 to 255 of page 0, frees page 1 whole and
// clears slots 0 to 87 of page 2.
void results::discard(offset_t from, offset_t to) {
  for (offset_t offset = from; offset < to;) {
    const auto index = static_cast<std::size_t>(offset >> pageBits);
    const offset_t pageStart = static_cast<offset_t>(index) << pageBits;
    const offset_t pageEnd = std::min(to, pageStart + pageSize);
    const bool whole = offset == pageStart && pageEnd == pageStart + pageSize;
    if (whole) {
      free(index);
      offset = pageEnd;
      continue;
    }
    // A page partly discarded is kept (made if need be) to remember which offsets are gone, so
    // that it is freed when the rest goes.
    page& p = pageAt(index);
    for (; offset < pageEnd; ++offset) {
      const auto slot = offset & (pageSize - 1);
      p.first[slot] = -1;
      p.firstTail[slot] = -1;
      std::fill_n(p.sets.begin() + slot * 2 * words_, 2 * words_, 0);
      p.discarded.set(slot);
    }
    if (p.discarded.all()) free(index);
  }
}

}  // namespace quarn::ini::detail
