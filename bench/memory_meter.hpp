// Peak heap and resident-size figures for the benchmark programs. Linking memory_meter.cpp
// replaces the global operator new and delete with counting ones, so every C++ allocation of
// the program is seen; allocations made with malloc directly (as C peers do) are not.
#pragma once

#include <cstddef>

namespace bench {

// Bytes currently allocated through operator new.
std::size_t liveHeap();
// Starts a new peak measurement at the current allocation level.
void resetPeakHeap();
// The highest allocation level since the last reset.
std::size_t peakHeap();
// The process's largest resident size so far, in bytes.
long maxResidentBytes();

}  // namespace bench
