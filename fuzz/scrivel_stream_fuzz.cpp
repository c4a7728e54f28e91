// The printer that prints the items of a list at the top one at a time against the same printer
// holding the whole layout tree, the reference: over random webs of records (scrivel_web.hpp)
// with lists of records, of pointers and of interface values at the top, reached again from
// inside themselves, and over random options and widths, zero and negative ones included, both
// print the same text.
#include <array>
#include <cstdlib>
#include <string>

#include "fuzz/scrivel_web.hpp"
#include "scrivel/internal/print.hpp"

namespace {

using fuzzed::Input;
using fuzzed::Web;
using reflect::Value;
using scrivel::detail::Widths;

std::string print(scrivel::Opts o, const Value& v, const Widths& widths, bool streamItems) {
  scrivel::detail::Layout layout;
  scrivel::Writer w;
  scrivel::detail::printValue(layout, w, o, v, widths, streamItems);
  return w.text();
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

  for (const Value& root : {Value::ref(webs[0]->list), Value::ref(webs[0]->kids),
                            Value::ref(copies), Value::ref(array), Value::ref(leaves)}) {
    if (print(o, root, widths, true) != print(o, root, widths, false)) std::abort();
  }
  return 0;
}
