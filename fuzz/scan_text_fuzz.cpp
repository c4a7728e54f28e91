// Arbitrary texts through the boolean, integer and float rules at every width. Each predicate
// must agree with its parse function, and every accepted float have the float form; an accepted
// integer must lie in the width's range and read back from its decimal writing; an accepted finite
// float must be a value of its width and read back from its shortest writing.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "quarn/scan/text.hpp"
#include "reflect/describe.hpp"

namespace {

using namespace quarn::detail;

// The decimal writing; zero is written 00 because a lone 0 is an octal prefix without digits.
template <class T>
std::string decimal(T value) {
  if (value == 0) return "00";
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

void checkIntegers(std::string_view s) {
  for (int byteSize : {1, 2, 4, 8}) {
    unsigned bits = 8 * static_cast<unsigned>(byteSize);
    auto i = parseInt(s, byteSize);
    if (i.ok() != canScanInt(s, byteSize)) std::abort();
    if (i.ok()) {
      std::int64_t max = static_cast<std::int64_t>((std::uint64_t{1} << (bits - 1)) - 1);
      if (*i > max || *i < -max - 1) std::abort();
      auto again = parseInt(decimal(*i), byteSize);
      if (!again.ok() || *again != *i) std::abort();
    }
    auto u = parseUint(s, byteSize);
    if (u.ok() != canScanUint(s, byteSize)) std::abort();
    if (u.ok()) {
      if (bits < 64 && *u >> bits != 0) std::abort();
      auto again = parseUint(decimal(*u), byteSize);
      if (!again.ok() || *again != *u) std::abort();
    }
  }
}

template <class T>
void checkFloat(std::string_view s) {
  constexpr int byteSize = sizeof(T);
  const reflect::FloatConversions& floats = *reflect::typeOf<T>()->floats;
  auto f = parseFloat(s, byteSize, floats);
  if (f.ok() != canScanFloat(s, byteSize, floats)) std::abort();
  if (f.ok() && !hasFloatForm(s)) std::abort();
  if (!f.ok() || !std::isfinite(*f)) return;
  auto narrow = static_cast<T>(*f);
  if (static_cast<double>(narrow) != *f) std::abort();
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, narrow).ptr;
  auto again = parseFloat(std::string_view(buffer, static_cast<std::size_t>(end - buffer)),
                          byteSize, floats);
  if (!again.ok() || *again != *f || std::signbit(*again) != std::signbit(*f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  if (boolLiteral(s).has_value() != canScanBool(s)) std::abort();
  checkIntegers(s);
  checkFloat<float>(s);
  checkFloat<double>(s);
  return 0;
}
