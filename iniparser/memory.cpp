#include "iniparser/memory.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace quarn::ini::detail {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
// From half a huge page on, one huge page costs less than faulting in the small ones, and the
// memory a block takes at most doubles.
constexpr std::size_t largeBlock = hugePage / 2;
// Room for the address to free, kept just before a large block, and for moving the block up
// to a huge page boundary.
constexpr std::size_t slack = hugePage + sizeof(void*);

}  // namespace

void* allocateLarge(std::size_t bytes) {
  if (bytes < largeBlock) return ::operator new(bytes);
  // Whole huge pages, so that the tail of the block is not left to small pages; a size that
  // cannot be rounded is left for operator new to refuse. Aligned by hand rather than with an
  // aligned operator new, which would cost every program one more symbol version to check at
  // start.
  const std::size_t rounded = bytes > SIZE_MAX - 2 * slack
                                  ? SIZE_MAX - slack
                                  : (bytes + hugePage - 1) / hugePage * hugePage;
  char* raw = static_cast<char*>(::operator new(rounded + slack));
  const auto start = reinterpret_cast<std::uintptr_t>(raw + sizeof(void*));
  char* block = raw + ((start + hugePage - 1) / hugePage * hugePage - start) + sizeof(void*);
  std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
#ifdef MADV_HUGEPAGE
  (void)::madvise(block, rounded, MADV_HUGEPAGE);  // advice only: small pages work as well
#endif
  return block;
}

void freeLarge(void* block, std::size_t bytes) noexcept {
  if (bytes < largeBlock) {
    ::operator delete(block);
    return;
  }
  void* raw = nullptr;
  std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
  ::operator delete(raw);
}

}  // namespace quarn::ini::detail
