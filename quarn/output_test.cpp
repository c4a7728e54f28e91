#include "quarn/output.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>

#include "scrivel/failing_buffer_test_util.hpp"

namespace outputs {

// Has no String method and is no scalar, so it reaches the value printer and shows its described
// fields.
struct Point {
  int X = 0;
  int Y = 0;
};
BOOST_DESCRIBE_STRUCT(Point, (), (X, Y))

struct Version {
  // The default gives v1 for a Version made without arguments, distinct from the v2 of Version{2}.
  int major = 1;
  std::string String() const { return "v" + std::to_string(major); }
};
BOOST_DESCRIBE_STRUCT(Version, (), (major))

enum class Level : std::int8_t { Low, High };

enum class Priority : std::uint8_t { Low, Normal, VeryHigh = 7 };
BOOST_DESCRIBE_ENUM(Priority, Low, Normal, VeryHigh)

}  // namespace outputs

namespace {

using reflect::Value;
using namespace outputs;

class Output : public testing::Test {
 protected:
  // The printer's layout settings come from the environment; these tests expect the defaults.
  void SetUp() override {
    // Both spellings are cleared, and they stay cleared for the rest of the process.
    for (const char* name : {"TABWIDTH", "LINEWIDTH", "LINEWIDTH1", "MAPSORT", "tabwidth",
                             "linewidth", "linewidth1", "mapsort"}) {
      unsetenv(name);
    }
  }

  static std::string print(const std::vector<Value>& results) {
    std::ostringstream out;
    auto err = quarn::detail::printOutput(out, results);
    EXPECT_TRUE(err.ok()) << err.message();
    return out.str();
  }
};

// Builds the expected address with stream formatting, independently of the code under test. It
// would give 0x0 for null, so the null cases spell out "<nil>" themselves.
std::string hex(const void* p) {
  std::ostringstream text;
  text << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(p);
  return text.str();
}

TEST_F(Output, EachResultByWhatItIs) {
  static int target = 3;
  struct Case {
    const char* name;
    std::vector<Value> results;
    std::string want;
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"string", {Value::of(std::string("hello"))}, "hello\n"},
      {"two strings", {Value::of(std::string("a")), Value::of(std::string("b"))}, "a\nb\n"},
      {"negative int", {Value::of(-5)}, "-5\n"},
      {"uint64", {Value::of(~0UL)}, "18446744073709551615\n"},
      {"byte", {Value::of(static_cast<unsigned char>(7))}, "7\n"},
      {"named integer", {Value::of(Level::High)}, "1\n"},
      {"enumeration", {Value::of(Priority::VeryHigh), Value::of(Priority::Low)}, "VeryHigh\nLow\n"},
      {"enumeration value without a name", {Value::of(static_cast<Priority>(3))}, "3\n"},
      {"enumeration in a list",
       {Value::of(std::vector<Priority>{Priority::Normal})},
       "[]Priority{Normal}\n"},
      {"bool", {Value::of(true)}, "true\n"},
      {"float", {Value::of(1e6)}, "1e+06\n"},
      {"float at its own precision", {Value::of(0.1f)}, "0.1\n"},
      {"small float", {Value::of(0.0001)}, "0.0001\n"},
      {"infinities and NaN",
       {Value::of(std::numeric_limits<double>::infinity()),
        Value::of(-std::numeric_limits<float>::infinity()), Value::of(std::nan(""))},
       "+Inf\n-Inf\nNaN\n"},
      {"pointer to scalar", {Value::of(&target)}, hex(&target) + "\n"},
      {"null pointer", {Value::of(static_cast<int*>(nullptr))}, "<nil>\n"},
      {"empty optional", {Value::of(std::optional<double>())}, "<nil>\n"},
      {"unsafe pointer", {Value::of(static_cast<void*>(&target))}, hex(&target) + "\n"},
      {"null unsafe pointer", {Value::of(static_cast<void*>(nullptr))}, "<nil>\n"},
      {"String text", {Value::of(Version{2})}, "v2\n"},
      {"String behind a pointer", {Value::of(std::make_shared<Version>())}, "v1\n"},
      {"record", {Value::of(Point{1, 2})}, "Point{X: 1, Y: 2}\n"},
      {"pointer to record", {Value::of(std::make_unique<Point>())}, "*Point{X: 0, Y: 0}\n"},
      {"list", {Value::of(std::vector<int>{1, 2})}, "[]int{1, 2}\n"},
      {"map", {Value::of(std::map<std::string, int>{{"a", 1}})}, "map[string]int{\"a\": 1}\n"},
      {"complex", {Value::of(std::complex<double>(1, 2))}, "complex128(1+2i)\n"},
      {"interface holding a scalar", {Value::of(reflect::Any(5L))}, "5\n"},
      {"interface holding a record", {Value::of(reflect::Any(Point{}))}, "Point{X: 0, Y: 0}\n"},
      {"interface holding nothing", {Value::of(reflect::Any())}, "nil\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(print(c.results), c.want) << c.name;
}

// Prints the two ends of each type's range in one call, so a wrong width or signedness shows up as
// a different number.
TEST_F(Output, EveryIntegerTypeInDecimal) {
  struct Case {
    const char* name;
    Value lowest, highest;
    std::string want;
  };
  using limits8 = std::numeric_limits<signed char>;
  using limits16 = std::numeric_limits<short>;
  using limits32 = std::numeric_limits<int>;
  using limits64 = std::numeric_limits<long>;
  // Character types print as numbers, so u8'a' gives 97. char32_t counts as a signed 32-bit kind:
  // 0x80000000 comes out as -2147483648, and U+10FFFF as 1114111.
  const Case cases[] = {
      {"int8", Value::of(limits8::min()), Value::of(limits8::max()), "-128\n127\n"},
      {"int16", Value::of(limits16::min()), Value::of(limits16::max()), "-32768\n32767\n"},
      {"int", Value::of(limits32::min()), Value::of(limits32::max()), "-2147483648\n2147483647\n"},
      {"long", Value::of(limits64::min()), Value::of(limits64::max()),
       "-9223372036854775808\n9223372036854775807\n"},
      {"long long", Value::of(std::numeric_limits<long long>::min()),
       Value::of(std::numeric_limits<long long>::max()),
       "-9223372036854775808\n9223372036854775807\n"},
      {"char32_t, the int32 kind", Value::of(static_cast<char32_t>(0x80000000)),
       Value::of(U'\U0010FFFF'), "-2147483648\n1114111\n"},
      {"uint8", Value::of(static_cast<unsigned char>(0)),
       Value::of(static_cast<unsigned char>(255)), "0\n255\n"},
      {"uint16", Value::of(static_cast<unsigned short>(0)),
       Value::of(static_cast<unsigned short>(65535)), "0\n65535\n"},
      {"uint", Value::of(0U), Value::of(~0U), "0\n4294967295\n"},
      {"unsigned long long", Value::of(0ULL), Value::of(~0ULL), "0\n18446744073709551615\n"},
      {"char8_t", Value::of(u8'a'), Value::of(static_cast<char8_t>(255)), "97\n255\n"},
      {"char16_t", Value::of(u'a'), Value::of(static_cast<char16_t>(65535)), "97\n65535\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(print({c.lowest, c.highest}), c.want) << c.name;
  // Through the value printer, with the kind's name.
  EXPECT_EQ(print({Value::of(std::vector<char32_t>{U'A'})}), "[]int32{65}\n");
}

TEST_F(Output, ReadersAreCopiedThroughUnchanged) {
  // The readers come as unique and shared pointers, a plain reference and a null pointer. Copying
  // drains a stream, so each one is printed only once.
  std::unique_ptr<std::istream> unique = std::make_unique<std::istringstream>("abc");
  auto shared = std::make_shared<std::istringstream>("line\n");
  std::istringstream direct("xyz");
  std::unique_ptr<std::istream> none;
  // Longer than the 65536-byte chunk of the copy loop: three full reads make 196608 bytes, and a
  // fourth brings the remaining 3392.
  std::string big(200000, 'b');
  auto large = std::make_shared<std::istringstream>(big);

  EXPECT_EQ(print({Value::ref(unique)}), "abc");
  EXPECT_EQ(print({Value::ref(shared), Value::of(1)}), "line\n1\n");
  // No line end follows a reader, so the next result starts right after its last byte: "xyz2\n".
  EXPECT_EQ(print({Value::ref(static_cast<std::istream&>(direct)), Value::of(2)}), "xyz2\n");
  // The null reader adds neither text nor a line end, and the results after it are still printed.
  EXPECT_EQ(print({Value::ref(none), Value::of(std::string("after"))}), "after\n");
  EXPECT_EQ(print({Value::ref(large)}), big);
}

TEST_F(Output, WriteFailuresStopThePrinting) {
  std::string big(100000, 'r');
  struct Case {
    const char* name;
    std::vector<Value> results;
    std::size_t limit;
  };
  const Case cases[] = {
      {"string", {Value::of(std::string("hello"))}, 2},
      {"printer", {Value::of(std::string("ab")), Value::of(std::vector<int>(50000, 1))}, 10},
      {"reader", {Value::of(std::make_shared<std::istringstream>(big)), Value::of(1)}, 70000},
      {"nothing accepted", {Value::of(Point{})}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scrivel::testing::FailingBuffer buffer(c.limit);
    std::ostream out(&buffer);
    auto err = quarn::detail::printOutput(out, c.results);
    EXPECT_EQ(err.message(), "error copying output: write failed");
    EXPECT_EQ(err.cause().message(), "write failed");
    EXPECT_EQ(buffer.accepted.size(), c.limit);
  }
}

}  // namespace
