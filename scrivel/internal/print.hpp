// Printing one top-level value: rendering it into the layout, measuring, deciding and printing.
//
// A list, array or map at the top, the shape of large results, is printed item by item: its
// items are rendered once to measure them (each dropped as soon as it is measured; items that
// cannot refer back to the value only until they settle that it breaks) and once more, one at a
// time, to be decided and printed. Large lists and maps further down are streamed the same way
// (reflect.hpp). Items that print on one line are rendered straight to text, measured on the
// way, without a tree. The output is the same as from the whole layout tree.
#pragma once

#include "reflect/reflect.hpp"
#include "scrivel/internal/layout.hpp"
#include "scrivel/internal/reflect.hpp"
#include "scrivel/scrivel.hpp"
#include "scrivel/writer.hpp"

namespace scrivel::detail {

struct Widths {
  Width tab = 0;
  Width cols0 = 0;  // the soft limit
  Width cols1 = 0;  // the hard limit
};

// What is streamed: the value at the top, and the values further down past the sizes of
// `nested`.
struct Streaming {
  bool top = true;
  StreamLimits nested;
};
// The whole layout tree, as the reference that streaming prints the same as.
inline constexpr Streaming kWholeTree{false, kKeepWhole};

// Prints `v` with the options `o` at depth 0. The layout is left as it was found.
void printValue(Layout& layout, Writer& w, Opts o, const reflect::Value& v, const Widths& widths,
                const Streaming& streaming = {});

}  // namespace scrivel::detail
