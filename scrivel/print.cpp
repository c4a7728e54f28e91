#include "scrivel/internal/print.hpp"

#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {
namespace {

class ListItems final : public ItemSource {
 public:
  ListItems(Renderer& renderer, Opts o, const reflect::Value& list)
      : renderer_(renderer), o_(o), list_(list) {}
  Part render(std::size_t i) override { return renderer_.item(o_, list_, i); }

 private:
  Renderer& renderer_;
  Opts o_;
  const reflect::Value& list_;
};

// Whether values of type `t` hold nothing that the reference tracker follows: no pointers,
// lists, maps or interface values, nested within `depth` levels. Their rendering takes no
// reference ids and can never refer back to the list that holds them.
bool holdsNoReferences(const reflect::Type* t, int depth) {
  if (depth >= kMaxDepth) return false;
  switch (t->kind) {
    case reflect::Kind::Pointer:
    case reflect::Kind::List:
    case reflect::Kind::Map:
    case reflect::Kind::Interface:
    case reflect::Kind::Invalid:
      return false;
    case reflect::Kind::Array:
      return holdsNoReferences(t->elem, depth + 1);
    case reflect::Kind::Record:
      for (const auto& f : t->fields) {
        if (!holdsNoReferences(f.type, depth + 1)) return false;
      }
      return true;
    default:
      return true;
  }
}

// The items measured so far, `m`, settle that the node of the list breaks whatever items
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
  ListItems source(renderer, o, v);
  StreamedItems items{&source, {}, widths.tab};
  Part group = layout.streamedGroup(items, v.len(), Renderer::itemSep, Renderer::itemSuffix);
  // The first round measures the items and finds out whether one refers back to the list. For
  // items that cannot, it ends as soon as the items so far settle that the list breaks.
  const Renderer::OpenItems open = renderer.openItems(v);
  const bool mayStop = wrap && holdsNoReferences(v.type()->elem, 0);
  bool settled = false;
  if (mayStop) {
    StreamedItems none;
    Part around = renderer.itemsNode(o, v, layout.streamedGroup(none, 0, "", ""));
    nodeLen(layout, widths.tab, around);
    for (std::size_t i = 0; i < v.len() && !settled; ++i) {
      const auto mark = layout.mark();
      Part item = renderer.item(o, v, i);
      nodeLen(layout, widths.tab, item);
      addItem(items.measure, layout, widths.tab, Layout::groupOf(group), i, item);
      layout.rollback(mark);
      settled = breaksWhateverFollows(widths, around, items.measure, Layout::groupOf(group));
    }
  } else {
    for (std::size_t i = 0; i < v.len(); ++i) {
      const auto mark = layout.mark();
      Part item = renderer.item(o, v, i);
      if (wrap) {
        nodeLen(layout, widths.tab, item);
        addItem(items.measure, layout, widths.tab, Layout::groupOf(group), i, item);
      }
      layout.rollback(mark);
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
