// The printer that prints the items of a list or map at the top one at a time against the same
// printer holding the whole layout tree, the reference: over random webs of records
// (scrivel_web.hpp) with lists of records, of pointers and of interface values and maps keyed by
// strings (in the map's order or to be sorted), numbers, floats and pointers at the top, reached
// again from inside themselves, records holding lists and maps of records without references,
// and over random options and widths, zero and negative ones included, both print the same
// text.
//
// The one-line texts that the streaming printer writes without a tree are checked on their own
// too: for every value, within a random room, the text is the unbroken tree's and its measure
// the tree's, or it does not fit and leaves the reference ids as they were.
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz/scrivel_web.hpp"
#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/print.hpp"
#include "scrivel/internal/reflect.hpp"

namespace fuzzed {

// Lists and maps below the top whose items hold no references, measured only until they settle
// that they break: beside a text from the input, and alone in their record.
struct Shelf {
  std::string label;
  std::vector<Leaf> leaves;
  std::map<int, Leaf> byNumber;
};
BOOST_DESCRIBE_STRUCT(Shelf, (), (label, leaves, byNumber))

struct Bare {
  std::vector<Leaf> leaves;
};
BOOST_DESCRIBE_STRUCT(Bare, (), (leaves))

}  // namespace fuzzed

namespace {

using fuzzed::Input;
using fuzzed::Web;
using reflect::Value;
using scrivel::detail::Widths;

std::string print(scrivel::Opts o, const Value& v, const Widths& widths,
                  const scrivel::detail::Streaming& streaming) {
  scrivel::detail::Layout layout;
  scrivel::Writer w;
  scrivel::detail::printValue(layout, w, o, v, widths, streaming);
  return w.text();
}

std::string tree(scrivel::Opts o, const Value& v) {
  scrivel::detail::Layout layout;
  scrivel::detail::Renderer renderer(layout, 8, scrivel::detail::kKeepWhole);
  return scrivel::detail::nodeString(layout, renderer.value(o, v));
}

bool operator==(const scrivel::detail::Lines& a, const scrivel::detail::Lines& b) {
  return a.first == b.first && a.max == b.max && a.last == b.last;
}

// A one-line text that does not fit leaves the renderer as it found it: the tree rendered after
// it is the tree rendered alone. One that is measured has the measure of the tree.
void checkFlat(scrivel::Opts o, const Value& v, std::size_t cap, scrivel::detail::Width tab) {
  using namespace scrivel::detail;
  const std::string expected = tree(o, v);
  Layout layout;
  Renderer renderer(layout, tab);
  std::string text = "x";
  const bool fits = renderer.flat(o, v, text, cap);
  if (fits != (expected.size() <= cap)) std::abort();
  if (fits ? text != "x" + expected : text != "x") std::abort();
  if (!fits && nodeString(layout, renderer.value(o, v)) != expected) std::abort();

  Renderer measuring(layout, tab), reference(layout, tab, kKeepWhole);
  Measured m;
  text.clear();
  if (!measuring.flat(o, v, text, SIZE_MAX, tab, m)) return;  // marked as referenced
  Part node = reference.value(o, v);
  nodeLen(layout, tab, node);
  const Measured want = measured(layout, node);
  if (text != expected || m.len != want.len || !(m.wrapLen == want.wrapLen) ||
      !(m.fullWrap == want.fullWrap))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const auto o = static_cast<scrivel::Opts>(in.byte() & 0x1F);  // every bit but the internal one
  const Widths widths{static_cast<int>(in.byte() % 20) - 4, static_cast<int>(in.byte()) - 40,
                      static_cast<int>(in.byte()) - 40};

  std::vector<std::unique_ptr<Web>> webs;
  for (std::size_t i = 0; i < fuzzed::kWebs; ++i) webs.push_back(std::make_unique<Web>());
  fuzzed::build(in, webs);
  // A list holding itself through an interface value gets a reference marker.
  if (in.byte() % 2 == 0)
    webs[0]->list.push_back(reflect::Any::fromValue(Value::ref(webs[0]->list)));
  std::vector<Web> copies;
  for (const auto& w : webs) copies.push_back(*w);
  const std::array<Web*, 2> array{webs[1].get(), webs[0].get()};
  // Records without references: the list may be settled as broken before all its items are seen.
  std::vector<fuzzed::Leaf> leaves(in.byte() % 64);
  for (auto& leaf : leaves) leaf = {in.byte() - 100, in.text(), in.byte() / 7.0, {}};
  // Maps whose keys take no reference ids, and keyed by pointers, whose keys take two each.
  std::map<int, fuzzed::Leaf> byNumber;
  std::map<Web*, std::vector<Web*>> byWeb;
  for (std::size_t i = 0; i < leaves.size(); ++i) byNumber[leaves[i].n * 7] = leaves[i];
  for (const auto& w : webs) byWeb[w.get()] = w->kids;
  // Maps that must be sorted: keys from the input share beginnings, hold escapes and tie.
  std::unordered_map<std::string, fuzzed::Leaf> byText;
  std::map<std::string, int> ordered;
  std::unordered_map<double, int> byFloat;
  const std::string stem = in.text();
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const std::string key = stem.substr(0, in.byte() % (stem.size() + 1)) + leaves[i].s;
    byText[key] = leaves[i];
    ordered[key] = leaves[i].n;
    const int f = in.byte();
    byFloat.emplace(f < 32 ? std::nan("") : f / 4.0, leaves[i].n);
  }
  const fuzzed::Shelf shelf{in.text(), leaves, byNumber};
  const fuzzed::Bare bare{leaves};
  const std::vector<fuzzed::Shelf> shelves{shelf, shelf};
  const std::size_t cap = in.byte();
  // Lists streamed after a few items' layout, maps of a few entries or more, down to all.
  const scrivel::detail::Streaming streaming{in.byte() % 2 == 0, {in.byte() * 8u, in.byte() % 8u}};

  for (const Value& root :
       {Value::ref(webs[0]->list), Value::ref(webs[0]->kids), Value::ref(copies), Value::ref(array),
        Value::ref(leaves), Value::ref(webs[1]->attrs), Value::ref(byNumber), Value::ref(byWeb),
        Value::ref(byText), Value::ref(ordered), Value::ref(byFloat), Value::ref(shelf),
        Value::ref(bare), Value::ref(shelves)}) {
    if (print(o, root, widths, streaming) != print(o, root, widths, scrivel::detail::kWholeTree))
      std::abort();
    checkFlat(o, root, cap, widths.tab);
    checkFlat(o | scrivel::Opts::pointerValues, root, cap, widths.tab);
  }
  return 0;
}
