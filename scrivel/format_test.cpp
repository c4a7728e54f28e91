#include "scrivel/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reflect/describe.hpp"

namespace {

// The conversions that the float types carry.
const reflect::FloatConversions& floats() { return *reflect::typeOf<double>()->floats; }

TEST(Format, ShortestDigitsWithTheExponentRule) {
  struct Case {
    double value;
    const char* text;
  };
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
