// The reference tracker of one top-level value: the maps, pointers and lists whose rendering
// has started and not finished, each with its reference id and how often it was met again.
//
// Entries come and go like a stack, one per tracked value on the current path, so the table
// stays as small as the deepest path; it is an open-addressing table in one array, so tracking a
// value allocates nothing once the table has grown to that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace scrivel::detail {

class Pending {
 public:
  // An address, with maps apart from pointers and lists: a map object lives inline and may
  // share its address with the record or pointer target around it.
  struct Key {
    std::uintptr_t address;
    bool map;
    bool operator==(const Key&) const = default;
  };
  struct Ref {
    std::int64_t id;
    std::int64_t refCount;
  };

  // The entry of `key`, or null when its value is not being rendered.
  Ref* find(Key key);
  // REQUIRES: `key` is not present.
  void insert(Key key, std::int64_t id);
  // REQUIRES: `key` is present. Returns its entry as it was.
  Ref erase(Key key);

  // The keys present and their ids, in no order.
  std::vector<std::pair<Key, std::int64_t>> entries() const;
  void clear();

 private:
  struct Slot {
    Key key;
    Ref ref;
    bool used;
  };
  std::size_t home(Key key) const;
  std::size_t slotOf(Key key) const;  // its slot, or the free slot where it would go
  void grow();

  std::vector<Slot> slots_;  // a power of two in size, at most half used
  std::size_t size_ = 0;
};

}  // namespace scrivel::detail
