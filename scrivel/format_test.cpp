/*
 * Checks the text of floating-point numbers in three ways. A table pins exact texts at the edges
 * of the rules, a sweep over thousands of doubles compares each text with what the standard
 * library yields for the same value, and a second table covers the float overload. The sweep has
 * no expected texts of its own: std::strtod must read the value back, and std::to_chars supplies
 * the digits and the exponent.
 */
#include "scrivel/format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "reflect/describe.hpp"

namespace {

// The conversions that the float types carry.
const reflect::FloatConversions& floats() { return *reflect::typeOf<double>()->floats; }

TEST(Format, ShortestDigitsWithTheExponentRule) {
  struct Case {
    double value;
    const char* text;
  };
  // The rows come in pairs around the limits of the plain form: 0.0001 and 999999 are the last on
  // either side, 1e-05 and 1e+06 the first beyond. Comparing texts, not numbers, lets the table
  // tell -0 from 0 and hold NaN.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {1e-05, "1e-05"},
      {1.5e-05, "1.5e-05"},
      {123456, "123456"},
      {123456.5, "123456.5"},
      {999999, "999999"},
      {1e+06, "1e+06"},
      {1234567, "1.234567e+06"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
      {0.1, "0.1"},
      {0.1f, "0.10000000149011612"},  // a float widened to double keeps its binary value
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scrivel::floatText(floats(), c.value), c.text) << c.text;
  }
}

// The digits of the shortest scientific form and its exponent, as std::to_chars writes them.
struct Scientific {
  std::string digits;
  int exponent = 0;
};
Scientific shortest(double value) {
  char text[64];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  const char* e = std::find(static_cast<const char*>(text), end, 'e');
  Scientific s;
  for (const char* p = text; p < e; ++p) {
    if (*p >= '0' && *p <= '9') s.digits += *p;
  }
  // from_chars does not accept a leading plus sign, so it is stepped over; 1.5e-05 gives the
  // digits 15 and the exponent -5.
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, s.exponent);
  return s;
}

// Doubles that are short decimals, which take a quicker way to their digits, and their
// neighbours, which do not: every text reads back to its value, with the shortest digits, in the
// form that the exponent rule gives.
TEST(Format, ShortDecimalsAndTheirNeighbours) {
  std::vector<double> values;
  for (int i = -2000; i <= 2000; ++i) {
    values.push_back(i * 0.25);
    values.push_back(i / 100.0);
    values.push_back(i * 0.1);
    values.push_back(i * 123456.789);
    values.push_back(i / 3.0);
  }
  for (double p = 1e-6; p < 1e17; p *= 10) {
    for (double v : {p, 9.99 * p, 1.5 * p, 123456789012345.0 * p / 1e14}) values.push_back(v);
  }
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  // The bit patterns come from a fixed start value, so each run tests the same doubles; infinities
  // and NaN are left out because they have no digits to compare.
  for (int i = 0; i < 2000; ++i) {
    bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  // `n` is fixed before the loop, as the body appends to the vector that it walks.
  for (std::size_t i = 0, n = values.size(); i < n; ++i) {
    values.push_back(std::nextafter(values[i], 1e300));
    values.push_back(std::nextafter(values[i], -1e300));
  }
  for (double v : values) {
    const std::string text = scrivel::floatText(floats(), v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    const Scientific want = shortest(v);
    std::string digits;
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
      if (c >= '0' && c <= '9' && (!digits.empty() || c != '0')) digits += c;
    }
    // In plain form, zeros at the end may only hold the place of whole digits, as in 1200 for the
    // digits 12. In exponent form they are kept, so a superfluous one fails the test.
    if (e == std::string::npos) {
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    }
    if (digits.empty()) digits = "0";
    EXPECT_EQ(digits, want.digits) << text;
    EXPECT_EQ(e != std::string::npos, want.exponent < -4 || want.exponent > 5) << text;
  }
}

// 0.1f must give 0.1 here, while the same number widened to double gives 0.10000000149011612 in
// the first table, so a float that went through the double overload would be noticed.
TEST(Format, FloatsKeepTheirOwnPrecision) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.1f, "0.1"},
      {16777216.0f, "1.6777216e+07"},
      {3.4028235e38f, "3.4028235e+38"},
      {-1e-5f, "-1e-05"},
      {std::numeric_limits<float>::infinity(), "+Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scrivel::floatText(floats(), c.value), c.text) << c.text;
  }
}

}  // namespace
