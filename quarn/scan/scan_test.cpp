/*
 * Checks scanning through type descriptors: a table pins which texts a type accepts, and a second
 * test pins the resulting values and their exact types.
 */
#include "quarn/scan/scan.hpp"

#include <gtest/gtest.h>

namespace levels {
// One enumerator over a signed 8-bit type: the tests scan -128 and -1 into it, so the underlying
// range decides, not the list of enumerators.
enum class Level : std::int8_t { Low = 0 };
}

namespace {

using quarn::detail::canScan;
using quarn::detail::scan;
using reflect::typeOf;

TEST(Scan, AcceptsByKindAndWidth) {
  struct Case {
    const reflect::Type* type;
    std::string text;
    bool ok;
  };
  // Several texts sit just outside a range: 128 is one past signed char, and 1e39 is above the
  // largest float, about 3.4e38.
  const Case cases[] = {
      {typeOf<bool>(), "T", true},
      {typeOf<bool>(), "yes", false},
      {typeOf<int>(), "0x1f", true},
      {typeOf<int>(), "2147483648", false},  // int is 32-bit here
      {typeOf<long>(), "2147483648", true},
      {typeOf<signed char>(), "128", false},
      {typeOf<levels::Level>(), "-128", true},
      {typeOf<unsigned char>(), "0xff", true},
      {typeOf<unsigned>(), "-5", false},
      {typeOf<float>(), "1e39", false},
      {typeOf<double>(), "1_000.5", true},
      {typeOf<std::string>(), "", true},
      {typeOf<reflect::Any>(), "text", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canScan(c.type, c.text), c.ok) << c.type->text << " " << c.text;
  }
}

TEST(Scan, ValuesHaveExactlyTheTargetType) {
  auto level = scan(typeOf<levels::Level>(), "-1");
  EXPECT_EQ(level.type(), typeOf<levels::Level>());
  EXPECT_EQ(static_cast<int>(level.as<levels::Level>()), -1);
  // A leading 0 selects base 8, so "017" is 1 * 8 + 7 = 15.
  EXPECT_EQ(scan(typeOf<int>(), "017").as<int>(), 15);
  EXPECT_EQ(scan(typeOf<unsigned char>(), "0xff").as<unsigned char>(), 255);
  EXPECT_TRUE(scan(typeOf<bool>(), "True").as<bool>());
  EXPECT_FALSE(scan(typeOf<bool>(), "F").as<bool>());
  EXPECT_DOUBLE_EQ(scan(typeOf<double>(), "0x1p-2").as<double>(), 0.25);
  EXPECT_FLOAT_EQ(scan(typeOf<float>(), "0.1").as<float>(), 0.1f);
  EXPECT_EQ(scan(typeOf<std::string>(), "").as<std::string>(), "");
}

}  // namespace
