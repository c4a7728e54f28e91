// The direct recogniser of the configuration grammar against the engine running its definition
// table, on arbitrary bytes: the recogniser accepts exactly the inputs that the engine parses,
// whether their characters are kept one byte or four bytes each, and builds the same tree, node
// for node, with the same names and spans.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "iniparser/iniparser.hpp"
#include "iniparser/grammar.hpp"
#include "iniparser/reader.hpp"

namespace {

using quarn::ini::node;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkSame(const node& a, const node& b) {
  check(a.Name == b.Name && a.From == b.From && a.To == b.To && a.Nodes.size() == b.Nodes.size());
  check(&a.Tokens() == &b.Tokens());
  for (std::size_t i = 0; i < a.Nodes.size(); ++i) checkSame(a.Nodes[i], b.Nodes[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarn::ini::detail;
  runeReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto input = reader.readAll();
  if (input.invalid) return 0;  // the recogniser is only asked about inputs read to their end
  const auto engine = parseWithEngine(input);
  const auto direct = recognise(input.tokens);
  check(direct.has_value() == engine.ok());
  if (direct) checkSame(*direct, *engine);
  return 0;
}
