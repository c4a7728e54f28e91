// The direct recogniser of the configuration grammar against the engine running its definition
// table, on arbitrary bytes: the recogniser accepts exactly the inputs that the engine parses,
// whether their characters are kept one byte or four bytes each, and builds the same tree, node
// for node, with the same names and spans. Where it rejects an input, the error searched from
// where it stopped is the engine's error over the whole input, and so is the outcome of a parse
// of input that does not read to its end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "iniparser/grammar.hpp"
#include "iniparser/iniparser.hpp"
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
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  runeReader reader(bytes);
  const auto input = reader.readAll();
  const auto engine = parseWithEngine(input);
  if (input.invalid) {
    const auto parsed = quarn::ini::parse(bytes);
    check(!parsed.ok() && parsed.error().message() == engine.error().message());
    return 0;
  }
  rejection rejected;
  const auto direct = recognise(input.tokens, &rejected);
  check(direct.has_value() == engine.ok());
  if (direct) {
    checkSame(*direct, *engine);
    return 0;
  }
  const errors::Error found = rejectionError(input, rejected);
  check(found && found.message() == engine.error().message());
  return 0;
}
