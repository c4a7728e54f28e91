// Builds a web of described records from the input bytes (scrivel_web.hpp) and prints it with
// options and widths also taken from the input. Printing must end, must report every byte it
// wrote, and must give the same text when done twice.
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/scrivel_web.hpp"
#include "scrivel/scrivel.hpp"

namespace {

using fuzzed::Input;
using fuzzed::Web;
using reflect::Value;

std::string print(scrivel::Opts o, const Value& v) {
  std::ostringstream out;
  auto [n, err] = scrivel::fprintValues(out, o, std::span(&v, 1));
  if (!err.ok() || n != out.str().size()) std::abort();
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  auto o = static_cast<scrivel::Opts>(in.byte() & 0x1F);  // every bit but the internal one
  setenv("TABWIDTH", std::to_string(static_cast<int>(in.byte() % 20) - 4).c_str(), 1);
  setenv("LINEWIDTH", std::to_string(static_cast<int>(in.byte()) - 40).c_str(), 1);

  std::vector<std::unique_ptr<Web>> webs;
  for (std::size_t i = 0; i < fuzzed::kWebs; ++i) webs.push_back(std::make_unique<Web>());
  fuzzed::build(in, webs);

  Value root = Value::ref(webs[0]);
  std::string first = print(o, root);
  if (print(o, root) != first) std::abort();
  return 0;
}
