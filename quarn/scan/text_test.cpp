/*
 * Table-driven checks of how texts become booleans, integers and floats. The number tables pair a
 * text and a byte width with the expected value, or with nothing when the text must be refused.
 * Each loop runs its rows through both the parse function and the matching canScan predicate, so
 * the two cannot drift apart on a listed text. Separate tests cover what the tables leave out: the
 * wording of errors and the sign of a negative zero.
 */
#include "quarn/scan/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "reflect/describe.hpp"

namespace {

using namespace quarn::detail;

TEST(ScanText, BoolLiterals) {
  // An empty optional means refused, which is different from an accepted false: "0" must give
  // false, while "00" must give nothing.
  constexpr std::pair<std::string_view, std::optional<bool>> cases[] = {
      {"1", true},      {"t", true},      {"T", true},   {"TRUE", true}, {"true", true},
      {"True", true},   {"0", false},     {"f", false},  {"F", false},   {"FALSE", false},
      {"false", false}, {"False", false}, {"yes", {}},   {"on", {}},     {"", {}},
      {"tRUE", {}},     {"TRue", {}},     {" true", {}}, {"true ", {}},  {"2", {}},
      {"00", {}},       {"tr", {}},       {"no", {}},    {"fALSE", {}},
  };
  for (const auto& [text, meaning] : cases) {
    EXPECT_EQ(boolLiteral(text), meaning) << '"' << text << '"';
    EXPECT_EQ(canScanBool(text), meaning.has_value()) << '"' << text << '"';
  }
}

constexpr int kInt = 4;  // the size of int here

struct IntCase {
  std::string_view text;
  int byteSize;
  std::optional<std::int64_t> value;  // nothing: refused
};

// The base prefix is removed before the sign is read: "0x-10" loses "0x", then the minus, and 10
// in base 16 gives -16. In "0-7" the leading 0 selects octal and leaves "-7". A sign in front
// hides the prefix, so "-0x10" is read as decimal and fails at the x. The range rows sit on both
// sides of each limit: one byte allows a magnitude of 2^7 - 1 = 127 without a minus and 128 with
// one.
constexpr IntCase kIntCases[] = {
    {"42", kInt, 42},
    {"-42", kInt, -42},
    {"+7", kInt, 7},
    {"0x1f", kInt, 31},
    {"0xFF", kInt, 255},
    {"0b101", kInt, 5},
    {"017", kInt, 15},
    {"010", kInt, 8},
    {"00", kInt, 0},
    {"0b0", kInt, 0},
    {"0x0", kInt, 0},
    {"+0", kInt, 0},
    {"-0", kInt, 0},
    {"0x-10", kInt, -16},
    {"0b-1", kInt, -1},
    {"0-7", kInt, -7},
    {"0+7", kInt, 7},
    {"-010", kInt, -10},  // no prefix at the front: decimal
    {"0", kInt, 0},
    {"0", 1, 0},
    {"0", 8, 0},
    {"0b", kInt, {}},
    {"0x", kInt, {}},
    {"0x-", kInt, {}},
    {"-0x10", kInt, {}},
    {"08", kInt, {}},
    {"0b2", kInt, {}},
    {"0xg", kInt, {}},
    {"1e3", kInt, {}},
    {"0X1F", kInt, {}},
    {"0B1", kInt, {}},
    {"1_000", kInt, {}},
    {"0x_1", kInt, {}},
    {" 1", kInt, {}},
    {"1 ", kInt, {}},
    {"", kInt, {}},
    {"+", kInt, {}},
    {"-", kInt, {}},
    {"--1", kInt, {}},
    {"+-1", kInt, {}},
    {"0x0x1", kInt, {}},
    {"1.0", kInt, {}},
    {"\xd9\xa1", kInt, {}},  // ARABIC-INDIC DIGIT ONE
    {"127", 1, 127},
    {"128", 1, {}},
    {"-128", 1, -128},
    {"-129", 1, {}},
    {"0x7f", 1, 127},
    {"0x80", 1, {}},
    {"0x-80", 1, -128},
    {"32767", 2, 32767},
    {"32768", 2, {}},
    {"-32768", 2, -32768},
    {"2147483647", kInt, 2147483647},
    {"2147483648", kInt, {}},
    {"-2147483648", kInt, -2147483648LL},
    {"-2147483649", kInt, {}},
    {"9223372036854775807", 8, 9223372036854775807LL},
    {"9223372036854775808", 8, {}},
    {"-9223372036854775808", 8, std::numeric_limits<std::int64_t>::min()},
    {"-9223372036854775809", 8, {}},
    {"0x-8000000000000000", 8, std::numeric_limits<std::int64_t>::min()},
    {"0x7fffffffffffffff", 8, 9223372036854775807LL},
    {"0b-1000000000000000000000000000000000000000000000000000000000000000", 8,
     std::numeric_limits<std::int64_t>::min()},
    {"99999999999999999999999999", 8, {}},
};

TEST(ScanText, ParseInt) {
  for (const auto& c : kIntCases) {
    auto parsed = parseInt(c.text, c.byteSize);
    EXPECT_EQ(parsed.ok(), c.value.has_value()) << '"' << c.text << "\" size " << c.byteSize;
    // The values are compared only when both sides have one, so a row that is wrongly accepted or
    // refused is reported above without reading an empty optional.
    if (parsed.ok() && c.value) {
      EXPECT_EQ(*parsed, *c.value) << c.text;
    }
    EXPECT_EQ(canScanInt(c.text, c.byteSize), c.value.has_value()) << c.text;
  }
}

// Kept apart from IntCase because the expected values reach 18446744073709551615, which a signed
// 64-bit field cannot hold.
struct UintCase {
  std::string_view text;
  int byteSize;
  std::optional<std::uint64_t> value;
};

// No sign is ever stripped for unsigned targets, so in "0x+5" the plus is met as a bad digit. The
// 8-byte limit rows exercise the overflow test before the last digit: with 1844674407370955161
// read so far, a final 5 still fits, since (max - 5) / 10 is that same number, but a final 6 does
// not, since (max - 6) / 10 is one less.
constexpr UintCase kUintCases[] = {
    {"5", kInt, 5},
    {"+5", kInt, {}},
    {"-5", kInt, {}},
    {"0x+5", kInt, {}},
    {"0-0", kInt, {}},
    {"0", kInt, 0},
    {"0", 1, 0},
    {"0", 8, 0},
    {"00", kInt, 0},
    {"0x1F", kInt, 31},
    {"0777", 2, 511},
    {"255", 1, 255},
    {"256", 1, {}},
    {"0xff", 1, 255},
    {"0x100", 1, {}},
    {"0b11111111", 1, 255},
    {"0b100000000", 1, {}},
    {"65535", 2, 65535},
    {"65536", 2, {}},
    {"4294967295", kInt, 4294967295ULL},
    {"4294967296", kInt, {}},
    {"18446744073709551615", 8, 18446744073709551615ULL},
    {"18446744073709551616", 8, {}},
    {"0xffffffffffffffff", 8, 18446744073709551615ULL},
    {"0x10000000000000000", 8, {}},
    {"01777777777777777777777", 8, 18446744073709551615ULL},
    {"02000000000000000000000", 8, {}},
    {"1_0", kInt, {}},
    {"", kInt, {}},
};

TEST(ScanText, ParseUint) {
  for (const auto& c : kUintCases) {
    auto parsed = parseUint(c.text, c.byteSize);
    EXPECT_EQ(parsed.ok(), c.value.has_value()) << '"' << c.text << "\" size " << c.byteSize;
    if (parsed.ok() && c.value) {
      EXPECT_EQ(*parsed, *c.value) << c.text;
    }
    EXPECT_EQ(canScanUint(c.text, c.byteSize), c.value.has_value()) << c.text;
  }
}

// Both failures refuse the text, so the tables cannot tell them apart; only the message shows
// which status was reached.
TEST(ScanText, IntegerMessagesTellSyntaxFromRange) {
  EXPECT_EQ(parseInt("12x", kInt).error().message(), "invalid integer: 12x");
  // One byte allows up to 127: before the final 8 the value 12 already exceeds (127 - 8) / 10 =
  // 11, so the digits are good but the number is too large.
  EXPECT_EQ(parseInt("128", 1).error().message(), "integer out of range: 128");
  // A bad digit after an overflow still makes the text invalid rather than too large.
  EXPECT_EQ(parseInt("99999999999999999999x", 8).error().message(),
            "invalid integer: 99999999999999999999x");
  // The minus counts as a bad digit, not as a number below the range, hence "invalid".
  EXPECT_EQ(parseUint("-1", kInt).error().message(), "invalid unsigned integer: -1");
  EXPECT_EQ(parseUint("256", 1).error().message(), "unsigned integer out of range: 256");
}

// The expected value is a double for both widths; for byteSize 4 it is the rounded float widened,
// so "16777217" expects 16777216.
struct FloatCase {
  std::string_view text;
  int byteSize;
  std::optional<double> value;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A hexadecimal exponent is a decimal power of two: "0x1.8p1" is 1.5 * 2 = 3 and "0x1p1_0" is 2^10
// = 1024. Near zero, the smallest positive double is about 4.94e-324, so 2e-324 lies below half of
// it and becomes zero, while 3e-324 lies above half and rounds up. At 4 bytes, 16777219 is halfway
// between 16777218 and 16777220 and goes to the latter, whose significand is even.
const FloatCase kFloatCases[] = {
    {"1.5", 8, 1.5},
    {".5", 8, 0.5},
    {"5.", 8, 5.0},
    {"-.5", 8, -0.5},
    {"+.5e+1", 8, 5.0},
    {"1e3", 8, 1000.0},
    {"1E-3", 8, 0.001},
    {"00.5", 8, 0.5},
    {"0x1p-2", 8, 0.25},
    {"0X1P-2", 8, 0.25},
    {"0x1.8p1", 8, 3.0},
    {"0x.8p0", 8, 0.5},
    {"0x1P+3", 8, 8.0},
    {"0x1e3p0", 8, 483.0},  // e is a hexadecimal digit
    {"-0x1p0", 8, -1.0},
    {"-Inf", 8, -kInf},
    {"inf", 8, kInf},
    {"+INF", 8, kInf},
    {"infinity", 8, kInf},
    {"-InFiNiTy", 8, -kInf},
    {"NaN", 8, kNaN},
    {"nan", 8, kNaN},
    {"NAN", 4, kNaN},
    {"1_000.5", 8, 1000.5},
    {"1_0e1_0", 8, 1e11},
    {"1.5e-3_0", 8, 1.5e-30},
    {"0x_1p0", 8, 1.0},
    {"0x1_0p0", 8, 16.0},
    {"0x1p1_0", 8, 1024.0},
    {"0_1", 8, 1.0},
    {"1e", 8, {}},
    {"1e+", 8, {}},
    {"0x1.8", 8, {}},
    {"0x1", 8, {}},
    {"0x1p", 8, {}},
    {"0xp1", 8, {}},
    {"0x.p1", 8, {}},
    {"0x", 8, {}},
    {"1.2.3", 8, {}},
    {"", 8, {}},
    {".", 8, {}},
    {"e5", 8, {}},
    {"+", 8, {}},
    {"-", 8, {}},
    {"+nan", 8, {}},
    {"-nan", 8, {}},
    {"nan(1)", 8, {}},
    {"infin", 8, {}},
    {"infinityy", 8, {}},
    {"--1", 8, {}},
    {"1__0", 8, {}},
    {"_1", 8, {}},
    {"1_", 8, {}},
    {"1_.5", 8, {}},
    {"1._5", 8, {}},
    {"1_e5", 8, {}},
    {"1e_5", 8, {}},
    {"0x1p_1", 8, {}},
    {"0x__1p0", 8, {}},
    {"+_1", 8, {}},
    {"in_f", 8, {}},
    {" 1", 8, {}},
    {"1 ", 8, {}},
    {"1 000", 8, {}},
    {"1,5", 8, {}},
    {"0b1", 8, {}},
    {"1p3", 8, {}},
    {"0x1e3", 8, {}},
    {"1e400", 8, {}},
    {"-1e400", 8, {}},
    {"0x1p1024", 8, {}},
    {"1e99999999999999999999", 8, {}},
    {"1.7976931348623157e308", 8, 1.7976931348623157e308},
    {"1.7976931348623159e308", 8, {}},
    {"0x1.fffffffffffffp1023", 8, 1.7976931348623157e308},
    // Below the smallest value the nearest value is zero, which is accepted.
    {"1e-400", 8, 0.0},
    {"0x1p-2000", 8, 0.0},
    {"2e-324", 8, 0.0},
    {"3e-324", 8, 4.9406564584124654e-324},
    {"0.0e-99999999999999999999", 8, 0.0},
    {"0e99999999999999999999", 8, 0.0},
    // Ties go to the even neighbour.
    {"9007199254740993", 8, 9007199254740992.0},
    {"9007199254740995", 8, 9007199254740996.0},
    {"1e39", 8, 1e39},
    {"1e39", 4, {}},
    {"0x1p128", 4, {}},
    {"3.4028235e38", 4, 3.4028234663852886e38},
    {"0x1.fffffep127", 4, 3.4028234663852886e38},
    {"3.40282356779733661637539395458142568448e38", 4, {}},  // the tie rounds to infinity
    {"1e-46", 4, 0.0},
    {"16777217", 4, 16777216.0},
    {"16777219", 4, 16777220.0},
    {"0.1", 4, static_cast<double>(0.1f)},
    // Rounded once to float32, not through float64 (which would land on the tie and go down).
    {"1.0000000596046447753906251", 4, 1.00000011920928955078125},
    {"1.0000000596046447753906251", 8, 1.0000000596046448},
};

// The conversions that the float types carry.
const reflect::FloatConversions& floats() { return *reflect::typeOf<double>()->floats; }

TEST(ScanText, ParseFloat) {
  for (const auto& c : kFloatCases) {
    // The conversions come from double even for the 4-byte rows, so byteSize alone selects the
    // target width.
    auto parsed = parseFloat(c.text, c.byteSize, floats());
    EXPECT_EQ(parsed.ok(), c.value.has_value()) << '"' << c.text << "\" size " << c.byteSize;
    EXPECT_EQ(canScanFloat(c.text, c.byteSize, floats()), c.value.has_value()) << c.text;
    // The form alone is checked without converting: every text it passes is a value or out of
    // range.
    bool outOfRange = !parsed.ok() && parsed.error().message().starts_with("float out of range");
    // For example "1e400" is refused as out of range yet has the form, whereas "1e" is refused as
    // invalid and has not.
    EXPECT_EQ(hasFloatForm(c.text), parsed.ok() || outOfRange) << c.text;
    if (!parsed.ok() || !c.value) continue;
    // NaN is unequal to itself, so the equality check below would fail even on a correct result.
    if (std::isnan(*c.value)) {
      EXPECT_TRUE(std::isnan(*parsed)) << c.text;
    } else {
      EXPECT_EQ(*parsed, *c.value) << c.text;
      // Positive and negative zero compare equal, so the sign needs its own check; "1e-400" must
      // give the positive one.
      EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value)) << c.text;
    }
  }
}

// The sign must survive when the magnitude is zero or rounds to it: "-1e-400" is nearest to zero
// but has to come back as -0.
TEST(ScanText, FloatSignReachesZeroAndUnderflow) {
  for (auto text : {"-0", "-0.0", "-1e-400", "-0x1p-2000"}) {
    auto parsed = parseFloat(text, 8, floats());
    // Stops the test here on a refusal, because the next lines read the value.
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ(*parsed, 0.0) << text;
    EXPECT_TRUE(std::signbit(*parsed)) << text;
  }
}

TEST(ScanText, FloatMessagesTellSyntaxFromRange) {
  EXPECT_EQ(parseFloat("1e", 8, floats()).error().message(), "invalid float: 1e");
  // 1e39 fits a double but exceeds the largest 4-byte float, about 3.4e38, so the narrow width is
  // what triggers the range error.
  EXPECT_EQ(parseFloat("1e39", 4, floats()).error().message(), "float out of range: 1e39");
}

}  // namespace
