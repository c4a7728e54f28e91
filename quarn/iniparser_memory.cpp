#include "quarn/iniparser_memory.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace quarn::ini::detail {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::align_val_t hugePageAlignment{hugePage};
// From half a huge page on, one huge page costs less than faulting in the small ones, and the
// memory a block takes at most doubles.
constexpr std::size_t largeBlock = hugePage / 2;

}  // namespace

void* allocateLarge(std::size_t bytes) {
  if (bytes < largeBlock) return ::operator new(bytes);
  if (bytes > SIZE_MAX - hugePage) throw std::bad_alloc();
  // Whole huge pages, so that the tail of the block is not left to small pages.
  const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
  void* block = ::operator new(rounded, hugePageAlignment);
#ifdef MADV_HUGEPAGE
  (void)::madvise(block, rounded, MADV_HUGEPAGE);  // advice only: small pages work as well
#endif
  return block;
}

void freeLarge(void* block, std::size_t bytes) noexcept {
  if (bytes < largeBlock) {
    ::operator delete(block);
  } else {
    ::operator delete(block, hugePageAlignment);
  }
}

}  // namespace quarn::ini::detail
