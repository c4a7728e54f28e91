// Values rendered straight to their one-line text, without a layout tree: what `fprint` prints
// for the node of the value when that node is not broken, with the same reference ids, and on
// request that node's measure, part by part as the tree renderer lays the node out.
#include <algorithm>
#include <charconv>
#include <vector>

#include "scrivel/format.hpp"
#include "scrivel/internal/quote.hpp"
#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {
namespace {

using reflect::Kind;
using reflect::Value;

// The 24 bytes hold any 64-bit integer, whose longest text is 20 characters with its sign, so the
// error code of to_chars goes unread. A wider integer or a floating-point argument would need more
// room and that check.
void appendNumber(std::string& out, auto v) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  out.append(buffer, end);
}

Width width(std::size_t n) { return static_cast<Width>(n); }

// The fewest bytes that `n` items of a group with separator `sep` take on one line.
std::size_t leastItemsWidth(std::size_t n, std::size_t least, std::size_t sep) {
  // Zero is a case of its own because n - 1 would wrap around for an unsigned n. Three items of 2
  // bytes with a separator of 1 take 3 * 2 + 2 * 1 = 8.
  return n == 0 ? 0 : n * least + (n - 1) * sep;
}

// The measure of a string atom: its quoted form on one line, its raw form's lines broken.
Measured stringMeasure(std::string_view s, std::size_t quoted) {
  Measured m = Measured::text(width(quoted));
  if (!hasRawForm(s)) return m;
  // The raw form is the string between backquotes.
  const std::size_t firstEnd = s.find('\n'), lastStart = s.rfind('\n') + 1;
  Width widest = 0;
  // Only the lines between the first and the last are walked, and start < lastStart guarantees
  // that another newline is found. For the three lines a, bcd and e, firstEnd is 1 and lastStart
  // is 6, widest becomes 3, and the outer lines count one backquote each, which gives {2, 3, 2}.
  for (std::size_t start = firstEnd + 1; start < lastStart;) {
    std::size_t end = s.find('\n', start);
    widest = std::max(widest, width(end - start));
    start = end + 1;
  }
  const Width first = width(firstEnd) + 1, last = width(s.size() - lastStart) + 1;
  m.wrapLen = m.fullWrap = {first, std::max({widest, first, last}), last};
  return m;
}

// `inner` as the one item of a block group without separator or suffix between `tn(` and `)`.
Measured enclosedMeasure(const Measured& tn, const Measured& inner, Width t) {
  ItemsMeasure items;
  addItem(items, t, "", "", 0, inner);
  NodeMeasure m;
  m.part(tn);
  m.text(1);
  m.group(items.len, items.unbroken, items.broken);
  m.text(1);
  return m.done();
}

}  // namespace

bool Renderer::flat(Opts o, const Value& r, std::string& out, std::size_t cap) {
  return flatStart(o, r, out, cap, nullptr);
}

// The tab width goes into a member because addItem calls and typeMeasure need it deep in the
// recursion. It means something only while a measure is asked for, so the helpers must not call
// typeMeasure when `m` is null. The outer width is put back whether or not the text fits.
bool Renderer::flat(Opts o, const Value& r, std::string& out, std::size_t cap, Width t,
                    Measured& m) {
  const Width outerTab = std::exchange(flatTab_, t);
  const bool fits = flatStart(o, r, out, cap, &m);
  flatTab_ = outerTab;
  return fits;
}

// The one place that undoes a failed attempt. The helpers below return false as soon as they run
// out of room and leave half-written text behind; here the output is cut back to its old length
// and the id counter reset, so that a later rendering of the same value hands out the same ids.
bool Renderer::flatStart(Opts o, const Value& r, std::string& out, std::size_t cap, Measured* m) {
  const std::size_t start = out.size();
  const std::int64_t ids = idCounter_;
  std::string* const outerOut = std::exchange(flatOut_, &out);
  // The limit is a total size of `out`, not a count of new bytes: 10 bytes already there and a cap
  // of 20 give 30. A cap such as SIZE_MAX would overflow the sum and is clamped instead.
  const std::size_t outerLimit =
      std::exchange(flatLimit_, cap > SIZE_MAX - start ? SIZE_MAX : start + cap);
  const bool fits = flatValue(o, r, m) && out.size() <= flatLimit_;
  flatOut_ = outerOut;
  flatLimit_ = outerLimit;
  if (!fits) {
    out.resize(start);
    idCounter_ = ids;
  }
  return fits;
}

// The size is compared first because the subtraction is unsigned and would wrap once the text has
// passed the limit. Text may overrun the limit for a moment, since writers append first and then
// ask with flatRoom(0).
bool Renderer::flatRoom(std::size_t needed) const {
  return flatOut_->size() <= flatLimit_ && needed <= flatLimit_ - flatOut_->size();
}

// Every nested value comes through here, which is where depth is counted and cycles are caught. On
// false, the text, the id counter and `*m` are unfinished and must not be used.
bool Renderer::flatValue(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  const std::size_t start = out.size();
  if (!r.valid() || depth_ >= kMaxDepth) {
    out += r.valid() ? "..." : "nil";
    // Both "..." and "nil" are three characters wide, so one measure serves either.
    if (m) *m = Measured::text(3);
    return flatRoom(0);
  }
  if (!isTracked(r.kind()) || r.isNil()) {
    ++depth_;
    bool fits = flatByKind(o, r, m);
    --depth_;
    return fits;
  }
  // The map flag is part of the key, so a map and another tracked value with the same identity are
  // not taken for each other.
  Pending::Key key{r.identity(), r.kind() == Kind::Map};
  // An entry exists only while its value is still being rendered, so a hit means that the value
  // contains itself. It is shown as its id, such as r1, which ends the recursion, and the count
  // tells the outer call that it needs a marker.
  if (Pending::Ref* met = pending_.find(key)) {
    ++met->refCount;
    out += 'r';
    appendNumber(out, met->id);
    if (m) *m = Measured::text(width(out.size() - start));
    return flatRoom(0);
  }
  // The id is taken before the contents are rendered, so an outer value has a lower id than the
  // values inside it.
  pending_.insert(key, idCounter_++);
  ++depth_;
  bool fits = flatByKind(o, r, m);
  --depth_;
  // Erased on failure too, or a later attempt would take the value for one that encloses itself. A
  // value that appears twice side by side is therefore written out twice, not referred to.
  Pending::Ref done = pending_.erase(key);
  if (fits && done.refCount > 0) {
    // The marker would change the node's measure in ways that only its tree shows.
    if (m) return false;
    std::string marker = "r";
    appendNumber(marker, done.id);
    marker += '=';
    // Whether a marker is needed is known only after the contents are done, so it is inserted in
    // front of them: a value with id 1 that holds itself starts with r1= and shows r1 inside. The
    // insertion can pass the limit, hence another check.
    out.insert(start, marker);
    fits = flatRoom(0);
  }
  return fits;
}

// Composite kinds fill in `*m` themselves and return. Kinds that are one unbreakable piece of text
// break out of the switch, and their measure is the number of bytes written since `start`.
bool Renderer::flatByKind(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  const std::size_t start = out.size();
  switch (r.kind()) {
    case Kind::Array:
    case Kind::List:
      return flatItems(o, r, m);
    case Kind::Channel:
      flatHidden(o, "chan", r, m);
      return flatRoom(0);
    case Kind::Function:
      flatHidden(o, "func()", r, m);
      return flatRoom(0);
    case Kind::Interface:
      return flatInterface(o, r, m);
    case Kind::Map:
      return flatMap(o, r, m);
    case Kind::Pointer:
      return flatPointer(o, r, m);
    case Kind::String:
      flatString(o, r, m);
      return flatRoom(0);
    case Kind::UnsafePointer:
      if (r.isNil()) {
        flatNil(o, false, r, m);
        return flatRoom(0);
      }
      if (has(o, Opts::allTypes)) {
        out += typeForm(r.type()).text;
        out += "(pointer)";
        if (m) {
          NodeMeasure node;
          node.part(typeMeasure(r.type()));
          node.text(9);
          *m = node.done();
        }
        return flatRoom(0);
      }
      out += "pointer";
      break;
    case Kind::Record:
      return flatRecord(o, r, m);
    default:
      appendPrimitive(out, o, r);
      break;
  }
  if (m) *m = Measured::text(width(out.size() - start));
  return flatRoom(0);
}

namespace {

const reflect::Enumerator* enumeratorOf(const Value& r) {
  const auto& names = r.type()->enumerators;
  if (names.empty()) return nullptr;
  // Enumerator values are compared as signed 64-bit integers, so an unsigned value above the
  // signed maximum is compared as the negative number with the same bits. If several names share a
  // value, the first one listed wins.
  const std::int64_t v =
      reflect::isSignedInteger(r.kind()) ? r.getInt() : static_cast<std::int64_t>(r.getUint());
  for (const reflect::Enumerator& e : names) {
    if (e.value == v) return &e;
  }
  return nullptr;
}

}  // namespace

void Renderer::appendPrimitive(std::string& out, Opts o, const Value& r) {
  // The text of the value, and the type name that a typed rendering leaves out.
  char text[2 * kFloatTextMax + 2];
  std::size_t n = 0;
  std::string_view suppressType;
  switch (r.kind()) {
    case Kind::Bool:
      n = r.getBool() ? 4 : 5;
      std::copy_n(r.getBool() ? "true" : "false", n, text);
      suppressType = "bool";
      break;
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Uint:
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
    case Kind::Uint64:
    case Kind::Uintptr:
      if (reflect::isSignedInteger(r.kind())) {
        n = static_cast<std::size_t>(std::to_chars(text, text + 24, r.getInt()).ptr - text);
        // The name is "int" for all signed widths, but appendTyped drops the type only if its text
        // is exactly that, so other signed types still show theirs. Unsigned and floating-point
        // values leave the name empty and always show their type in a typed rendering.
        suppressType = "int";
      } else {
        n = static_cast<std::size_t>(std::to_chars(text, text + 24, r.getUint()).ptr - text);
      }
      // A value of an enumeration that has a name for it shows the name, alone or typed.
      if (const reflect::Enumerator* e = enumeratorOf(r)) {
        return appendTyped(out, o, r, e->name, {});
      }
      break;
    case Kind::Float32:
    case Kind::Float64:
      n = formatFloat(*r.type()->floats, r.getFloat(), text);
      break;
    case Kind::Complex64:
    case Kind::Complex128: {
      auto c = r.getComplex();
      n = formatFloat(*r.type()->floats, c.real(), text);
      char* imag = text + n;
      // The imaginary part is written one byte late to leave a place for its sign. For 1+2i the
      // gap gets '+'; for 1-2i the text brings its own sign and is moved down over the gap. The
      // buffer fits the worst case: two float texts, the gap and the final 'i'.
      std::size_t m = formatFloat(*r.type()->floats, c.imag(), imag + 1);
      // The imaginary part always shows its sign.
      if (imag[1] == '+' || imag[1] == '-') {
        std::copy_n(imag + 1, m, imag);
      } else {
        imag[0] = '+';
        ++m;
      }
      n += m;
      text[n++] = 'i';
      break;
    }
    default:
      // A description without a kind renders like an absent value.
      out += "nil";
      return;
  }
  appendTyped(out, o, r, std::string_view(text, n), suppressType);
}

void Renderer::appendTyped(std::string& out, Opts o, const Value& r, std::string_view s,
                           std::string_view suppressType) {
  if (!withType(o)) {
    out += s;
    return;
  }
  const std::string& tn = typeForm(r.type()).text;
  // An empty `suppressType` means that the type may never be dropped, as for enumerator names. The
  // allTypes option overrides the suppression.
  if (!has(o, Opts::allTypes) && !suppressType.empty() && tn == suppressType) {
    out += s;
    return;
  }
  out += tn;
  out += '(';
  out += s;
  out += ')';
}

// With allTypes the text is T(nil), or (T)(nil) for an unnamed type when the caller asks for
// grouping. The widths 5 and 6 in the measure are those of "(nil)" and ")(nil)" and must change
// together with the text.
void Renderer::flatNil(Opts o, bool groupUnnamedType, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  if (!has(o, Opts::allTypes)) {
    out += "nil";
    if (m) *m = Measured::text(3);
    return;
  }
  const bool grouped = groupUnnamedType && r.type()->name.empty();
  if (grouped) out += '(';
  out += typeForm(r.type()).text;
  out += grouped ? ")(nil)" : "(nil)";
  if (m) {
    NodeMeasure node;
    if (grouped) node.text(1);
    node.part(typeMeasure(r.type()));
    node.text(grouped ? 6 : 5);
    *m = node.done();
  }
}

// The contents of the value are never shown: a typed rendering prints the type alone, an untyped
// one the fixed `text`.
void Renderer::flatHidden(Opts o, std::string_view text, const Value& r, Measured* m) {
  if (r.isNil()) return flatNil(o, true, r, m);
  if (!withType(o)) {
    *flatOut_ += text;
    if (m) *m = Measured::text(width(text.size()));
    return;
  }
  *flatOut_ += typeForm(r.type()).text;
  if (m) *m = typeMeasure(r.type());
}

bool Renderer::flatItems(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  if (r.isNil()) {
    flatNil(o, true, r, m);
    return flatRoom(0);
  }
  NodeMeasure node;
  const std::size_t head = out.size();
  if (withType(o)) {
    out += typeForm(r.type()).text;
    if (m) node.part(typeMeasure(r.type()));
  } else {
    if (r.kind() == Kind::Array) {
      out += '[';
      appendNumber(out, std::uint64_t{r.len()});
      out += ']';
    } else {
      out += "[]";
    }
    node.text(width(out.size() - head));
  }
  out += '{';
  node.text(1);
  const std::size_t n = r.len();
  const reflect::Type* elem = r.type()->elem;
  if (isByte(elem)) {
    const std::size_t len = leastItemsWidth(n, 2, 1);
    // The width of a byte list is known exactly beforehand, so one that is too long is refused
    // before a byte is read; the extra 1 is the closing brace.
    if (!flatRoom(len + 1)) return false;
    const auto* bytes = static_cast<const unsigned char*>(r.type()->data(r.type(), r.address()));
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += ' ';
      out += hexPair(bytes[i]);
    }
    if (n > 0) node.group(width(len), width(len), 2);
  } else {
    // Each item takes at least one byte, so a huge list fails here without a visit to its items.
    // Passing is no promise that it fits, and each item checks again.
    if (!flatRoom(leastItemsWidth(n, 1, itemSep.size()) + 1)) return false;
    // The type in front of the braces already tells the element type, so items leave theirs out.
    const Opts inner = o | Opts::skipTypes;
    ItemsMeasure items;
    Measured item;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += itemSep;
      if (!flatValue(inner, r.index(i), m ? &item : nullptr)) return false;
      if (m) addItem(items, flatTab_, itemSep, itemSuffix, i, item);
    }
    if (n > 0) node.group(items.len, items.unbroken, items.broken);
  }
  out += '}';
  node.text(1);
  if (m) *m = node.done();
  return flatRoom(0);
}

bool Renderer::flatInterface(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  Value held = r.elem();
  if (!held.valid()) {
    flatNil(o, false, r, m);
    return flatRoom(0);
  }
  const bool typed = withType(o);
  if (typed) {
    out += typeForm(r.type()).text;
    out += '(';
  }
  // Types are switched on again for the held value, even inside a list that skips them, because
  // the interface type does not tell what it holds.
  if (!flatValue(without(o, Opts::skipTypes), held, m)) return false;
  if (typed) {
    out += ')';
    if (m) *m = enclosedMeasure(typeMeasure(r.type()), *m, flatTab_);
  }
  return flatRoom(0);
}

bool Renderer::flatMap(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  if (r.isNil()) {
    flatNil(o, true, r, m);
    return flatRoom(0);
  }
  // Every entry takes a key, ": " and a value of at least one byte each.
  const std::size_t n = r.len();
  if (!flatRoom(leastItemsWidth(n, 4, 2) + 2)) return false;
  // The shown keys are rendered where the text goes, to count against the room, and moved
  // aside until they are printed in order.
  struct Shown final : KeySink {
    Renderer& renderer;
    Opts inner;
    bool measure;
    std::string texts;
    std::vector<std::size_t> ends;
    std::vector<Measured> measures;
    Shown(Renderer& r, Opts o, bool m) : renderer(r), inner(o), measure(m) {}
    // Called by orderMap for each key that it shows. The text is written to the real output only
    // so that limit checks and reference markers work as usual, then moved to `texts`, where
    // ends[i] marks the end of key i.
    bool key(std::size_t, const Value& key) override {
      std::string& out = *renderer.flatOut_;
      const std::size_t at = out.size();
      Measured m;
      if (!renderer.flatValue(inner, key, measure ? &m : nullptr)) return false;
      texts.append(out, at);
      ends.push_back(texts.size());
      if (measure) measures.push_back(m);
      out.resize(at);
      // The keys set aside no longer count in the output, so their total is checked against the
      // room here.
      return renderer.flatRoom(texts.size());
    }
  } shown(*this, o | Opts::skipTypes, m != nullptr);
  MapOrder order;
  // All keys are rendered before the first value, so ids that are handed out within keys come
  // before those within values.
  if (!orderMap(o, r, order, shown)) return false;
  NodeMeasure node;
  if (withType(o)) {
    out += typeForm(r.type()).text;
    if (m) node.part(typeMeasure(r.type()));
  } else {
    out += "map";
    node.text(3);
  }
  out += '{';
  node.text(1);
  const reflect::Type* t = r.type();
  ItemsMeasure items;
  Measured value;
  for (std::size_t i = 0; i < order.order.size(); ++i) {
    // `at` is the key's position in the order in which the sink received it, and it indexes ends,
    // measures and order.values alike. With ends {3, 7}, key 1 is the 4 bytes from offset 3.
    const std::uint32_t at = order.order[i];
    if (i > 0) out += itemSep;
    const std::size_t begin = at > 0 ? shown.ends[at - 1] : 0;
    out.append(shown.texts, begin, shown.ends[at] - begin);
    out += ": ";
    const Value v = Value::ref(t->elem, const_cast<void*>(order.values[at]));
    if (!flatValue(shown.inner, v, m ? &value : nullptr)) return false;
    if (m) {
      NodeMeasure entry;
      entry.part(shown.measures[at]);
      entry.text(2);
      entry.part(value);
      addItem(items, flatTab_, itemSep, itemSuffix, i, entry.done());
    }
  }
  if (n > 0) node.group(items.len, items.unbroken, items.broken);
  out += '}';
  node.text(1);
  if (m) *m = node.done();
  return flatRoom(0);
}

bool Renderer::flatPointer(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  if (r.isNil()) {
    flatNil(o, true, r, m);
    return flatRoom(0);
  }
  const bool typed = withType(o);
  if (typed) out += '*';
  if (!flatValue(o, r.elem(), m)) return false;
  if (has(o, Opts::pointerValues)) {
    const std::size_t at = out.size();
    out += '_';
    appendNumber(out, std::uint64_t{r.identity()});
    if (m) {
      NodeMeasure node;
      node.part(*m);
      node.text(width(out.size() - at));
      *m = node.done();
    }
  }
  // The star was written first but is measured last, since `*m` is known only after the pointee
  // and the address suffix; as parts of the node they still go in text order.
  if (typed && m) {
    NodeMeasure node;
    node.text(1);
    node.part(*m);
    *m = node.done();
  }
  return flatRoom(0);
}

void Renderer::flatString(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  const bool typed = withType(o) && (has(o, Opts::allTypes) || typeForm(r.type()).text != "string");
  if (typed) {
    out += typeForm(r.type()).text;
    out += '(';
  }
  const std::string& s = r.getString();
  const std::size_t at = out.size();
  appendQuoted(out, s);
  if (m) *m = stringMeasure(s, out.size() - at);
  if (typed) {
    out += ')';
    if (m) *m = enclosedMeasure(typeMeasure(r.type()), *m, flatTab_);
  }
}

bool Renderer::flatRecord(Opts o, const Value& r, Measured* m) {
  std::string& out = *flatOut_;
  NodeMeasure node;
  if (withType(o)) {
    out += typeForm(r.type()).text;
    if (m) node.part(typeMeasure(r.type()));
  }
  out += '{';
  node.text(1);
  const auto& fields = r.type()->fields;
  const std::vector<std::string>& labels = fieldLabels(r.type());
  const Opts inner = o | Opts::skipTypes;
  ItemsMeasure items;
  Measured value;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // From the second field on, the label starts with the separator, so the loop writes none
    // itself.
    out += labels[i];
    // The record outlives its rendering, so its fields are borrowed places.
    const reflect::Field& f = fields[i];
    const Value field = Value::ref(f.type, f.address(f, r.address()));
    if (!flatValue(inner, field, m ? &value : nullptr)) return false;
    if (m) {
      // The name and ": " only; the separator is left out because addItem is given it as an
      // argument.
      const Width label = width(f.name.size() + 2);
      // A value whose first lines are as wide as its line makes the item one line too.
      if (value.len == value.wrapLen.first && value.len == value.fullWrap.first) {
        addItem(items, flatTab_, itemSep, itemSuffix, i, Measured::text(label + value.len));
      } else {
        NodeMeasure item;
        item.text(label);
        item.part(value);
        addItem(items, flatTab_, itemSep, itemSuffix, i, item.done());
      }
    }
  }
  if (!fields.empty()) node.group(items.len, items.unbroken, items.broken);
  out += '}';
  node.text(1);
  if (m) *m = node.done();
  return flatRoom(0);
}

// Renders item `i` of a list or map, and accepts it only if it also stays unbroken under each pair
// of budgets in `unbroken`.
bool Renderer::Streamed::flat(std::size_t i, std::string& out, std::size_t cap, Width t,
                              Measured* m, std::span<const Budgets> unbroken) {
  Renderer& renderer = renderer_;
  const Value& r = v_;
  const Opts inner = inner_;
  const std::size_t start = out.size();
  const std::int64_t ids = renderer.idCounter_;
  Measured item, key, value;
  // The budget checks below need a measure even if the caller wants none, in which case a local
  // one is used. Without budgets or `m`, the cheaper unmeasured rendering is enough.
  Measured* const measure = m ? m : !unbroken.empty() ? &item : nullptr;
  auto one = [&](const Value& v, std::size_t room, Measured* into) {
    return into ? renderer.flat(inner, v, out, room, t, *into) : renderer.flat(inner, v, out, room);
  };
  bool fits;
  if (r.kind() != Kind::Map) {
    fits = one(r.index(i), cap, measure);
  } else {
    const reflect::MapCursor e = entry(i);
    const reflect::Type* type = r.type();
    const Value k = Value::ref(type->key, const_cast<void*>(e.key));
    if (!keysTakeIDs_) {
      fits = one(k, cap, measure ? &key : nullptr);
    } else {
      // The key is rendered with the counter at its own id, and the counter is put back even if
      // the key does not fit, so the ids within the value go on from where they were.
      const std::int64_t next = renderer.swapIDs(keyID(i));
      fits = one(k, cap, measure ? &key : nullptr);
      renderer.swapIDs(next);
    }
    if (fits) {
      out += ": ";
      const std::size_t used = out.size() - start;
      const Value v = Value::ref(type->elem, const_cast<void*>(e.value));
      // The value gets what the key and ": " have left: with a cap of 10 and a key of 4 bytes,
      // that is 4. Testing `used` first keeps the unsigned subtraction from wrapping.
      fits = used <= cap && one(v, cap - used, measure ? &value : nullptr);
    }
    if (fits && measure) {
      NodeMeasure node;
      node.part(key);
      node.text(2);
      node.part(value);
      *measure = node.done();
    }
  }
  // `fits` is tested first because the measure is not filled in after a failure.
  for (const Budgets& b : unbroken) fits = fits && !shouldBreak(*measure, b.c0, b.c1);
  // The nested calls undo only their own text, so a key that was already written, and the ids it
  // took, are taken back here.
  if (!fits) {
    out.resize(start);
    renderer.idCounter_ = ids;
  }
  return fits;
}

// Built once per type, with the last type remembered to spare the lookup for runs of equal
// records. Both lastLabels_ and flatRecord hold on to an element while nested records may add
// others, so the container must keep its elements in place.
const std::vector<std::string>& Renderer::fieldLabels(const reflect::Type* t) {
  if (lastLabels_.first == t) return *lastLabels_.second;
  auto [at, added] = fieldLabels_.try_emplace(t);
  if (added) {
    for (const reflect::Field& f : t->fields) {
      at->second.push_back((at->second.empty() ? "" : std::string(itemSep)) + f.name + ": ");
    }
  }
  lastLabels_ = {t, &at->second};
  return at->second;
}

Renderer::TypeForm& Renderer::typeForm(const reflect::Type* t) {
  auto [at, added] = typeForms_.try_emplace(t);
  if (added) {
    const auto mark = layout_.mark();
    // The text is copied into the cache before the rollback gives up the layout nodes it was made
    // from.
    at->second.text = nodeString(layout_, reflectType(layout_, t));
    layout_.rollback(mark);
  }
  return at->second;
}

const Measured& Renderer::typeMeasure(const reflect::Type* t) {
  TypeForm& form = typeForm(t);
  // The text of a type does not depend on the tab width but its measure does, so the measure is
  // taken again when the width differs from that of the last call.
  if (!form.measured || form.measuredTab != flatTab_) {
    const auto mark = layout_.mark();
    Part node = reflectType(layout_, t);
    nodeLen(layout_, flatTab_, node);
    form.measure = measured(layout_, node);
    form.measure.wrap = false;
    form.measuredTab = flatTab_;
    form.measured = true;
    layout_.rollback(mark);
  }
  return form.measure;
}

}  // namespace scrivel::detail
