#include "scrivel/internal/fprint.hpp"

#include "scrivel/internal/reflect.hpp"

#include <algorithm>
#include <cstdint>

namespace scrivel::detail {
namespace {

Width textLen(std::string_view s) { return static_cast<Width>(s.size()); }

Lines lines(const Extents& e) { return {e.first, e.max, e.last}; }

std::int32_t saturated(Width w) {
  return static_cast<std::int32_t>(std::clamp<Width>(w, INT32_MIN, INT32_MAX));
}

Extents stored(const Lines& l) { return {saturated(l.first), saturated(l.max), saturated(l.last)}; }

void strLen(Atom& a) {
  std::string_view raw = a.raw;
  Lines l = lines(a.rawLen);
  l.first = textLen(raw.substr(0, raw.find('\n')));
  for (std::size_t start = 0;;) {
    std::size_t end = raw.find('\n', start);
    Width piece = textLen(raw.substr(start, end - start));
    l.max = std::max(l.max, piece);
    if (end == std::string_view::npos) {
      l.last = piece;
      break;
    }
    start = end + 1;
  }
  a.rawLen = stored(l);
}

void measureParts(Layout& layout, Width t, const Node& n) {
  for (Part p : layout.partsOf(n)) {
    if (p.kind() != PartKind::Group) {
      nodeLen(layout, t, p);
    } else if (const Group& g = layout.groupOf(p); !g.streamed && !g.bytes) {
      for (Part item : layout.itemsOf(g)) nodeLen(layout, t, item);
    }
  }
}

// The measure of the items of a block group, whose items are measured already.
ItemsMeasure blockItems(Layout& layout, Width t, const Group& g) {
  if (g.streamed) return g.streamed->measure;
  ItemsMeasure m;
  for (std::size_t i = 0; i < g.count; ++i) addItem(m, layout, t, g, i, layout.itemsOf(g)[i]);
  return m;
}

bool isOpen(Layout& layout, Part p) { return p.kind() == PartKind::Node && layout.nodeOf(p).open; }

// Measures `n`, whose parts and items are measured already.
void measureNode(Layout& layout, Width t, Node& n) {
  NodeMeasure m;
  bool open = false;
  for (Part p : layout.partsOf(n)) {
    if (p.kind() != PartKind::Group) {
      m.part(measured(layout, p));
      open = open || isOpen(layout, p);
      continue;
    }
    const Group& g = layout.groupOf(p);
    if (g.count == 0) continue;
    if (g.mode == WrapMode::block) {
      ItemsMeasure items = blockItems(layout, t, g);
      m.group(items.len, items.unbroken, items.broken);
      open = open || (g.streamed && !g.streamed->whole);
      if (!g.streamed && !g.bytes) {
        for (Part item : layout.itemsOf(g)) open = open || isOpen(layout, item);
      }
      continue;
    }
    Width len = static_cast<Width>(g.count - 1) * textLen(g.sep()), A = 0;
    if (g.bytes) {
      len += 2 * static_cast<Width>(g.count);
      A = 2;
    } else {
      for (Part item : layout.itemsOf(g)) {
        Measured e = measured(layout, item);
        len += e.len;
        A = std::max(A, e.fullWrap.max);
        open = open || isOpen(layout, item);
      }
    }
    m.group(len, len, A);
  }
  Measured done = m.done();
  n.len = done.len;
  n.wrapLen = stored(done.wrapLen);
  n.fullWrap = stored(done.fullWrap);
  n.open = open;
}

// Whether a node whose measure `m` bounds its whole measure from below (an open node) breaks
// with the whole measure as well. Items still to come widen the node's line by at least what
// they add to any line of it broken (StreamedItems::whole), so a node that breaks through its
// broken lines being narrower keeps breaking, and so does one too wide for both budgets. Its
// first lines, which those items do not reach, stay shorter than the node, so its parent
// measured it as spanning lines as it will measure the whole node.
bool breaksHoweverWide(const Measured& m, Width c0, Width c1) {
  return m.len > c0 && m.len > c1 && m.wrapLen.max < m.len && m.wrapLen.first < m.len &&
         m.fullWrap.first < m.len;
}

// Calls `end(j)` for every line that ends before item j, then `end(count)` for the last line.
template <class End>
void forEachLineEnd(Layout& layout, Width t, Width cf0, const Group& g, End end) {
  Width sep = textLen(g.sep()), running = 0;
  auto items = layout.itemsOf(g);
  for (std::size_t j = 0; j < items.size(); ++j) {
    Width len = measured(layout, items[j]).len;
    if (running > 0 && cf0 - t < sep + running + len) {
      end(static_cast<std::uint32_t>(j));
      running = 0;
    }
    if (running > 0) running += sep;
    running += len;
  }
  end(g.count);
}

// Line-mode breaks depend only on `cf0`, `t` and the items' widths, so a group decided again
// after an overflow gets the same breaks; they are computed once.
void lineEnds(Layout& layout, Width t, Width cf0, Group& g) {
  if (g.endsCount > 0) return;
  std::size_t n = 0;
  forEachLineEnd(layout, t, cf0, g, [&](std::uint32_t) { ++n; });
  std::uint32_t* ends = layout.allocateLineEnds(g, n);
  forEachLineEnd(layout, t, cf0, g, [&](std::uint32_t e) { *ends++ = e; });
}

void wrapParts(Layout& layout, Width t, Width cf0, Width c0, Width c1, const Node& n) {
  auto parts = layout.partsOf(n);
  Width cc0 = c0, cc1 = c1;
  std::size_t afterGroup = 0;  // the part after the last group: where an overflow re-walks from
  bool trackBack = false;
  for (std::size_t i = 0; i < parts.size();) {
    Part p = parts[i];
    if (p.kind() == PartKind::Group) {
      Group& g = layout.groupOf(p);
      if (g.count > 0) {
        if (g.bytes) {
          // Lines as a run of two-digit items would fill them: each that fits adds three.
          g.bytesPerLine = static_cast<std::size_t>(std::max<Width>(1, (cf0 - t + 1) / 3));
        } else if (g.mode == WrapMode::line) {
          lineEnds(layout, t, cf0, g);
        } else if (g.streamed) {
          // Deciding again after an overflow decides the items again (StreamedItems::budgets).
          StreamedItems& s = *g.streamed;
          s.tab = t;
          s.cf0 = cf0;
          s.budgets.push_back({c0 - t, c1 - t});
        } else {
          for (Part item : layout.itemsOf(g)) wrapNode(layout, t, cf0, c0 - t, c1 - t, item);
        }
        cc0 = c0;
        cc1 = c1;
        trackBack = false;
        afterGroup = i + 1;
      }
      ++i;
      continue;
    }
    if (!p.isText()) wrapNode(layout, t, cf0, cc0, cc1, p);
    Measured m = measured(layout, p);
    Width cl = m.wrap ? m.wrapLen.first : m.len;
    if (cc1 - cl < 0 && !trackBack) {
      // Overflow of the hard limit: decide everything since the last group again with no room.
      cc0 = cc1 = 0;
      trackBack = true;
      i = afterGroup;
      continue;
    }
    cc0 -= cl;
    cc1 -= cl;
    if (cc1 < 0) {
      trackBack = true;
    } else if (m.wrap) {
      cc0 = c0 - m.wrapLen.last;
      cc1 = c1 - m.wrapLen.last;
    }
    ++i;
  }
}

}  // namespace

Measured measured(Layout& layout, Part p) {
  switch (p.kind()) {
    case PartKind::Atom: {
      const Atom& a = layout.atomOf(p);
      return {textLen(a.val), lines(a.rawLen), lines(a.rawLen), a.useRaw};
    }
    case PartKind::Node: {
      const Node& n = layout.nodeOf(p);
      return {n.len, lines(n.wrapLen), lines(n.fullWrap), n.wrap};
    }
    default:
      return Measured::text(textLen(p.view()));
  }
}

bool shouldBreak(const Measured& m, Width c0, Width c1) {
  if (m.len <= c0) return false;
  if (m.wrapLen.max >= m.len && m.fullWrap.max >= m.len) return false;
  return m.len > c1 || c0 - m.wrapLen.max < m.len - c0;
}

void nodeLen(Layout& layout, Width t, Part p) {
  if (p.kind() == PartKind::Atom) {
    strLen(layout.atomOf(p));
  } else if (p.kind() == PartKind::Node) {
    Node& n = layout.nodeOf(p);
    measureParts(layout, t, n);
    measureNode(layout, t, n);
  }
}

void wrapNode(Layout& layout, Width t, Width cf0, Width c0, Width c1, Part p) {
  if (p.isText()) return;
  const Measured m = measured(layout, p);
  if (isOpen(layout, p) && !breaksHoweverWide(m, c0, c1)) {
    layout.unsettle(true);
    return;
  }
  if (!shouldBreak(m, c0, c1)) return;
  if (p.kind() == PartKind::Atom) {
    layout.atomOf(p).useRaw = true;
    return;
  }
  Node& n = layout.nodeOf(p);
  n.wrap = true;
  wrapParts(layout, t, cf0, c0, c1, n);
}

void breakNode(Layout& layout, Width t, Width cf0, Width c0, Width c1, Part p) {
  Node& n = layout.nodeOf(p);
  n.wrap = true;
  wrapParts(layout, t, cf0, c0, c1, n);
}

void fprint(Layout& layout, Writer& w, long depth, Part p) {
  if (w.failed()) return;
  switch (p.kind()) {
    case PartKind::Text:
      w.write(p.view());
      return;
    case PartKind::Atom: {
      const Atom& a = layout.atomOf(p);
      w.write(a.useRaw ? a.raw : a.val);
      return;
    }
    case PartKind::Group:
      return;  // groups print through their node, which knows whether they are broken
    case PartKind::Node: {
      const Node& n = layout.nodeOf(p);
      for (Part part : layout.partsOf(n)) {
        if (part.kind() == PartKind::Group) {
          fprintWrapper(layout, w, depth, n.wrap, layout.groupOf(part));
        } else {
          fprint(layout, w, depth, part);
        }
      }
      return;
    }
  }
}

namespace {

// The bytes as pairs of hexadecimal digits separated by blanks.
void writeBytes(Writer& w, std::span<const unsigned char> bytes) {
  char chunk[3 * 256];
  for (std::size_t at = 0; at < bytes.size() && !w.failed();) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, 256);
    for (std::size_t i = 0; i < n; ++i, ++at) {
      const std::string_view pair = hexPair(bytes[at]);
      chunk[3 * i] = ' ';
      chunk[3 * i + 1] = pair[0];
      chunk[3 * i + 2] = pair[1];
    }
    // The blank before the first pair of all is left out.
    const std::size_t skip = at == n ? 1 : 0;
    w.write(std::string_view(chunk + skip, 3 * n - skip));
  }
}

void fprintBytes(Writer& w, long depth, bool wrap, const Group& g) {
  std::span<const unsigned char> bytes(g.bytes, g.count);
  if (!wrap) return writeBytes(w, bytes);
  // Byte lists fill lines of one fixed width at one tab, whatever the depth.
  for (std::size_t at = 0; at < bytes.size() && !w.failed(); at += g.bytesPerLine) {
    w.line(1);
    writeBytes(w, bytes.subspan(at, std::min(g.bytesPerLine, bytes.size() - at)));
  }
  w.line(depth);
}

}  // namespace

void fprintWrapper(Layout& layout, Writer& w, long depth, bool wrap, const Group& g) {
  if (g.count == 0) return;
  if (g.streamed) return fprintStreamed(layout, w, depth, wrap, g);
  if (g.bytes) return fprintBytes(w, depth, wrap, g);
  auto items = layout.itemsOf(g);
  if (!wrap) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) w.write(g.sep());
      fprint(layout, w, depth, items[i]);
    }
    return;
  }
  if (g.mode == WrapMode::block) {
    for (Part item : items) {
      w.line(depth + 1);
      fprint(layout, w, depth + 1, item);
      w.write(g.suffix());
    }
  } else {
    // Byte lists fill lines of one fixed width at one tab, whatever the depth.
    std::size_t start = 0;
    for (std::uint32_t end : layout.lineEndsOf(g)) {
      w.line(1);
      for (std::size_t j = start; j < end; ++j) {
        if (j > start) w.write(g.sep());
        fprint(layout, w, 0, items[j]);
      }
      start = end;
    }
  }
  w.line(depth);
}

void addItem(ItemsMeasure& m, Layout& layout, Width t, const Group& g, std::size_t i, Part item) {
  addItem(m, t, g.sep(), g.suffix(), i, measured(layout, item));
}

void fprintStreamed(Layout& layout, Writer& w, long depth, bool wrap, const Group& g) {
  StreamedItems& s = *g.streamed;
  // Items of an unbroken group print unbroken, and so does an item whose measure, taken from
  // its one-line text, does not break it: those print straight from that text, without a tree.
  const bool decides = wrap && !s.budgets.empty();
  const std::span<const Budgets> budgets =
      decides ? std::span<const Budgets>(s.budgets) : std::span<const Budgets>();
  Width least = INT64_MAX, most = 0;
  for (const Budgets& b : budgets) {
    least = std::min(least, b.c0);
    most = std::max(most, b.c0);
  }
  const std::size_t cap = !decides ? SIZE_MAX : std::max<std::size_t>(kFlatMeasure, most);
  // An item no longer than its soft budgets is not broken whatever its measure: while the
  // items are that short, each is first tried unmeasured within that room.
  const std::size_t soft = static_cast<std::size_t>(std::max<Width>(least, 0));
  bool tryShort = decides && least >= 0;
  std::string text;
  Measured m;
  s.source->begin();
  for (std::size_t i = 0; i < g.count && !w.failed(); ++i) {
    if (wrap) {
      w.line(depth + 1);
    } else if (i > 0) {
      w.write(g.sep());
    }
    text.clear();
    bool fits = tryShort && s.source->flat(i, text, soft, s.tab, nullptr, {});
    if (!fits) {
      fits = s.source->flat(i, text, cap, s.tab, decides ? &m : nullptr, budgets);
      tryShort = tryShort && fits && text.size() <= soft;
    }
    if (fits) {
      w.write(text);
    } else {
      const auto mark = layout.mark();
      Part item = s.source->render(i);
      nodeLen(layout, s.tab, item);
      for (const Budgets& b : budgets) wrapNode(layout, s.tab, s.cf0, b.c0, b.c1, item);
      fprint(layout, w, wrap ? depth + 1 : depth, item);
      layout.rollback(mark);
    }
    if (wrap) w.write(g.suffix());
  }
  s.source->end();
  if (wrap) w.line(depth);
}

std::string nodeString(Layout& layout, Part p) {
  Writer w;
  fprint(layout, w, 0, p);
  return w.text();
}

}  // namespace scrivel::detail
