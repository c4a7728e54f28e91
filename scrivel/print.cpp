#include "scrivel/internal/print.hpp"

#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {
namespace {

class Items final : public ItemSource {
 public:
  Items(Renderer& renderer, Opts o, const reflect::Value& v, const Renderer::OpenItems& open)
      : renderer_(renderer), o_(o), v_(v), open_(open) {}
  Part render(std::size_t i) override { return renderer_.item(o_, v_, open_, i); }
  bool flat(std::size_t i, std::string& out, std::size_t cap, Width t, Measured* m,
            const Budgets* unbroken) override {
    return renderer_.flatItem(o_, v_, open_, i, out, cap, t, m, unbroken);
  }

 private:
  Renderer& renderer_;
  Opts o_;
  const reflect::Value& v_;
  const Renderer::OpenItems& open_;
};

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

// Adds item `i` to `m`: measured from its one-line text where it can be, else as a tree that is
// dropped after.
void measureItem(Layout& layout, ItemSource& source, Width tab, const Group& g, std::size_t i,
                 ItemsMeasure& m, std::string& text) {
  text.clear();
  Measured e;
  if (source.flat(i, text, kFlatMeasure, tab, &e, nullptr)) {
    addItem(m, tab, g.sep(), g.suffix(), i, e);
    return;
  }
  const auto mark = layout.mark();
  Part item = source.render(i);
  nodeLen(layout, tab, item);
  addItem(m, layout, tab, g, i, item);
  layout.rollback(mark);
}

}  // namespace

void printValue(Layout& layout, Writer& w, Opts o, const reflect::Value& v, const Widths& widths,
                bool streamItems) {
  const auto empty = layout.mark();
  const bool wrap = has(o, Opts::wrap);
  Renderer renderer(layout);
  if (!streamItems || !renderer.streamsItems(v)) {
    Part node = renderer.value(o, v);
    if (wrap) decide(layout, widths, node);
    fprint(layout, w, 0, node);
    layout.rollback(empty);
    return;
  }
  Renderer::OpenItems open;
  renderer.openItems(o, v, open);
  const std::size_t count = v.len();
  Items source(renderer, o, v, open);
  StreamedItems items{&source, {}, widths.tab};
  Part group = layout.streamedGroup(items, count, Renderer::itemSep, Renderer::itemSuffix);
  const Group& g = Layout::groupOf(group);
  // The first round measures the items and finds out whether one refers back to the value. For
  // items that cannot, it ends as soon as the items so far settle that the value breaks.
  // A map's keys were rendered in full already, while they were ordered.
  const bool mayReferBack = !holdsNoReferences(v.type()->elem);
  bool settled = false;
  std::string text;
  if (wrap) {
    StreamedItems none;
    Part around = renderer.itemsNode(o, v, layout.streamedGroup(none, 0, "", ""));
    nodeLen(layout, widths.tab, around);
    for (std::size_t i = 0; i < count && !settled; ++i) {
      measureItem(layout, source, widths.tab, g, i, items.measure, text);
      settled = !mayReferBack && breaksWhateverFollows(widths, around, items.measure, g);
    }
  } else if (mayReferBack) {
    // Unmeasured, the items print on one line; only references back to the value count.
    for (std::size_t i = 0; i < count; ++i) {
      text.clear();
      source.flat(i, text, SIZE_MAX, widths.tab, nullptr, nullptr);
    }
  }
  Part node = renderer.closeItems(o, v, open, group);
  if (settled) {
    nodeLen(layout, widths.tab, node);  // its parts; its own extents miss the items not seen
    breakNode(layout, widths.tab, widths.cols0, widths.cols0, widths.cols1, node);
  } else if (wrap) {
    decide(layout, widths, node);
  }
  renderer.reopenItems(open);
  fprint(layout, w, 0, node);
  renderer.endItems(open);
  layout.rollback(empty);
}

}  // namespace scrivel::detail
