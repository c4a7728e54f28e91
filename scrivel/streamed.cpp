// Lists, arrays and maps whose items are not kept in the layout: measured once as they are met,
// rendered again one at a time where they are printed.
#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {

using reflect::Kind;
using reflect::Value;

void Renderer::setState(const State& s) {
  pending_.clear();
  for (const auto& [key, id] : s.pending) pending_.insert(key, id);
  idCounter_ = s.ids;
  depth_ = s.depth;
}

Renderer::Streamed::Streamed(Renderer& renderer, Opts o, const Value& r)
    : renderer_(renderer), inner_(o | Opts::skipTypes), v_(r) {
  items.source = this;
  items.tab = renderer.tab_;
  if (r.kind() == Kind::Map) {
    // The shown keys are rendered again with each entry: here they only take their ids.
    struct TakeIDs final : KeySink {
      Renderer& renderer;
      Opts inner;
      std::string text;
      TakeIDs(Renderer& r, Opts o) : renderer(r), inner(o) {}
      bool key(std::size_t, const Value& key) override {
        text.clear();
        return renderer.flat(inner, key, text, SIZE_MAX);
      }
    } takeIDs(renderer, inner_);
    struct Nothing final : KeySink {
      bool key(std::size_t, const Value&) override { return true; }
    } nothing;
    const bool keysTakeIDs = !renderer.keysHoldNoReferences(r.type()->key);
    renderer.orderMap(o, r, map_, keysTakeIDs ? static_cast<KeySink&>(takeIDs) : nothing);
  }
  start_ = renderer.state();
}

Part Renderer::Streamed::render(std::size_t i) {
  Renderer& r = renderer_;
  if (v_.kind() != Kind::Map) return r.value(inner_, v_.index(i));
  const std::size_t at = map_.order[i];
  const reflect::Type* t = v_.type();
  const Value key = Value::ref(t->key, const_cast<void*>(map_.keys[at]));
  Part k;
  if (map_.keyIDs.empty()) {
    k = r.value(inner_, key);
  } else {
    const std::int64_t next = r.swapIDs(map_.keyIDs[at]);
    k = r.value(inner_, key);
    r.swapIDs(next);
  }
  Part v = r.value(inner_, Value::ref(t->elem, const_cast<void*>(map_.values[at])));
  return r.layout_.node({k, Layout::text(": "), v});
}

void Renderer::Streamed::begin() {
  outer_ = renderer_.state();
  renderer_.setState(start_);
}

void Renderer::Streamed::end() { renderer_.setState(outer_); }

bool Renderer::streamsItems(const Value& r) const {
  if (!r.valid() || depth_ >= kMaxDepth) return false;
  if (r.kind() == Kind::Map) return !r.isNil();
  if (r.kind() != Kind::Array && (r.kind() != Kind::List || r.isNil())) return false;
  return !isByte(r.type()->elem);
}

Renderer::Streamed& Renderer::openItems(Opts o, const Value& r) {
  if (r.kind() != Kind::Array) pending_.insert({r.identity(), r.kind() == Kind::Map}, idCounter_++);
  ++depth_;
  return layout_.keep(std::make_unique<Streamed>(*this, o, r));
}

Part Renderer::closeItems(Opts o, const Value& r, Part group) {
  --depth_;
  Part n = itemsNode(o, r, group);
  if (r.kind() == Kind::Array) return n;
  const Pending::Key key{r.identity(), r.kind() == Kind::Map};
  if (const Pending::Ref done = pending_.erase(key); done.refCount > 0) {
    n = layout_.prepend({Layout::text("r"), layout_.number(done.id), Layout::text("=")}, n);
  }
  return n;
}

Part Renderer::streamed(Opts o, const Value& r) {
  Streamed& s = layout_.keep(std::make_unique<Streamed>(*this, o, r));
  const std::size_t count = r.len();
  Part group = layout_.streamedGroup(s.items, count, itemSep, itemSuffix);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) measureItem(layout_, s, tab_, i, s.items.measure, text);
  return itemsNode(o, r, group);
}

void measureItem(Layout& layout, ItemSource& source, Width tab, std::size_t i, ItemsMeasure& m,
                 std::string& text) {
  const std::string_view sep = Renderer::itemSep, suffix = Renderer::itemSuffix;
  text.clear();
  Measured e;
  if (source.flat(i, text, kFlatMeasure, tab, &e, nullptr)) {
    addItem(m, tab, sep, suffix, i, e);
    return;
  }
  const auto mark = layout.mark();
  Part item = source.render(i);
  nodeLen(layout, tab, item);
  addItem(m, tab, sep, suffix, i, measured(layout, item));
  layout.rollback(mark);
}

}  // namespace scrivel::detail
