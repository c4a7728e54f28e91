// Values rendered straight to their one-line text, without a layout tree: what `fprint` prints
// for the node of the value when that node is not broken, with the same reference ids.
#include <algorithm>
#include <charconv>
#include <vector>

#include "scrivel/format.hpp"
#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/quote.hpp"
#include "scrivel/internal/reflect.hpp"

namespace scrivel::detail {
namespace {

using reflect::Kind;
using reflect::Value;

void appendNumber(std::string& out, auto v) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  out.append(buffer, end);
}

// The fewest bytes that `n` items of a group with separator `sep` take on one line.
std::size_t leastItemsWidth(std::size_t n, std::size_t least, std::size_t sep) {
  return n == 0 ? 0 : n * least + (n - 1) * sep;
}

}  // namespace

bool Renderer::flat(Opts o, const Value& r, std::string& out, std::size_t cap) {
  const std::size_t start = out.size();
  const std::int64_t ids = idCounter_;
  std::string* const outerOut = flatOut_;
  const std::size_t outerLimit = flatLimit_;
  flatOut_ = &out;
  flatLimit_ = cap > SIZE_MAX - start ? SIZE_MAX : start + cap;
  const bool fits = flatValue(o, r) && out.size() <= flatLimit_;
  flatOut_ = outerOut;
  flatLimit_ = outerLimit;
  if (!fits) {
    out.resize(start);
    idCounter_ = ids;
  }
  return fits;
}

bool Renderer::flatRoom(std::size_t needed) const {
  return flatOut_->size() <= flatLimit_ && needed <= flatLimit_ - flatOut_->size();
}

bool Renderer::flatValue(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  if (!r.valid()) {
    out += "nil";
    return flatRoom(0);
  }
  if (depth_ >= kMaxDepth) {
    out += "...";
    return flatRoom(0);
  }
  if (!isTracked(r.kind()) || r.isNil()) {
    ++depth_;
    bool fits = flatByKind(o, r);
    --depth_;
    return fits;
  }
  Pending::Key key{r.identity(), r.kind() == Kind::Map};
  if (Pending::Ref* met = pending_.find(key)) {
    ++met->refCount;
    out += 'r';
    appendNumber(out, met->id);
    return flatRoom(0);
  }
  const std::size_t start = out.size();
  pending_.insert(key, idCounter_++);
  ++depth_;
  bool fits = flatByKind(o, r);
  --depth_;
  Pending::Ref done = pending_.erase(key);
  if (fits && done.refCount > 0) {
    std::string marker = "r";
    appendNumber(marker, done.id);
    marker += '=';
    out.insert(start, marker);
    fits = flatRoom(0);
  }
  return fits;
}

bool Renderer::flatByKind(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  switch (r.kind()) {
    case Kind::Array:
    case Kind::List:
      return flatItems(o, r);
    case Kind::Channel:
      flatHidden(o, "chan", r);
      break;
    case Kind::Function:
      flatHidden(o, "func()", r);
      break;
    case Kind::Interface:
      return flatInterface(o, r);
    case Kind::Map:
      return flatMap(o, r);
    case Kind::Pointer:
      return flatPointer(o, r);
    case Kind::String:
      flatString(o, r);
      break;
    case Kind::UnsafePointer:
      if (r.isNil()) {
        flatNil(o, false, r);
      } else if (has(o, Opts::allTypes)) {
        out += typeText(r.type());
        out += "(pointer)";
      } else {
        out += "pointer";
      }
      break;
    case Kind::Record:
      return flatRecord(o, r);
    default:
      appendPrimitive(out, o, r);
      break;
  }
  return flatRoom(0);
}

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
        suppressType = "int";
      } else {
        n = static_cast<std::size_t>(std::to_chars(text, text + 24, r.getUint()).ptr - text);
      }
      break;
    case Kind::Float32:
    case Kind::Float64:
      n = formatFloat(r.getFloat(), text);
      break;
    case Kind::Complex64:
    case Kind::Complex128: {
      auto c = r.getComplex();
      n = formatFloat(c.real(), text);
      char* imag = text + n;
      std::size_t m = formatFloat(c.imag(), imag + 1);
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
  std::string_view s(text, n);
  if (!withType(o)) {
    out += s;
    return;
  }
  const std::string& tn = typeText(r.type());
  if (!has(o, Opts::allTypes) && !suppressType.empty() && tn == suppressType) {
    out += s;
    return;
  }
  out += tn;
  out += '(';
  out += s;
  out += ')';
}

void Renderer::flatNil(Opts o, bool groupUnnamedType, const Value& r) {
  std::string& out = *flatOut_;
  if (!has(o, Opts::allTypes)) {
    out += "nil";
  } else if (groupUnnamedType && r.type()->name.empty()) {
    out += '(';
    out += typeText(r.type());
    out += ")(nil)";
  } else {
    out += typeText(r.type());
    out += "(nil)";
  }
}

void Renderer::flatHidden(Opts o, std::string_view text, const Value& r) {
  if (r.isNil()) return flatNil(o, true, r);
  *flatOut_ += withType(o) ? std::string_view(typeText(r.type())) : text;
}

bool Renderer::flatItems(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  if (has(o, Opts::allTypes) && r.isNil()) {
    flatNil(o, false, r);
    return flatRoom(0);
  }
  if (withType(o)) {
    out += typeText(r.type());
  } else if (r.kind() == Kind::Array) {
    out += '[';
    appendNumber(out, std::uint64_t{r.len()});
    out += ']';
  } else {
    out += "[]";
  }
  out += '{';
  const std::size_t n = r.len();
  const reflect::Type* elem = r.type()->elem;
  if (elem->kind == Kind::Uint8) {
    if (!flatRoom(leastItemsWidth(n, 2, 1) + 1)) return false;
    const auto* bytes = static_cast<const unsigned char*>(r.type()->data(r.type(), r.address()));
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += ' ';
      out += hexPair(bytes[i]);
    }
  } else {
    if (!flatRoom(leastItemsWidth(n, 1, itemSep.size()) + 1)) return false;
    const Opts inner = o | Opts::skipTypes;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += itemSep;
      if (!flatValue(inner, r.index(i))) return false;
    }
  }
  out += '}';
  return flatRoom(0);
}

bool Renderer::flatInterface(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  Value held = r.elem();
  if (!held.valid()) {
    flatNil(o, false, r);
    return flatRoom(0);
  }
  const bool typed = withType(o);
  if (typed) {
    out += typeText(r.type());
    out += '(';
  }
  if (!flatValue(without(o, Opts::skipTypes), held)) return false;
  if (typed) out += ')';
  return flatRoom(0);
}

bool Renderer::flatMap(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  if (has(o, Opts::allTypes) && r.isNil()) {
    flatNil(o, false, r);
    return flatRoom(0);
  }
  if (withType(o)) {
    out += typeText(r.type());
  } else {
    out += "map";
  }
  out += '{';
  // Every entry takes a key, ": " and a value of at least one byte each.
  const std::size_t n = r.len();
  if (!flatRoom(leastItemsWidth(n, 4, 2) + 1)) return false;
  struct Entry {
    const void* key;
    const void* value;
    std::size_t keyBegin, keyEnd;    // display text in `keys`
    std::size_t sortBegin, sortEnd;  // sort text in `sorts`
  };
  std::vector<Entry> entries;
  entries.reserve(n);
  const reflect::Type* t = r.type();
  t->forEach(t, r.address(), &entries, [](void* c, const void* k, const void* v) {
    static_cast<std::vector<Entry>*>(c)->push_back({k, v, 0, 0, 0, 0});
  });
  const Opts inner = o | Opts::skipTypes;
  std::string keys, sorts;
  const std::size_t head = out.size();
  for (Entry& e : entries) {
    Value key = Value::ref(t->key, const_cast<void*>(e.key));
    // Rendered where the text goes, then moved aside, so that the room left counts every key.
    if (!flatValue(inner, key)) return false;
    e.keyBegin = keys.size();
    keys.append(out, head, std::string::npos);
    e.keyEnd = keys.size();
    out.resize(head);
    if (!flatRoom(keys.size())) return false;
    // The sort text is not printed, so it has no room to keep to.
    const std::size_t limit = flatLimit_;
    flatLimit_ = SIZE_MAX;
    flatValue(inner | Opts::pointerValues, key);
    flatLimit_ = limit;
    e.sortBegin = sorts.size();
    sorts.append(out, head, std::string::npos);
    e.sortEnd = sorts.size();
    out.resize(head);
  }
  if (!has(o, Opts::randomMaps)) {
    std::stable_sort(entries.begin(), entries.end(), [&sorts](const Entry& a, const Entry& b) {
      return std::string_view(sorts).substr(a.sortBegin, a.sortEnd - a.sortBegin) <
             std::string_view(sorts).substr(b.sortBegin, b.sortEnd - b.sortBegin);
    });
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ", ";
    out.append(keys, entries[i].keyBegin, entries[i].keyEnd - entries[i].keyBegin);
    out += ": ";
    if (!flatValue(inner, Value::ref(t->elem, const_cast<void*>(entries[i].value)))) return false;
  }
  out += '}';
  return flatRoom(0);
}

bool Renderer::flatPointer(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  if (r.isNil()) {
    flatNil(o, true, r);
    return flatRoom(0);
  }
  if (withType(o)) out += '*';
  if (!flatValue(o, r.elem())) return false;
  if (has(o, Opts::pointerValues)) {
    out += '_';
    appendNumber(out, std::uint64_t{r.identity()});
  }
  return flatRoom(0);
}

void Renderer::flatString(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  const bool typed = withType(o) && (has(o, Opts::allTypes) || typeText(r.type()) != "string");
  if (typed) {
    out += typeText(r.type());
    out += '(';
  }
  appendQuoted(out, r.getString());
  if (typed) out += ')';
}

bool Renderer::flatRecord(Opts o, const Value& r) {
  std::string& out = *flatOut_;
  if (withType(o)) out += typeText(r.type());
  out += '{';
  const auto& fields = r.type()->fields;
  const Opts inner = o | Opts::skipTypes;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ", ";
    out += fields[i].name;
    out += ": ";
    if (!flatValue(inner, r.field(i))) return false;
  }
  out += '}';
  return flatRoom(0);
}

bool Renderer::flatItem(Opts o, const Value& r, const OpenItems& open, std::size_t i,
                        std::string& out, std::size_t cap) {
  const Opts inner = o | Opts::skipTypes;
  if (r.kind() != Kind::Map) return flat(inner, r.index(i), out, cap);
  const MapOrder& m = open.map;
  const std::size_t at = m.order[i], start = out.size();
  const reflect::Type* t = r.type();
  const Value key = Value::ref(t->key, const_cast<void*>(m.keys[at]));
  bool fits;
  if (m.keyIDs.empty()) {
    fits = flat(inner, key, out, cap);
  } else {
    const std::int64_t next = swapIDs(m.keyIDs[at]);
    fits = flat(inner, key, out, cap);
    swapIDs(next);
  }
  if (fits) {
    out += ": ";
    const std::size_t used = out.size() - start;
    fits = used <= cap &&
           flat(inner, Value::ref(t->elem, const_cast<void*>(m.values[at])), out, cap - used);
  }
  if (!fits) out.resize(start);
  return fits;
}

const std::string& Renderer::typeText(const reflect::Type* t) {
  auto [at, added] = typeTexts_.try_emplace(t);
  if (added) {
    const auto mark = layout_.mark();
    at->second = nodeString(layout_, reflectType(layout_, t));
    layout_.rollback(mark);
  }
  return at->second;
}

}  // namespace scrivel::detail
