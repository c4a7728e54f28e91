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
  // The first round measures the items and finds out whether one refers back to the list.
  const Renderer::OpenItems open = renderer.openItems(v);
  for (std::size_t i = 0; i < v.len(); ++i) {
    const auto mark = layout.mark();
    Part item = renderer.item(o, v, i);
    if (wrap) {
      nodeLen(layout, widths.tab, item);
      addItem(items.measure, layout, widths.tab, Layout::groupOf(group), i, item);
    }
    layout.rollback(mark);
  }
  Part node = renderer.closeItems(o, v, open, group);
  if (wrap) decide(layout, widths, node);
  renderer.reopenItems(open);
  fprint(layout, w, 0, node);
  renderer.endItems(open);
  layout.rollback(empty);
}

}  // namespace scrivel::detail
