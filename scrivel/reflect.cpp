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

Part hexPair(unsigned char b) { return Layout::text({kHexPairs.data() + 2 * b, 2}); }

bool isTracked(Kind kind) {
  return kind == Kind::Map || kind == Kind::Pointer || kind == Kind::List;
}

}  // namespace

Part Renderer::value(Opts o, const reflect::Value& r) {
  if (!r.valid()) return Layout::text("nil");
  if (depth_ >= kMaxDepth) return Layout::text("...");
  if (!isTracked(r.kind()) || r.isNil()) {
    ++depth_;
    Part n = byKind(o, r);
    --depth_;
    return n;
  }
  Pending::Key key{r.identity(), r.kind() == Kind::Map};
  if (Pending::Ref* met = pending_.find(key)) {
    ++met->refCount;
    return layout_.node({Layout::text("r"), layout_.number(met->id)});
  }
  pending_.insert(key, idCounter_++);
  ++depth_;
  Part n = byKind(o, r);
  --depth_;
  Pending::Ref done = pending_.erase(key);
  if (done.refCount > 0) {
    n = layout_.prepend({Layout::text("r"), layout_.number(done.id), Layout::text("=")}, n);
  }
  return n;
}

Part Renderer::byKind(Opts o, const reflect::Value& r) {
  switch (r.kind()) {
    case Kind::Invalid:
      break;
    case Kind::Bool:
      return primitive(o, r, layout_.copy(r.getBool() ? "true" : "false"), "bool");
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
      return integer(o, r);
    case Kind::Float32:
    case Kind::Float64:
      return floating(o, r);
    case Kind::Complex64:
    case Kind::Complex128:
      return complex(o, r);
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
  }
  // A description without a kind renders like an absent value.
  return Layout::text("nil");
}

Part Renderer::primitive(Opts o, const reflect::Value& r, Part s, std::string_view suppressType) {
  if (!withType(o)) return s;
  Part tn = typeNode(r);
  bool suppressed =
      !has(o, Opts::allTypes) && !suppressType.empty() && tn.isText() && tn.view() == suppressType;
  if (suppressed) return s;
  return layout_.node({tn, Layout::text("("), s, Layout::text(")")});
}

Part Renderer::integer(Opts o, const reflect::Value& r) {
  if (reflect::isSignedInteger(r.kind())) return primitive(o, r, layout_.number(r.getInt()), "int");
  return primitive(o, r, layout_.number(r.getUint()), {});
}

Part Renderer::floating(Opts o, const reflect::Value& r) {
  char text[kFloatTextMax];
  std::size_t n = formatFloat(r.getFloat(), text);
  return primitive(o, r, layout_.copy({text, n}), {});
}

Part Renderer::complex(Opts o, const reflect::Value& r) {
  auto c = r.getComplex();
  char real[kFloatTextMax], imag[kFloatTextMax];
  std::string_view re(real, formatFloat(c.real(), real)), im(imag, formatFloat(c.imag(), imag));
  // The imaginary part always shows its sign.
  std::string_view sign = im[0] == '+' || im[0] == '-' ? "" : "+";
  return primitive(
      o, r,
      layout_.node({layout_.copy(re), Layout::text(sign), layout_.copy(im), Layout::text("i")}),
      {});
}

Part Renderer::nil(Opts o, bool groupUnnamedType, const reflect::Value& r) {
  if (!has(o, Opts::allTypes)) return Layout::text("nil");
  Part tn = typeNode(r);
  if (groupUnnamedType && r.type()->name.empty()) {
    return layout_.node({Layout::text("("), tn, Layout::text(")(nil)")});
  }
  return layout_.node({tn, Layout::text("(nil)")});
}

Part Renderer::items(Opts o, const reflect::Value& r) {
  // A nil list shows as such only with its type; otherwise it is an empty one.
  if (has(o, Opts::allTypes) && r.isNil()) return nil(o, false, r);
  std::size_t n = r.len();
  std::size_t opened = layout_.openGroup();
  Part group;
  if (r.type()->elem->kind == Kind::Uint8) {
    const auto* bytes = static_cast<const unsigned char*>(r.type()->data(r.type(), r.address()));
    for (std::size_t i = 0; i < n; ++i) layout_.addItem(hexPair(bytes[i]));
    group = layout_.closeGroup(opened, WrapMode::line, " ", "");
  } else {
    for (std::size_t i = 0; i < n; ++i) layout_.addItem(item(o, r, i));
    group = layout_.closeGroup(opened, WrapMode::block, itemSep, itemSuffix);
  }
  return itemsNode(o, r, group);
}

Part Renderer::itemsNode(Opts o, const reflect::Value& r, Part group) {
  Part head;
  if (withType(o)) {
    head = typeNode(r);
  } else if (r.kind() == Kind::Array) {
    head = layout_.node(
        {Layout::text("["), layout_.number(std::uint64_t{r.len()}), Layout::text("]")});
  } else {
    head = Layout::text("[]");
  }
  return layout_.node({head, Layout::text("{"), group, Layout::text("}")});
}

Part Renderer::item(Opts o, const reflect::Value& r, std::size_t i) {
  return value(o | Opts::skipTypes, r.index(i));
}

bool Renderer::streamsItems(const reflect::Value& r) const {
  if (!r.valid() || depth_ >= kMaxDepth) return false;
  if (r.kind() != Kind::Array && (r.kind() != Kind::List || r.isNil())) return false;
  return r.type()->elem->kind != Kind::Uint8;
}

Renderer::OpenItems Renderer::openItems(const reflect::Value& r) {
  OpenItems open{{r.identity(), false}, r.kind() == Kind::List, 0, 0};
  if (open.tracked) {
    open.id = idCounter_++;
    pending_.insert(open.key, open.id);
  }
  open.firstItemID = idCounter_;
  ++depth_;
  return open;
}

Part Renderer::closeItems(Opts o, const reflect::Value& r, const OpenItems& open, Part group) {
  --depth_;
  Part n = itemsNode(o, r, group);
  if (open.tracked && pending_.erase(open.key).refCount > 0) {
    n = layout_.prepend({Layout::text("r"), layout_.number(open.id), Layout::text("=")}, n);
  }
  return n;
}

void Renderer::reopenItems(const OpenItems& open) {
  if (open.tracked) pending_.insert(open.key, open.id);
  idCounter_ = open.firstItemID;
  ++depth_;
}

void Renderer::endItems(const OpenItems& open) {
  --depth_;
  if (open.tracked) (void)pending_.erase(open.key);
}

Part Renderer::hidden(Opts o, std::string_view text, const reflect::Value& r) {
  if (r.isNil()) return nil(o, true, r);
  if (withType(o)) return typeNode(r);
  return Layout::text(text);
}

Part Renderer::enclosed(Part tn, Part inner) {
  std::size_t opened = layout_.openGroup();
  layout_.addItem(inner);
  Part group = layout_.closeGroup(opened, WrapMode::block, "", "");
  return layout_.node({tn, Layout::text("("), group, Layout::text(")")});
}

Part Renderer::interface(Opts o, const reflect::Value& r) {
  reflect::Value held = r.elem();
  if (!held.valid()) return nil(o, false, r);
  Part e = value(without(o, Opts::skipTypes), held);
  if (!withType(o)) return e;
  return enclosed(typeNode(r), e);
}

Part Renderer::map(Opts o, const reflect::Value& r) {
  struct Entry {
    Part key;
    std::size_t textBegin, textSize;  // sort text in `texts`
    std::size_t index;
  };
  if (has(o, Opts::allTypes) && r.isNil()) return nil(o, false, r);
  auto entries = r.entries();
  Opts inner = o | Opts::skipTypes;
  std::vector<Entry> order;
  order.reserve(entries.size());
  Writer texts;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Part kn = value(inner, entries[i].first);
    // The sort text needs only its characters: its nodes are dropped once it is printed.
    auto mark = layout_.mark();
    std::size_t begin = texts.written();
    fprint(layout_, texts, 0, value(inner | Opts::pointerValues, entries[i].first));
    layout_.rollback(mark);
    order.push_back({kn, begin, texts.written() - begin, i});
  }
  if (!has(o, Opts::randomMaps)) {
    std::string_view all = texts.text();
    std::stable_sort(order.begin(), order.end(), [all](const Entry& a, const Entry& b) {
      return all.substr(a.textBegin, a.textSize) < all.substr(b.textBegin, b.textSize);
    });
  }
  std::size_t opened = layout_.openGroup();
  for (const Entry& e : order) {
    Part vn = value(inner, entries[e.index].second);
    layout_.addItem(layout_.node({e.key, Layout::text(": "), vn}));
  }
  Part group = layout_.closeGroup(opened, WrapMode::block, ", ", ",");
  Part head = withType(o) ? typeNode(r) : Layout::text("map");
  return layout_.node({head, Layout::text("{"), group, Layout::text("}")});
}

Part Renderer::pointer(Opts o, const reflect::Value& r) {
  if (r.isNil()) return nil(o, true, r);
  Part e = value(o, r.elem());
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
  return Layout::text("pointer");
}

}  // namespace scrivel::detail
