// The three passes over a layout tree: measuring bottom-up (`nodeLen`), deciding top-down which
// nodes break over lines (`wrapNode`) and printing (`fprint`).
//
// Widths count bytes; one indentation level counts `t` columns while measuring and deciding,
// though the output indents with tab characters. `nodeLen` stores every node's extents in the
// node once, so deciding only compares stored numbers; it must run before `wrapNode`. `fprint`
// prints measured and unmeasured trees alike (an undecided node prints unbroken) and stops as
// soon as the writer has failed.
#pragma once

#include <string>

#include "scrivel/internal/layout.hpp"
#include "scrivel/writer.hpp"

namespace scrivel::detail {

void nodeLen(Layout& layout, Width t, Part p);

// `c0` and `c1` are the columns left before the soft and the hard limit, `cf0` the soft line
// width that line-mode groups (byte lists) fill.
void wrapNode(Layout& layout, Width t, Width cf0, Width c0, Width c1, Part p);

// Decides the measured node `p` as wrapNode does once it has found that `p` breaks.
void breakNode(Layout& layout, Width t, Width cf0, Width c0, Width c1, Part p);

void fprint(Layout& layout, Writer& w, long depth, Part p);
// One group of a node whose wrap flag is `wrap`.
void fprintWrapper(Layout& layout, Writer& w, long depth, bool wrap, const Group& g);

// Adds item `i` of the block group `g`, measured already, to `m`.
void addItem(ItemsMeasure& m, Layout& layout, Width t, const Group& g, std::size_t i, Part item);
// Adds item `i`, known only by its width `len` on one line: the measure's widest fully broken
// line is left out.
void addFlatItem(ItemsMeasure& m, Width t, const Group& g, std::size_t i, Width len);
// The items of a streamed group, each rendered, decided, printed and dropped in turn.
void fprintStreamed(Layout& layout, Writer& w, long depth, bool wrap, const Group& g);

// `p` printed unbroken at depth 0.
std::string nodeString(Layout& layout, Part p);

}  // namespace scrivel::detail
