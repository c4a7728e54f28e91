#include "scrivel/internal/print.hpp"

#include <algorithm>

#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {
namespace {

// The items measured so far, `m`, settle that the node of the value breaks whatever items
// follow: every line of it broken is narrower than its line so far, and so than its final
// line, while that line passes both limits. `around` is the node without items, whose extents
// bound those of the lines around the group.
bool breaksWhateverFollows(const Widths& widths, Part around, const ItemsMeasure& m,
                           const Group& g) {
  const Node& n = Layout::nodeOf(around);
  const Width len = n.len + m.len;  // the line so far
  const Width sep = static_cast<Width>(g.sep().size()),
              suffix = static_cast<Width>(g.suffix().size());
  return len > widths.cols0 && len > widths.cols1 && n.wrapLen.max < len && m.unbroken < len &&
         widths.tab + suffix < len + sep;
}

// The measuring and deciding of a whole node, as fprintValues asks for them.
void decide(Layout& layout, const Widths& widths, Part node) {
  nodeLen(layout, widths.tab, node);
  wrapNode(layout, widths.tab, widths.cols0, widths.cols0, widths.cols1, node);
}

// Renders, measures and decides `v` as a whole tree, whose streamed groups below the top are
// measured only as far as it takes to settle that they break (Renderer::settleAbove). Should
// a group not settle so, the value is rendered again with every group measured whole.
Part decidedTree(Layout& layout, Renderer& renderer, Renderer& whole, Opts o,
                 const reflect::Value& v, const Widths& widths) {
  if (!has(o, Opts::wrap)) return renderer.value(o, v);
  const auto empty = layout.mark();
  renderer.settleAbove(std::max({widths.cols0, widths.cols1, Width{0}}));
  Part node = renderer.value(o, v);
  renderer.settleAbove(std::nullopt);
  layout.unsettle(false);
  decide(layout, widths, node);
  const auto partial = renderer.partial();
  const bool settled =
      !layout.unsettled() &&
      std::all_of(partial.begin(), partial.end(), [](auto* g) { return !g->budgets.empty(); });
  if (settled) return node;
  layout.rollback(empty);
  node = whole.value(o, v);
  decide(layout, widths, node);
  return node;
}

}  // namespace

void printValue(Layout& layout, Writer& w, Opts o, const reflect::Value& v, const Widths& widths,
                const Streaming& streaming) {
  const auto empty = layout.mark();
  const bool wrap = has(o, Opts::wrap);
  Renderer renderer(layout, widths.tab, streaming.nested);
  if (!streaming.top || !renderer.streamsItems(v)) {
    Renderer whole(layout, widths.tab, streaming.nested);
    fprint(layout, w, 0, decidedTree(layout, renderer, whole, o, v, widths));
    layout.rollback(empty);
    return;
  }
  Renderer::Streamed& source = renderer.openItems(o, v);
  const std::size_t count = v.len();
  Part group = layout.streamedGroup(source.items, count, Renderer::itemSep, Renderer::itemSuffix);
  const Group& g = Layout::groupOf(group);
  // The first round measures the items and finds out whether one refers back to the value. For
  // items that cannot, it ends as soon as the items so far settle that the value breaks. A
  // map's keys were rendered in full already, while they were ordered.
  const bool mayReferBack = !holdsNoReferences(v.type()->elem);
  // Measures items while they do not yet settle that the value breaks.
  struct Settling final : ItemMeasurer {
    Layout& layout;
    ItemSource& source;
    const Widths& widths;
    const Group& g;
    bool mayReferBack;
    Part around;
    ItemsMeasure& m;
    bool settled = false;
    std::string text;
    Settling(Layout& l, ItemSource& s, const Widths& w, const Group& group, bool refers,
             ItemsMeasure& into)
        : layout(l), source(s), widths(w), g(group), mayReferBack(refers), m(into) {}
    bool measure(std::size_t i) override {
      measureItem(layout, source, widths.tab, i, m, text);
      settled = !mayReferBack && breaksWhateverFollows(widths, around, m, g);
      return !settled;
    }
    void restart() override {
      m = {};
      settled = false;
    }
  } settling(layout, source, widths, g, mayReferBack, source.items.measure);
  if (wrap) {
    StreamedItems none;
    settling.around = renderer.itemsNode(o, v, layout.streamedGroup(none, 0, "", ""));
    nodeLen(layout, widths.tab, settling.around);
    for (std::size_t i = source.order(&settling); i < count && !settling.settled; ++i) {
      settling.measure(i);
    }
  } else {
    source.order(nullptr);
    if (mayReferBack) {
      // Unmeasured, the items print on one line; only references back to the value count.
      std::string text;
      for (std::size_t i = 0; i < count; ++i) {
        text.clear();
        source.flat(i, text, SIZE_MAX, widths.tab, nullptr, {});
      }
    }
  }
  const bool settled = settling.settled;
  Part node = renderer.closeItems(o, v, group);
  if (settled) {
    nodeLen(layout, widths.tab, node);  // its parts; its own extents miss the items not seen
    breakNode(layout, widths.tab, widths.cols0, widths.cols0, widths.cols1, node);
  } else if (wrap) {
    decide(layout, widths, node);
  }
  fprint(layout, w, 0, node);
  layout.rollback(empty);
}

}  // namespace scrivel::detail
