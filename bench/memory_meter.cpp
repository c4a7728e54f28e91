/*
 * Replaces the global allocation functions so that two counters follow the heap: all forms funnel
 * into one allocating and one freeing function.
 */
#include "bench/memory_meter.hpp"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

std::size_t live = 0, peak = 0;

}  // namespace

namespace bench {

std::size_t liveHeap() { return live; }
void resetPeakHeap() { peak = live; }
std::size_t peakHeap() { return peak; }

long maxResidentBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux reports ru_maxrss in kilobytes.
  return u.ru_maxrss * 1024L;
}

}  // namespace bench

void* operator new(std::size_t n) {
  // malloc(0) may return null, which would look like a failure below.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  // The usable size, not n, since delete can recompute it from the pointer alone.
  live += malloc_usable_size(p);
  peak = std::max(peak, live);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) live -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
