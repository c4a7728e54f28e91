// The three passes over a layout tree: measuring bottom-up (`nodeLen`), deciding top-down which
// nodes break over lines (`wrapNode`) and printing (`fprint`).
//
// Widths count bytes; one indentation level counts `t` columns while measuring and deciding,
// though the output indents with tab characters. `nodeLen` stores every node's extents in the
// node once, so deciding only compares stored numbers; it must run before `wrapNode`. `fprint`
// prints measured and unmeasured trees alike (an undecided node prints unbroken) and stops as
// soon as the writer has failed.
#pragma once

#include <algorithm>
#include <string>

#include "scrivel/internal/layout.hpp"
#include "scrivel/writer.hpp"

namespace scrivel::detail {

// Extents while they are computed.
struct Lines {
  Width first = 0;
  Width max = 0;
  Width last = 0;
};

// The measure of a node, an atom or a text (one unbreakable line), and whether it is broken.
struct Measured {
  Width len = 0;
  Lines wrapLen;
  Lines fullWrap;
  bool wrap = false;

  static Measured text(Width len) { return {len, {len, len, len}, {len, len, len}, false}; }
};

Measured measured(Layout& layout, Part p);

// The extents of a node gathered part by part, in order.
class NodeMeasure {
 public:
  void text(Width len) {
    len_ += len;
    w_ += len;
    f_ += len;
  }
  void part(const Measured& m);
  // A group with items: `len` on one line, `G` its widest line broken with its items
  // unbroken, `A` with them broken as far as they can be.
  void group(Width len, Width G, Width A);
  Measured done() const;

 private:
  Width len_ = 0;
  Lines wl_, fw_;
  Width w_ = 0, f_ = 0;  // the widths of the current line
};

// Whether a node of measure `m` breaks with the budgets `c0` and `c1`.
bool shouldBreak(const Measured& m, Width c0, Width c1);

inline Width ifZero(Width a, Width b) { return a != 0 ? a : b; }

inline void NodeMeasure::part(const Measured& m) {
  len_ += m.len;
  // A part spanning lines ends the current line with its first and starts one with its last.
  auto add = [len = m.len](Lines& e, Width& w, const Lines& part) {
    w += part.first;
    if (len != part.first) {
      e.max = std::max({e.max, w, part.max});
      e.first = ifZero(e.first, w);
      w = part.last;
    }
  };
  add(wl_, w_, m.wrapLen);
  add(fw_, f_, m.fullWrap);
}

inline void NodeMeasure::group(Width len, Width G, Width A) {
  len_ += len;
  // The text after a broken group starts a new line at the node's own indentation.
  auto close = [](Lines& e, Width& w, Width groupWidth) {
    e.first = ifZero(e.first, w);
    e.max = std::max({e.max, w, groupWidth});
    w = 0;
  };
  close(wl_, w_, G);
  close(fw_, f_, A);
}

inline Measured NodeMeasure::done() const {
  auto finish = [](Lines e, Width w) {
    e.first = ifZero(e.first, w);
    e.max = std::max(e.max, w);
    e.last = w;
    return e;
  };
  return {len_, finish(wl_, w_), finish(fw_, f_), false};
}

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
inline void addItem(ItemsMeasure& m, Width t, std::string_view sep, std::string_view suffix,
                    std::size_t i, const Measured& e) {
  const auto sepLen = static_cast<Width>(sep.size()), suffixLen = static_cast<Width>(suffix.size());
  Width itemG = e.len + t + suffixLen;
  Width itemA = std::max(t + e.fullWrap.max, t + e.fullWrap.last + suffixLen);
  m.len += i > 0 ? sepLen + e.len : e.len;
  m.unbroken = i > 0 ? std::max(m.unbroken, itemG) : itemG;
  m.broken = i > 0 ? std::max(m.broken, itemA) : itemA;
}

// Items of a streamed group longer than this on one line are measured and decided as trees.
inline constexpr std::size_t kFlatMeasure = 1 << 12;

// The items of a streamed group, each rendered, decided, printed and dropped in turn.
void fprintStreamed(Layout& layout, Writer& w, long depth, bool wrap, const Group& g);

// `p` printed unbroken at depth 0.
std::string nodeString(Layout& layout, Part p);

}  // namespace scrivel::detail
