// Deep and long Go sources from short inputs: the input names a repeat count and four pieces,
// and the parser reads "package p\n" + head + opening * count + middle + closing * count, so
// nesting and lists far past the parser's stack budget and Go's limits come up in every run. Any
// input must give a file or an error that carries the file name, never a crash, however deep it
// goes.
//
// Input: two bytes of count (big-endian, doubled), then the head, opening, middle and closing
// pieces separated by 0xFF bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gosource/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count = ((std::size_t{data[0]} << 8) | data[1]) * 2;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  auto piece = [&rest] {
    std::size_t end = rest.find('\xff');
    std::string_view out = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return out;
  };
  std::string_view head = piece(), opening = piece(), middle = piece(), closing = piece();
  std::string source = "package p\n" + std::string(head);
  source.reserve(source.size() + count * (opening.size() + closing.size()) + middle.size());
  for (std::size_t i = 0; i < count; ++i) source += opening;
  source += middle;
  for (std::size_t i = 0; i < count; ++i) source += closing;
  auto parsed = gosource::parseFile("fuzz.go", std::move(source));
  if (!parsed.ok() && parsed.error().message().rfind("fuzz.go:", 0) != 0) std::abort();
  return 0;
}
