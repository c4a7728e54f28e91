// Memory for the large blocks of a parse (the character store, the entry list, the node block).
// A parse writes each of them once, front to back, and a big input makes them megabytes long:
// backed by 4 KiB pages, faulting them in costs more than the parse itself. Blocks of half a huge
// page or more are therefore made of whole huge pages and the kernel is asked to back them so.
// Private to the configuration parser.
#pragma once

#include <cstddef>

namespace quarn::ini::detail {

// Memory for `bytes` bytes, freed by freeLarge with the same size.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* block, std::size_t bytes) noexcept;

// An allocator for containers whose storage grows large.
template <class T>
struct largeAllocator {
  using value_type = T;

  largeAllocator() = default;
  template <class U>
  largeAllocator(const largeAllocator<U>&) {}  // NOLINT: converting like std::allocator

  T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

  friend bool operator==(largeAllocator, largeAllocator) { return true; }
};

}  // namespace quarn::ini::detail
