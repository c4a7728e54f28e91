#include "scrivel/internal/pending.hpp"

namespace scrivel::detail {

std::size_t Pending::home(Key key) const {
  // Fibonacci hashing spreads aligned addresses over the table.
  std::uint64_t h = (static_cast<std::uint64_t>(key.address) ^ key.map) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

std::size_t Pending::slotOf(Key key) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = home(key);
  while (slots_[i].used && !(slots_[i].key == key)) i = (i + 1) & mask;
  return i;
}

Pending::Ref* Pending::find(Key key) {
  if (size_ == 0) return nullptr;
  Slot& s = slots_[slotOf(key)];
  return s.used ? &s.ref : nullptr;
}

void Pending::insert(Key key, std::int64_t id) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  slots_[slotOf(key)] = Slot{key, Ref{id, 0}, true};
  ++size_;
}

Pending::Ref Pending::erase(Key key) {
  std::size_t mask = slots_.size() - 1;
  std::size_t hole = slotOf(key);
  Ref ref = slots_[hole].ref;
  slots_[hole].used = false;
  --size_;
  // Move later entries of the same probe run back into the hole, so that no lookup stops
  // early at it.
  for (std::size_t j = (hole + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
    std::size_t h = home(slots_[j].key);
    // An entry whose home lies cyclically in (hole, j] is found without passing the hole.
    bool movable = hole <= j ? (h <= hole || h > j) : (h <= hole && h > j);
    if (movable) {
      slots_[hole] = slots_[j];
      slots_[j].used = false;
      hole = j;
    }
  }
  return ref;
}

std::vector<std::pair<Pending::Key, std::int64_t>> Pending::entries() const {
  std::vector<std::pair<Key, std::int64_t>> out;
  out.reserve(size_);
  for (const Slot& s : slots_) {
    if (s.used) out.emplace_back(s.key, s.ref.id);
  }
  return out;
}

void Pending::clear() {
  for (Slot& s : slots_) s.used = false;
  size_ = 0;
}

void Pending::grow() {
  std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size(), Slot{{0, false}, {0, 0}, false});
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.used) slots_[slotOf(s.key)] = s;
  }
}

}  // namespace scrivel::detail
