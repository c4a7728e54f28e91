// The memo of the parsing engine: per input offset, the (identifier, end) pairs of the matches
// found there, the set of identifiers known not to match there and how the rest of a sequence
// went from there; per identifier, the offsets at which the definition is being parsed or built
// (the pending markers).
//
// Offsets are kept in pages that are allocated when first written and freed once every offset
// of the page has been discarded, so the memo holds only the part of the input that the parse
// may still look at.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quarn::ini::detail {

using offset_t = std::int64_t;

class parser;

// The state of the failure report: the furthest failure not recovered from (-1 for none) and
// the definition to name for it.
struct failure {
  offset_t offset = -1;
  const parser* definition = nullptr;
  bool operator==(const failure&) const = default;
};

// How the items of a sequence went from a repetition of a freely repeating item on: whether all
// of them matched, the offset where they ended (where the failing item began, if one failed),
// the failure report after them, and the furthest end of any match up to then.
struct sequenceTail {
  bool matched = false;
  offset_t end = 0;
  failure after{};
  offset_t consumed = 0;
};

// Identifiers known not to match at one offset: identifier i is bit i % 64 of word i / 64.
class idSet {
 public:
  explicit idSet(std::span<std::uint64_t> ids) : ids_(ids) {}
  bool has(int id) const { return (ids_[id / 64] >> (id % 64)) & 1; }
  void set(int id) { ids_[id / 64] |= std::uint64_t{1} << (id % 64); }

 private:
  std::span<std::uint64_t> ids_;
};

// What the memo knows about one definition at one offset.
struct lookup {
  offset_t end = 0;
  bool matched = false;
  bool known = false;
};

class results {
 public:
  // REQUIRES: every identifier used is at most maxID.
  explicit results(int maxID) : words_(maxID / 64 + 1) {}

  void setMatch(offset_t offset, int id, offset_t to);
  // Does nothing where a match of `id` is recorded.
  void setNoMatch(offset_t offset, int id);
  // A no-match if one is known, else the longest match, else nothing.
  lookup longestResult(offset_t offset, int id) const;
  std::optional<offset_t> longestMatch(offset_t offset, int id) const;
  bool hasMatchTo(offset_t offset, int id, offset_t to) const;
  // Hides one pair (id, to) at offset from every later lookup.
  void dropMatchTo(offset_t offset, int id, offset_t to);

  // How the items of sequence `id` went from item `item` at `offset`, when the parse reached it
  // with the failure report `before`.
  void setTail(offset_t offset, int id, std::size_t item, failure before, const sequenceTail& t);
  const sequenceTail* tail(offset_t offset, int id, std::size_t item, failure before) const;

  void markPending(offset_t offset, int id) {
    if (static_cast<std::size_t>(id) >= pending_.size()) pending_.resize(id + 1);
    auto& list = pending_[id];
    for (auto& slot : list) {
      if (slot == -1) {
        slot = offset;
        return;
      }
    }
    list.push_back(offset);
  }
  bool pending(offset_t offset, int id) const {
    if (static_cast<std::size_t>(id) >= pending_.size()) return false;
    for (offset_t slot : pending_[id]) {
      if (slot == offset) return true;
    }
    return false;
  }
  void unmarkPending(offset_t offset, int id) {
    if (static_cast<std::size_t>(id) >= pending_.size()) return;
    for (auto& slot : pending_[id]) {
      if (slot == offset) {
        slot = -1;
        return;
      }
    }
  }
  void resetPending() { pending_.clear(); }
  // The pending lists, taken out so that a build can run with its own while a parse is paused.
  std::vector<std::vector<offset_t>> takePending() { return std::move(pending_); }
  void restorePending(std::vector<std::vector<offset_t>> lists) { pending_ = std::move(lists); }

  // Forgets every match and no-match at offsets in [from, to).
  void discard(offset_t from, offset_t to);

 private:
  static constexpr unsigned pageBits = 8;
  static constexpr offset_t pageSize = offset_t{1} << pageBits;

  struct match {
    int id;    // -1 once dropped
    int next;  // index of the next pair at the same offset, -1 for none
    offset_t end;
  };
  struct tailEntry {
    int id;
    int next;  // index of the next entry at the same offset, -1 for none
    std::size_t item;
    failure before;
    sequenceTail tail;
  };
  struct page {
    std::array<int, pageSize> first;      // first pair of each offset, -1 for none
    std::array<int, pageSize> firstTail;  // first tail entry of each offset, -1 for none
    std::vector<match> matches;
    std::vector<tailEntry> tails;
    // Per offset two idSets: the identifiers known not to match, then those with a pair, which
    // spares walking the pairs for the many lookups that find nothing.
    std::vector<std::uint64_t> sets;
    std::bitset<pageSize> discarded;  // offsets forgotten and not written since
  };

  page* find(offset_t offset) const;
  page& pageAt(std::size_t index);
  void free(std::size_t index);
  // The page of `offset`, which is about to be written.
  page& at(offset_t offset);
  idSet noMatchAt(page& p, offset_t offset) const {
    return idSet({p.sets.data() + (offset & (pageSize - 1)) * 2 * words_, words_});
  }
  idSet matchedAt(page& p, offset_t offset) const {
    return idSet({p.sets.data() + ((offset & (pageSize - 1)) * 2 + 1) * words_, words_});
  }
  // Visits the live pairs of `id` at `offset` until `f` returns true.
  template <class F>
  bool anyMatch(offset_t offset, int id, F f) const;

  std::size_t words_;
  std::vector<std::unique_ptr<page>> pages_;
  std::vector<bool> freed_;
  std::vector<std::vector<offset_t>> pending_;  // indexed by identifier; -1 marks a free slot
};

}  // namespace quarn::ini::detail
