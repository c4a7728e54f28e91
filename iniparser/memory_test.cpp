/*
 * Checks that blocks of sizes around the large-block threshold can be written in full, and that a
 * vector keeps its contents while growing through the allocator.
 */
#include "iniparser/memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using quarn::ini::detail::allocateLarge;
using quarn::ini::detail::freeLarge;

TEST(IniMemory, LargeBlocksStartOnHugePagesAndHoldTheirWholeSize) {
  constexpr std::size_t hugePage = std::size_t{2} << 20;
  // The second and third sizes sit on either side of the 1 MiB threshold; the last, 6 MiB and 5
  // bytes, is rounded up to 8 MiB.
  for (std::size_t bytes :
       {std::size_t{1}, hugePage / 2 - 1, hugePage / 2, hugePage, 3 * hugePage + 5}) {
    auto* block = static_cast<unsigned char*>(allocateLarge(bytes));
    std::memset(block, 0xAB, bytes);  // the sanitizers object to any byte beyond the block
    EXPECT_EQ(block[bytes - 1], 0xAB) << bytes;
    if (bytes >= hugePage / 2) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % hugePage, 0u) << bytes;
    }
    freeLarge(block, bytes);
  }
}

TEST(IniMemory, ContainersGrowThroughLargeBlocks) {
  std::vector<std::uint64_t, quarn::ini::detail::largeAllocator<std::uint64_t>> v;
  for (std::uint64_t i = 0; i < 1'000'000; ++i) v.push_back(i);
  std::uint64_t sum = 0;
  for (auto x : v) sum += x;
  EXPECT_EQ(sum, 999'999ull * 1'000'000ull / 2);
}

}  // namespace
