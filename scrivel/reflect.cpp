/*
 * Turns a reflected value into layout parts by recursive descent. Each nested value goes through
 * value(), which limits depth and catches cycles, then through byKind() to a method for its kind,
 * which calls value() again for what it holds. Maps first pass through orderMap(), which collects
 * the entries and settles their printed order. The recursion shares the depth, the table of values
 * still open, the counter of reference ids and one scratch text, so calls must nest strictly and
 * scratch contents must be copied into the layout before the next use. Lists and maps above the
 * streaming limits are handed to streamed() instead.
 */
#include "scrivel/internal/reflect.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "scrivel/format.hpp"
#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/quote.hpp"

namespace scrivel::detail {
namespace {

using reflect::Kind;

// Two lower-case hexadecimal digits for every byte value.
constexpr auto kHexPairs = [] {
  std::array<char, 512> table{};
  constexpr char digits[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    table[2 * b] = digits[b >> 4];
    table[2 * b + 1] = digits[b & 15];
  }
  return table;
}();

}  // namespace

// The view points into a table that lives as long as the program, so it may be kept. Byte 0x2f,
// for instance, starts at offset 94 and yields "2f".
std::string_view hexPair(unsigned char b) { return {kHexPairs.data() + 2 * b, 2}; }

// Answers for the type itself and for all it nests by value. One pointer, list, map or interface
// anywhere inside is enough for false; strings, channels and functions do not count as references
// here. An array is judged by its element type even when its length is zero.
bool holdsNoReferences(const reflect::Type* t) {
  // Types nest by value only through arrays and records, so what is reached is a directed
  // acyclic graph; each type is looked at once.
  std::vector<const reflect::Type*> next{t}, seen;
  while (!next.empty()) {
    const reflect::Type* at = next.back();
    next.pop_back();
    if (std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
    seen.push_back(at);
    switch (at->kind) {
      case Kind::Pointer:
      case Kind::List:
      case Kind::Map:
      case Kind::Interface:
      case Kind::Invalid:
        return false;
      case Kind::Array:
        next.push_back(at->elem);
        break;
      case Kind::Record:
        for (const auto& f : at->fields) next.push_back(f.type);
        break;
      default:
        break;
    }
  }
  return true;
}

// A tracked value stays in pending_ only while its own contents are rendered. Meeting it again in
// that time means a cycle and yields just its id; a value shared by two neighbours is printed in
// full twice. A list holding itself between 1 and "x" thus becomes r0=[]{1, r0, "x"}.
Part Renderer::value(Opts o, const reflect::Value& r) {
  if (!r.valid()) return Layout::text("nil");
  if (depth_ >= kMaxDepth) return Layout::text("...");
  if (!isTracked(r.kind()) || r.isNil()) {
    ++depth_;
    Part n = byKind(o, r);
    --depth_;
    return n;
  }
  // The flag keeps a map apart from another tracked value that has the same identity.
  Pending::Key key{r.identity(), r.kind() == Kind::Map};
  if (Pending::Ref* met = pending_.find(key)) {
    ++met->refCount;
    return layout_.node({Layout::text("r"), layout_.number(met->id)});
  }
  // The id is taken on entry, before anyone knows whether it will be shown, so printed ids can
  // have gaps and depend on the order in which values are visited.
  pending_.insert(key, idCounter_++);
  ++depth_;
  Part n = byKind(o, r);
  --depth_;
  // The count is final only now, since references are met inside byKind(). The label is added in
  // front only if there was one.
  Pending::Ref done = pending_.erase(key);
  if (done.refCount > 0) {
    n = layout_.prepend({Layout::text("r"), layout_.number(done.id), Layout::text("=")}, n);
  }
  return n;
}

Part Renderer::byKind(Opts o, const reflect::Value& r) {
  switch (r.kind()) {
    case Kind::Array:
    case Kind::List:
      return items(o, r);
    case Kind::Channel:
      return hidden(o, "chan", r);
    case Kind::Function:
      return hidden(o, "func()", r);
    case Kind::Interface:
      return interface(o, r);
    case Kind::Map:
      return map(o, r);
    case Kind::Pointer:
      return pointer(o, r);
    case Kind::String:
      return string(o, r);
    case Kind::UnsafePointer:
      return unsafePointer(o, r);
    case Kind::Record:
      return record(o, r);
    default:
      break;
  }
  // Booleans and numbers; a description without a kind renders like an absent value.
  scratch_.clear();
  // scratch_ is overwritten by the next primitive or string, hence the copy into the layout.
  appendPrimitive(scratch_, o, r);
  return layout_.copy(scratch_);
}

// With allTypes an unnamed type is put in parentheses when the caller asks for it, as in
// ([]string)(nil); a named one is followed directly by (nil).
Part Renderer::nil(Opts o, bool groupUnnamedType, const reflect::Value& r) {
  if (!has(o, Opts::allTypes)) return Layout::text("nil");
  Part tn = typeNode(r);
  if (groupUnnamedType && r.type()->name.empty()) {
    return layout_.node({Layout::text("("), tn, Layout::text(")(nil)")});
  }
  return layout_.node({tn, Layout::text("(nil)")});
}

Part Renderer::items(Opts o, const reflect::Value& r) {
  if (r.isNil()) return nil(o, true, r);
  std::size_t n = r.len();
  std::size_t opened = layout_.openGroup();
  Part group;
  if (isByte(r.type()->elem)) {
    const auto* bytes = static_cast<const unsigned char*>(r.type()->data(r.type(), r.address()));
    group = layout_.bytesGroup(bytes, n);
  } else {
    // Items are kept until they pass the streaming size; then they are begun again, streamed.
    const auto mark = layout_.mark();
    // Together with the layout mark, these are what rendering items changes for good. depth_ and
    // pending_ need no saving, because each value() call has restored them by the time it returns.
    const std::int64_t ids = idCounter_;
    const std::size_t partial = partial_.size();
    for (std::size_t i = 0; i < n; ++i) {
      layout_.addItem(value(o | Opts::skipTypes, r.index(i)));
      // The last item is not tested, as nothing would be left to gain from streaming; a list of
      // one item is therefore never begun again.
      if (i + 1 < n && layout_.madeSince(mark) > streaming_.listBytes) {
        layout_.dropItems(opened);
        layout_.rollback(mark);
        partial_.resize(partial);  // their groups are gone with the items
        // The second rendering must hand out the same reference ids as the first would have.
        idCounter_ = ids;
        return streamed(o, r);
      }
    }
    group = layout_.closeGroup(opened, WrapMode::block, itemSep, itemSuffix);
  }
  return itemsNode(o, r, group);
}

Part Renderer::itemsNode(Opts o, const reflect::Value& r, Part group) {
  Part head;
  if (withType(o)) {
    head = typeNode(r);
  } else if (r.kind() == Kind::Map) {
    head = Layout::text("map");
  } else if (r.kind() == Kind::Array) {
    head = layout_.node(
        {Layout::text("["), layout_.number(std::uint64_t{r.len()}), Layout::text("]")});
  } else {
    head = Layout::text("[]");
  }
  return layout_.node({head, Layout::text("{"), group, Layout::text("}")});
}

Part Renderer::hidden(Opts o, std::string_view text, const reflect::Value& r) {
  if (r.isNil()) return nil(o, true, r);
  if (withType(o)) return typeNode(r);
  return Layout::text(text);
}

// A group of one item without separators gives the layout a place to break, so that a long inner
// value can stand on its own lines between the parentheses.
Part Renderer::enclosed(Part tn, Part inner) {
  std::size_t opened = layout_.openGroup();
  layout_.addItem(inner);
  Part group = layout_.closeGroup(opened, WrapMode::block, "", "");
  return layout_.node({tn, Layout::text("("), group, Layout::text(")")});
}

Part Renderer::interface(Opts o, const reflect::Value& r) {
  reflect::Value held = r.elem();
  if (!held.valid()) return nil(o, false, r);
  // The type around an interface does not tell what it holds, so a skipTypes set by an enclosing
  // list or record is lifted here.
  Part e = value(without(o, Opts::skipTypes), held);
  if (!withType(o)) return e;
  return enclosed(typeNode(r), e);
}

// Ends are kept in 32 bits until one exceeds 4294967295; then the earlier ones move to wide_ and
// all later ones follow, so an index always refers to a single vector.
void MapOrder::Ends::push(std::size_t end) {
  if (wide_.empty() && end <= UINT32_MAX) {
    narrow_.push_back(static_cast<std::uint32_t>(end));
    return;
  }
  if (wide_.empty()) {
    wide_.assign(narrow_.begin(), narrow_.end());
    narrow_ = {};
  }
  wide_.push_back(end);
}

bool Renderer::keysHoldNoReferences(const reflect::Type* t) {
  // The false is a placeholder, replaced at once when the type is new; later calls only look it
  // up.
  auto [at, added] = plainKeys_.try_emplace(t, false);
  if (added) at->second = holdsNoReferences(t);
  return at->second;
}

// Fills m with pointers to the entries and, in order, the indexes into them as they are to be
// printed. The pointers lead into the map itself, so it must not change while m is in use. Each
// key also goes to the sink in the map's own order. If the sink refuses one, the result is false
// and m is incomplete, with no order made.
bool Renderer::orderMap(Opts o, const reflect::Value& r, MapOrder& m, KeySink& shown) {
  const reflect::Type* t = r.type();
  const std::size_t n = r.len();
  m.keys.reserve(n);
  m.values.reserve(n);
  const bool keysTakeIDs = !keysHoldNoReferences(t->key);
  const bool sorted = !has(o, Opts::randomMaps);
  m.shownTexts = sorted && !keysTakeIDs;
  if (sorted) m.ends.reserve(n);
  // Each key is rendered as it is met, while its entry is at hand: a large map's entries lie
  // all over memory, and a second walk would fetch each of them again.
  struct Walk {
    Renderer& renderer;
    MapOrder& m;
    KeySink& shown;
    const reflect::Type* keyType;
    Opts inner;
    std::size_t n;
    bool keysTakeIDs, sorted, stopped = false;
  } walk{*this, m, shown, t->key, o | Opts::skipTypes, n, keysTakeIDs, sorted};
  t->forEach(t, r.address(), &walk, [](void* c, const void* k, const void* v) {
    auto& w = *static_cast<Walk*>(c);
    MapOrder& m = w.m;
    if (w.stopped) return;
    const std::size_t i = m.keys.size();
    m.keys.push_back(k);
    m.values.push_back(v);
    // The texts' room is estimated from the first keys, so that a large map's texts are not
    // copied as they grow.
    constexpr std::size_t kSample = 16;
    // If the first 16 texts take 320 bytes and the map has 1000 entries, this reserves 20 * 1000 *
    // 17 / 16 = 21250 bytes, a sixteenth above the average.
    if (w.sorted && i == kSample) m.texts.reserve(m.texts.size() / kSample * w.n * 17 / 16);
    reflect::Value key = reflect::Value::ref(w.keyType, const_cast<void*>(k));
    // Rendering a key with references advances the counter, so its value before each key is noted.
    if (w.keysTakeIDs) m.keyIDs.push_back(w.renderer.idCounter_);
    if (!w.shown.key(i, key)) {
      w.stopped = true;
      return;
    }
    // Without sorting the sort text is only made for the ids it takes.
    if (w.sorted || w.keysTakeIDs) {
      if (!w.sorted) m.texts.clear();
      w.renderer.flat(w.inner | Opts::pointerValues, key, m.texts, SIZE_MAX);
    }
    // Texts lie end to end: "a" and "bc" with their quotes give the ends 3 and 7.
    if (w.sorted) m.ends.push(m.texts.size());
  });
  if (walk.stopped) return false;
  if (!sorted) m.texts = {};
  m.order.resize(m.keys.size());
  for (std::size_t i = 0; i < m.order.size(); ++i) m.order[i] = static_cast<std::uint32_t>(i);
  if (sorted) {
    // Equal texts keep the map's own order, which often is the sorted order already.
    auto before = [&m](std::uint32_t a, std::uint32_t b) {
      const int c = m.text(a).compare(m.text(b));
      // Comparing indexes on a tie also makes the outcome definite, as std::sort does not keep
      // equal elements in place. Order is that of the texts, so the number 10 comes before 9.
      return c != 0 ? c < 0 : a < b;
    };
    if (!std::is_sorted(m.order.begin(), m.order.end(), before))
      std::sort(m.order.begin(), m.order.end(), before);
  }
  return true;
}

Part Renderer::map(Opts o, const reflect::Value& r) {
  if (r.isNil()) return nil(o, true, r);
  // The length is known beforehand, so unlike in items() nothing has to be undone.
  if (r.len() > streaming_.mapEntries) return streamed(o, r);
  struct Shown final : KeySink {
    Renderer& renderer;
    Opts inner;
    std::vector<Part> keys;
    Shown(Renderer& r, Opts o) : renderer(r), inner(o) {}
    bool key(std::size_t, const reflect::Value& key) override {
      keys.push_back(renderer.value(inner, key));
      return true;
    }
  } shown(*this, o | Opts::skipTypes);
  MapOrder m;
  // The result can be ignored because this sink accepts every key. Keys are rendered during the
  // walk, values afterwards in printed order, which fixes the ids each receives.
  orderMap(o, r, m, shown);
  const reflect::Type* t = r.type();
  std::size_t opened = layout_.openGroup();
  for (std::uint32_t at : m.order) {
    Part vn = value(shown.inner, reflect::Value::ref(t->elem, const_cast<void*>(m.values[at])));
    layout_.addItem(layout_.node({shown.keys[at], Layout::text(": "), vn}));
  }
  Part group = layout_.closeGroup(opened, WrapMode::block, itemSep, itemSuffix);
  return itemsNode(o, r, group);
}

Part Renderer::pointer(Opts o, const reflect::Value& r) {
  if (r.isNil()) return nil(o, true, r);
  Part e = value(o, r.elem());
  // orderMap() sets this option for its sort texts, so that pointers to equal values still get
  // different texts.
  if (has(o, Opts::pointerValues)) {
    e = layout_.node({e, Layout::text("_"), layout_.number(std::uint64_t{r.identity()})});
  }
  if (!withType(o)) return e;
  return layout_.node({Layout::text("*"), e});
}

Part Renderer::string(Opts o, const reflect::Value& r) {
  const std::string& s = r.getString();
  scratch_.clear();
  appendQuoted(scratch_, s);
  // The quoted form must be copied out before scratch_ is reused for the raw one. raw stays empty
  // unless the string has a newline and no backquote.
  std::string_view val = layout_.copy(scratch_).view();
  std::string_view raw;
  if (hasRawForm(s)) {
    scratch_.clear();
    scratch_.push_back('`');
    scratch_.append(s);
    scratch_.push_back('`');
    raw = layout_.copy(scratch_).view();
  }
  Part n = layout_.string(val, raw);
  if (!withType(o)) return n;
  Part tn = typeNode(r);
  // Quotes already show a plain string, so its type is named only under allTypes; other string
  // types are written around the text.
  if (!has(o, Opts::allTypes) && tn.isText() && tn.view() == "string") return n;
  return enclosed(tn, n);
}

Part Renderer::record(Opts o, const reflect::Value& r) {
  const auto& fields = r.type()->fields;
  Opts inner = o | Opts::skipTypes;
  std::size_t opened = layout_.openGroup();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The label is copied first so that a value rendered as one text lies right after it and
    // the item joins them without another copy.
    Part label = layout_.node({Layout::text(fields[i].name), Layout::text(": ")});
    Part v = value(inner, r.field(i));
    layout_.addItem(layout_.node({label, v}));
  }
  Part group = layout_.closeGroup(opened, WrapMode::block, ", ", ",");
  if (withType(o)) return layout_.node({typeNode(r), Layout::text("{"), group, Layout::text("}")});
  return layout_.node({Layout::text("{"), group, Layout::text("}")});
}

Part Renderer::unsafePointer(Opts o, const reflect::Value& r) {
  if (r.isNil()) return nil(o, false, r);
  if (has(o, Opts::allTypes)) return layout_.node({typeNode(r), Layout::text("(pointer)")});
  // The address is left out; only a nil one can be told apart.
  return Layout::text("pointer");
}

}  // namespace scrivel::detail
