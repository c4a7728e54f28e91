#include "scrivel/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace scrivel {
namespace {

// Rewrites the shortest scientific form that std::to_chars produced in [out, out + n) into the
// plain form when its exponent lies in [-4, 5]; returns the new length.
std::size_t applyExponentRule(char* out, std::size_t n) {
  char* end = out + n;
  char* e = std::find(out, end, 'e');
  int exponent = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
  if (exponent < -4 || exponent > 5) return n;

  // Gather sign and digits, then lay them out again around the decimal point.
  char sign = out[0] == '-' ? '-' : 0;
  char digits[20];
  std::size_t count = 0;
  for (char* p = sign ? out + 1 : out; p < e; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  char* w = out;
  if (sign) *w++ = sign;
  if (exponent < 0) {
    *w++ = '0';
    *w++ = '.';
    for (int i = -1; i > exponent; --i) *w++ = '0';
    std::memcpy(w, digits, count);
    w += count;
  } else {
    std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    for (std::size_t i = 0; i < whole; ++i) *w++ = i < count ? digits[i] : '0';
    if (count > whole) {
      *w++ = '.';
      std::memcpy(w, digits + whole, count - whole);
      w += count - whole;
    }
  }
  return static_cast<std::size_t>(w - out);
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
  auto result = floats.toChars(out, out + kFloatTextMax, value, std::chars_format::scientific);
  return applyExponentRule(out, static_cast<std::size_t>(result.ptr - out));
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
