// Printing one top-level value: rendering it into the layout, measuring, deciding and printing.
//
// A list or array at the top, the shape of large results, is printed item by item: its items
// are rendered once to measure them (each dropped as soon as it is measured) and once more, one
// at a time, to be decided and printed. The layout then holds one item at a time instead of the
// whole value, and the output is the same as from the whole layout tree.
#pragma once

#include "reflect/reflect.hpp"
#include "scrivel/internal/layout.hpp"
#include "scrivel/scrivel.hpp"
#include "scrivel/writer.hpp"

namespace scrivel::detail {

struct Widths {
  Width tab = 0;
  Width cols0 = 0;  // the soft limit
  Width cols1 = 0;  // the hard limit
};

// Prints `v` with the options `o` at depth 0, through the whole layout tree unless
// `streamItems`. The layout is left as it was found.
void printValue(Layout& layout, Writer& w, Opts o, const reflect::Value& v, const Widths& widths,
                bool streamItems);

}  // namespace scrivel::detail
