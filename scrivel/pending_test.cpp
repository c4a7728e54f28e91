/*
 * Tests the tracker's table through its public calls: that erasing entries in stack or random
 * order leaves the others findable, and that a map and a non-map key at one address keep separate
 * counts.
 */
#include "scrivel/internal/pending.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using scrivel::detail::Pending;

TEST(Pending, EntriesStayFindableWhateverTheEraseOrder) {
  // Addresses 8 apart, and each also as a map, so probe runs collide and wrap around.
  std::vector<Pending::Key> keys;
  for (std::uintptr_t a = 0; a < 200; ++a) {
    keys.push_back({0x1000 + 8 * a, false});
    keys.push_back({0x1000 + 8 * a, true});
  }
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Pending pending;
    // Each id is the key's index, so finding or erasing a wrong entry shows up as a wrong id.
    for (std::size_t i = 0; i < keys.size(); ++i)
      pending.insert(keys[i], static_cast<std::int64_t>(i));
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (seed == 1) {
      std::reverse(order.begin(), order.end());  // like a stack
    } else {
      // Random orders erase from the middle of probe runs, where later entries have to move back
      // into the hole.
      std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    }
    std::vector<bool> present(keys.size(), true);
    for (std::size_t n = 0; n < order.size(); ++n) {
      std::size_t gone = order[n];
      EXPECT_EQ(pending.erase(keys[gone]).id, static_cast<std::int64_t>(gone));
      present[gone] = false;
      // Looking up all 400 keys after each erase would be slow, so this happens at n = 0, 37, 74
      // and so on up to 370.
      if (n % 37 != 0) continue;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        Pending::Ref* ref = pending.find(keys[i]);
        ASSERT_EQ(ref != nullptr, present[i]) << i;
        if (ref) {
          EXPECT_EQ(ref->id, static_cast<std::int64_t>(i));
        }
      }
    }
    EXPECT_EQ(pending.find(keys[0]), nullptr);
  }
}

TEST(Pending, RefCountsBelongToTheirEntry) {
  Pending pending;
  pending.insert({64, false}, 0);
  pending.insert({64, true}, 1);  // the same address as a map is another entry
  ++pending.find({64, true})->refCount;
  EXPECT_EQ(pending.find({64, false})->refCount, 0);
  // `erase` returns the entry by value, so its count can still be read once it is gone.
  EXPECT_EQ(pending.erase({64, true}).refCount, 1);
  EXPECT_EQ(pending.erase({64, false}).refCount, 0);
}

}  // namespace
