// Lists, arrays and maps whose items are not kept in the layout: measured once as they are met,
// rendered again one at a time where they are printed.
#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/quote.hpp"
#include "scrivel/internal/reflect.hpp"

#include <algorithm>
#include <unordered_map>

namespace scrivel::detail {

using reflect::Kind;
using reflect::Value;

// Replaces the pending values instead of adding to them, so that values entered since `s` was
// taken are forgotten.
void Renderer::setState(const State& s) {
  pending_.clear();
  for (const auto& [key, id] : s.pending) pending_.insert(key, id);
  idCounter_ = s.ids;
  depth_ = s.depth;
}

Renderer::Streamed::Streamed(Renderer& renderer, Opts o, const Value& r)
    : renderer_(renderer), opts_(o), inner_(o | Opts::skipTypes), v_(r) {
  items.source = this;
  items.tab = renderer.tab_;
  start_ = renderer.state();
}

namespace {

// The window of `text` at `offset`, which is at most its size (SortedEntry).
std::uint64_t windowAt(std::string_view text, std::size_t offset) {
  std::uint64_t w = 0;
  for (std::size_t k = offset; k < offset + 7; ++k) {
    w = (w << 8) | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
  }
  return (w << 8) | std::min<std::size_t>(text.size() - offset, 8);
}

// A map's entries lie anywhere in memory: the next one is fetched while this one is rendered.
void prefetchEntry(const reflect::MapCursor& c) {
  if (c.key == nullptr) return;
  __builtin_prefetch(c.key);
  __builtin_prefetch(c.value);
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(c.value) + 64));
}

// The fewest entries between the marks that start the stretches walked ahead of printing, and
// the most marks kept (Streamed::fetchAhead).
constexpr std::size_t kStride = 64, kMostStretches = std::size_t{1} << 15;

// How many bytes `a` and `b` agree in, counting no further than `limit`.
std::size_t commonPrefix(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = std::min({a.size(), b.size(), limit});
  std::size_t k = 0;
  while (k < n && a[k] == b[k]) ++k;
  return k;
}

}  // namespace

std::size_t Renderer::Streamed::order(ItemMeasurer* along) {
  if (v_.kind() != Kind::Map) return 0;
  Renderer& r = renderer_;
  const reflect::Type* t = v_.type();
  const void* map = v_.address();
  keysTakeIDs_ = !r.keysHoldNoReferences(t->key);
  const bool sorted = !has(opts_, Opts::randomMaps);
  // Entries that take no reference ids render the same before and after the walk, so the
  // walk can measure them while their order still is the printing order.
  bool measuring = along != nullptr && !keysTakeIDs_ && r.keysHoldNoReferences(t->elem);
  std::size_t measured = 0;
  const std::int64_t firstID = r.idCounter_;
  std::string text, previous, first, shown;
  std::size_t common = 0;  // the bytes that all sort texts so far begin with
  // The sort text of a string key is the key quoted. While such keys come in order, their
  // texts are compared without being made; the first one out of order makes them after all.
  const bool quoted = sorted && t->key->kind == Kind::String && !has(inner_, Opts::allTypes) &&
                      r.depth_ < kMaxDepth;
  const void *firstKey = nullptr, *previousKey = nullptr;
  auto sortText = [&](const void* k, std::string& into) {
    into.clear();
    r.flat(inner_ | Opts::pointerValues, Value::ref(t->key, const_cast<void*>(k)), into, SIZE_MAX);
  };
  auto keyString = [&](const void* k) -> std::string_view {
    return Value::ref(t->key, const_cast<void*>(k)).getString();
  };
  const std::size_t count = v_.len();
  stride_ = std::max(kStride, (count + kMostStretches - 1) / kMostStretches);
  const bool stretched = count >= stride_ * (kAheadWalks + 2);
  if (stretched) stretches_.reserve(count / stride_ + 1);
  std::size_t i = 0;
  for (reflect::MapCursor c = t->firstEntry(t, map); c.key != nullptr; c = ahead_, ++i) {
    cursor_ = c;
    cursorIndex_ = i;
    ahead_ = t->nextEntry(t, map, c.at);
    prefetchEntry(ahead_);
    if (stretched && i % stride_ == 0) stretches_.push_back(c.at);
    const Value key = Value::ref(t->key, const_cast<void*>(c.key));
    // The shown keys are rendered again with each entry: here they only take their ids, and
    // the sort texts take theirs after them.
    if (keysTakeIDs_) {
      keyIDs_.push_back(r.idCounter_);
      shown.clear();
      r.flat(inner_, key, shown, SIZE_MAX);
    }
    const bool quick = quoted && ownOrder_;
    if (quick) {
      if (i > 0 && compareQuoted(keyString(c.key), keyString(previousKey)) < 0) {
        // The texts so far were in order, so they all begin as the first and the last do.
        ownOrder_ = false;
        sortText(firstKey, first);
        sortText(previousKey, previous);
        common = commonPrefix(first, previous, SIZE_MAX);
        sortText(c.key, text);
        common = commonPrefix(first, text, common);
      }
      if (i == 0) firstKey = c.key;
      previousKey = c.key;
    } else if (sorted || keysTakeIDs_) {
      sortText(c.key, text);
    }
    if (sorted && !quick) {
      if (i == 0) {
        first = text;
        common = text.size();
      } else {
        common = commonPrefix(first, text, common);
        // Equal texts keep the map's own order.
        if (ownOrder_ && text < previous) ownOrder_ = false;
      }
      previous.swap(text);
    }
    if (measuring && ownOrder_) {
      measuring = along->measure(i);
      measured = i + 1;
    }
  }
  cursorIndex_ = SIZE_MAX;
  ahead_ = {};
  if (!ownOrder_) stretches_ = {};
  if (!ownOrder_) {
    if (measured > 0) along->restart();
    measured = 0;
    // Again, keeping what sorting needs: the texts' common start is known now.
    const std::int64_t lastID = std::exchange(r.idCounter_, firstID);
    sorted_.reserve(i);
    if (keysTakeIDs_) marks_.reserve(i);
    std::size_t own = 0;
    for (reflect::MapCursor c = t->firstEntry(t, map); c.key != nullptr;
         c = t->nextEntry(t, map, c.at), ++own) {
      const Value key = Value::ref(t->key, const_cast<void*>(c.key));
      if (keysTakeIDs_) {
        shown.clear();
        r.flat(inner_, key, shown, SIZE_MAX);
        marks_.push_back(c.at);
      }
      text.clear();
      r.flat(inner_ | Opts::pointerValues, key, text, SIZE_MAX);
      sorted_.push_back({keysTakeIDs_ ? own : c.at, windowAt(text, common)});
    }
    sortEntries(common);
    r.idCounter_ = lastID;
  }
  start_ = r.state();
  return measured;
}

void Renderer::Streamed::sortText(const SortedEntry& e, std::string& text, std::string& scratch) {
  Renderer& r = renderer_;
  const reflect::Type* t = v_.type();
  const reflect::MapCursor c = t->entryAt(t, v_.address(), keysTakeIDs_ ? marks_[e.at] : e.at);
  const Value key = Value::ref(t->key, const_cast<void*>(c.key));
  if (keysTakeIDs_) {
    r.idCounter_ = keyIDs_[e.at];
    scratch.clear();
    r.flat(inner_, key, scratch, SIZE_MAX);
  }
  text.clear();
  r.flat(inner_ | Opts::pointerValues, key, text, SIZE_MAX);
}

void Renderer::Streamed::sortEntries(std::size_t common) {
  // By windows, then by place: entries whose texts tie keep their place's order, which for
  // entries kept by index is the map's own order.
  auto before = [](const SortedEntry& a, const SortedEntry& b) {
    return a.window != b.window ? a.window < b.window : a.at < b.at;
  };
  std::sort(sorted_.begin(), sorted_.end(), before);
  // Runs of equal windows that leave texts undecided are ordered by the next bytes of their
  // texts, one run at a time; runs of equal texts are put in the map's own order at the end.
  struct Run {
    std::size_t begin, end, offset;
  };
  std::vector<Run> open, ties;
  auto split = [&](std::size_t begin, std::size_t end, std::size_t offset) {
    for (std::size_t s = begin; s < end;) {
      std::size_t e = s + 1;
      while (e < end && sorted_[e].window == sorted_[s].window) ++e;
      if (e - s > 1) {
        if ((sorted_[s].window & 0xFF) == 8) {
          open.push_back({s, e, offset + 7});
        } else {
          ties.push_back({s, e, 0});
        }
      }
      s = e;
    }
  };
  split(0, sorted_.size(), common);
  std::string text, first, scratch;
  while (!open.empty()) {
    const Run run = open.back();
    open.pop_back();
    // The run's texts agree up to its offset; a run that agrees further goes on from there.
    std::size_t agreed = SIZE_MAX;
    for (std::size_t k = run.begin; k < run.end; ++k) {
      sortText(sorted_[k], text, scratch);
      if (k == run.begin) {
        first = text;
        agreed = text.size();
      } else {
        agreed = commonPrefix(first, text, agreed);
      }
      sorted_[k].window = windowAt(text, run.offset);
    }
    std::sort(sorted_.begin() + static_cast<std::ptrdiff_t>(run.begin),
              sorted_.begin() + static_cast<std::ptrdiff_t>(run.end), before);
    if (sorted_[run.begin].window == sorted_[run.end - 1].window &&
        (sorted_[run.begin].window & 0xFF) == 8) {
      open.push_back({run.begin, run.end, agreed});
      continue;
    }
    split(run.begin, run.end, run.offset);
  }
  if (ties.empty() || keysTakeIDs_) return;
  // Entries kept by mark find their index in the map's own order by one more walk.
  std::unordered_map<std::uintptr_t, std::uintptr_t> own;
  for (const Run& run : ties) {
    for (std::size_t k = run.begin; k < run.end; ++k) own.emplace(sorted_[k].at, 0);
  }
  const reflect::Type* t = v_.type();
  std::uintptr_t index = 0;
  for (reflect::MapCursor c = t->firstEntry(t, v_.address()); c.key != nullptr;
       c = t->nextEntry(t, v_.address(), c.at), ++index) {
    if (auto at = own.find(c.at); at != own.end()) at->second = index;
  }
  for (const Run& run : ties) {
    std::sort(
        sorted_.begin() + static_cast<std::ptrdiff_t>(run.begin),
        sorted_.begin() + static_cast<std::ptrdiff_t>(run.end),
        [&own](const SortedEntry& a, const SortedEntry& b) { return own.at(a.at) < own.at(b.at); });
  }
}

reflect::MapCursor Renderer::Streamed::entry(std::size_t i) {
  const reflect::Type* t = v_.type();
  const void* map = v_.address();
  if (!ownOrder_) {
    auto at = [&](std::size_t k) {
      return t->entryAt(t, map, keysTakeIDs_ ? marks_[sorted_[k].at] : sorted_[k].at);
    };
    if (i + 1 < sorted_.size()) prefetchEntry(at(i + 1));
    return at(i);
  }
  if (cursorIndex_ == SIZE_MAX || i < cursorIndex_) {
    cursor_ = t->firstEntry(t, map);
    cursorIndex_ = 0;
    ahead_ = {};
    fetchAhead(0);
  }
  while (cursorIndex_ < i) {
    cursor_ = ahead_.key != nullptr ? ahead_ : t->nextEntry(t, map, cursor_.at);
    ahead_ = {};
    fetchAhead(++cursorIndex_);
  }
  if (ahead_.key == nullptr && cursor_.key != nullptr) {
    ahead_ = t->nextEntry(t, map, cursor_.at);
    prefetchEntry(ahead_);
  }
  return cursor_;
}

void Renderer::Streamed::fetchAhead(std::size_t i) {
  if (stretches_.empty()) return;
  const reflect::Type* t = v_.type();
  const void* map = v_.address();
  auto start = [&](AheadWalk& w, std::size_t stretch) {
    w.stretch = stretch;
    w.left = 0;
    if (stretch >= stretches_.size()) return;
    w.at = t->entryAt(t, map, stretches_[stretch]);
    prefetchEntry(w.at);
    w.left = stride_ - 1;
  };
  if (i % stride_ == 0) {
    // Entering a stretch: each walk covers one of the next ones, and the walk of the stretch
    // entered, done by now, goes on to the first one not yet covered.
    const std::size_t here = i / stride_;
    for (std::size_t k = 0; k < kAheadWalks; ++k) {
      if (here == 0) {
        start(aheadWalks_[k], 1 + k);
      } else if (aheadWalks_[k].stretch == here) {
        start(aheadWalks_[k], here + kAheadWalks);
      }
    }
  }
  // One step of every walk per as many entries printed keeps them a few stretches ahead.
  if (i % kAheadWalks != 0) return;
  for (AheadWalk& w : aheadWalks_) {
    if (w.left == 0) continue;
    w.at = t->nextEntry(t, map, w.at.at);
    prefetchEntry(w.at);
    w.left = w.at.key != nullptr ? w.left - 1 : 0;
  }
}

Part Renderer::Streamed::render(std::size_t i) {
  Renderer& r = renderer_;
  if (v_.kind() != Kind::Map) return r.value(inner_, v_.index(i));
  const reflect::MapCursor e = entry(i);
  const reflect::Type* t = v_.type();
  const Value key = Value::ref(t->key, const_cast<void*>(e.key));
  Part k;
  if (!keysTakeIDs_) {
    k = r.value(inner_, key);
  } else {
    const std::int64_t next = r.swapIDs(keyID(i));
    k = r.value(inner_, key);
    r.swapIDs(next);
  }
  Part v = r.value(inner_, Value::ref(t->elem, const_cast<void*>(e.value)));
  return r.layout_.node({k, Layout::text(": "), v});
}

// Items rendered again must see the same ids, pending values and depth as at the start. outer_
// holds a single state, so each begin() needs its end() before the next begin() on this object.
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
  // Registered before the items are opened, so a value met again inside itself is found as
  // pending. The flag keeps a map and a list with equal identity apart; arrays are not registered.
  if (r.kind() != Kind::Array) pending_.insert({r.identity(), r.kind() == Kind::Map}, idCounter_++);
  // Raised before Streamed is built, since its constructor records the depth for the items.
  // closeItems lowers it again.
  ++depth_;
  return layout_.keep(std::make_unique<Streamed>(*this, o, r));
}

namespace {

// Measures the items of a group below the top: every item, or with `above` set only until they
// settle that the group's node breaks (Renderer::settleAbove).
struct MeasureBelow final : ItemMeasurer {
  Layout& layout;
  ItemSource& source;
  Width tab;
  ItemsMeasure& m;
  std::optional<Width> above;
  bool settled = false;
  std::string text;
  MeasureBelow(Layout& l, ItemSource& s, Width t, ItemsMeasure& into, std::optional<Width> a)
      : layout(l), source(s), tab(t), m(into), above(a) {}
  bool measure(std::size_t i) override {
    measureItem(layout, source, tab, i, m, text);
    settled = above && m.len > *above && laterLines() < m.len;
    return !settled;
  }
  void restart() override {
    m = {};
    settled = false;
  }
  // The widest line broken of the items so far and of any that follow them, less what those
  // add to the group's line (StreamedItems::whole).
  Width laterLines() const {
    const auto sep = static_cast<Width>(Renderer::itemSep.size()),
               suffix = static_cast<Width>(Renderer::itemSuffix.size());
    return std::max(m.unbroken, tab + suffix - sep);
  }
};

}  // namespace

Part Renderer::closeItems(Opts o, const Value& r, Part group) {
  --depth_;
  Part n = itemsNode(o, r, group);
  if (r.kind() == Kind::Array) return n;
  const Pending::Key key{r.identity(), r.kind() == Kind::Map};
  // The mark "r0=" is added only if something inside referred to this value.
  if (const Pending::Ref done = pending_.erase(key); done.refCount > 0) {
    n = layout_.prepend({Layout::text("r"), layout_.number(done.id), Layout::text("=")}, n);
  }
  return n;
}

Part Renderer::streamed(Opts o, const Value& r) {
  Streamed& s = layout_.keep(std::make_unique<Streamed>(*this, o, r));
  const std::size_t count = r.len();
  Part group = layout_.streamedGroup(s.items, count, itemSep, itemSuffix);
  // Items measured in part take no reference ids and cannot refer back, so rendering the rest
  // later gives what rendering them now would. The items' own groups are measured whole: their
  // measures are taken as they are.
  const bool plain = r.kind() == Kind::Map ? keysHoldNoReferences(r.type()->key) &&
                                                 keysHoldNoReferences(r.type()->elem)
                                           : keysHoldNoReferences(r.type()->elem);
  const std::optional<Width> above = std::exchange(settleAbove_, std::nullopt);
  MeasureBelow below(layout_, s, tab_, s.items.measure, plain ? above : std::nullopt);
  std::size_t i = s.order(&below);
  while (i < count && !below.settled) below.measure(i++);
  settleAbove_ = above;
  if (i < count) {
    s.items.whole = false;
    s.items.measure.unbroken = below.laterLines();
    partial_.push_back(&s.items);
  }
  return itemsNode(o, r, group);
}

void measureItem(Layout& layout, ItemSource& source, Width tab, std::size_t i, ItemsMeasure& m,
                 std::string& text) {
  const std::string_view sep = Renderer::itemSep, suffix = Renderer::itemSuffix;
  text.clear();
  Measured e;
  if (source.flat(i, text, kFlatMeasure, tab, &e, {})) {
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
