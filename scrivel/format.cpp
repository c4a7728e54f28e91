#include "scrivel/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace scrivel {
namespace {

// Writes d1.d2...dn × 10^exponent for the `count` digits at `digits` (no trailing zeros but a
// lone zero): in plain form when `exponent`, the decimal exponent of the first digit, lies in
// [-4, 5], else as d1.d2...dne±XX with at least two exponent digits. Returns the length.
std::size_t layOut(char* out, bool negative, const char* digits, std::size_t count, int exponent) {
  char* w = out;
  if (negative) *w++ = '-';
  if (exponent < -4 || exponent > 5) {
    *w++ = digits[0];
    if (count > 1) {
      *w++ = '.';
      std::memcpy(w, digits + 1, count - 1);
      w += count - 1;
    }
    *w++ = 'e';
    *w++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *w++ = '0';
    w = std::to_chars(w, out + kFloatTextMax, magnitude).ptr;
  } else if (exponent < 0) {
    *w++ = '0';
    *w++ = '.';
    for (int i = -1; i > exponent; --i) *w++ = '0';
    std::memcpy(w, digits, count);
    w += count;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    for (std::size_t i = 0; i < whole; ++i) *w++ = i < count ? digits[i] : '0';
    if (count > whole) {
      *w++ = '.';
      std::memcpy(w, digits + whole, count - whole);
      w += count - whole;
    }
  }
  return static_cast<std::size_t>(w - out);
}

// Lays out the shortest scientific form that std::to_chars produced in [text, text + n).
std::size_t fromScientific(char* out, const char* text, std::size_t n) {
  const char* end = text + n;
  const char* e = std::find(text, end, 'e');
  int exponent = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
  const bool negative = text[0] == '-';
  char digits[20];
  std::size_t count = 0;
  for (const char* p = negative ? text + 1 : text; p < e; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  return layOut(out, negative, digits, count, exponent);
}

// The shortest digits of a double that is a decimal of at most 15 significant digits with at
// most kScales digits after the point, such as 0.25 or 1234.5, or 0 when it is not one.
//
// When n / 10^k, with n an integer below 10^15, rounds to `value`, that decimal is the only one
// of at most 15 significant digits that does: such decimals lie further apart than the values
// that round to one double. So it is the shortest that reads back, which the general search
// finds too.
constexpr int kScales = 8;
constexpr double kPowers[kScales + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

std::size_t shortDecimal(double value, char* out) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return 0;
  for (int k = 0; k <= kScales; ++k) {
    const double scaled = magnitude * kPowers[k];
    if (scaled >= 1e15) return 0;
    const auto n = static_cast<std::uint64_t>(scaled);
    if (static_cast<double>(n) != scaled) continue;
    if (static_cast<double>(n) / kPowers[k] != magnitude) return 0;
    char digits[20];
    std::size_t count =
        static_cast<std::size_t>(std::to_chars(digits, digits + 20, n).ptr - digits);
    const int exponent = static_cast<int>(count) - 1 - k;
    while (count > 1 && digits[count - 1] == '0') --count;
    return layOut(out, value < 0, digits, count, exponent);
  }
  return 0;
}

template <class F>
std::size_t format(const reflect::FloatConversions& floats, F value, char* out) {
  if (std::isnan(value)) {
    std::memcpy(out, "NaN", 3);
    return 3;
  }
  if (std::isinf(value)) {
    std::memcpy(out, value > 0 ? "+Inf" : "-Inf", 4);
    return 4;
  }
  if constexpr (sizeof(F) == sizeof(double)) {
    if (std::size_t n = shortDecimal(value, out)) return n;
  }
  char text[kFloatTextMax];
  auto result = floats.toChars(text, text + kFloatTextMax, value, std::chars_format::scientific);
  return fromScientific(out, text, static_cast<std::size_t>(result.ptr - text));
}

}  // namespace

std::size_t formatFloat(const reflect::FloatConversions& floats, double value, char* out) {
  return format(floats, value, out);
}
std::size_t formatFloat(const reflect::FloatConversions& floats, float value, char* out) {
  return format(floats, value, out);
}

std::string floatText(const reflect::FloatConversions& floats, double value) {
  char buffer[kFloatTextMax];
  return std::string(buffer, formatFloat(floats, value, buffer));
}

std::string floatText(const reflect::FloatConversions& floats, float value) {
  char buffer[kFloatTextMax];
  return std::string(buffer, formatFloat(floats, value, buffer));
}

}  // namespace scrivel
