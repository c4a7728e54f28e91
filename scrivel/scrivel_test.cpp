// Entry points, settings and the first-error writer.
#include "scrivel/scrivel.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "scrivel/failing_buffer_test_util.hpp"
#include "scrivel/test_support.hpp"

namespace {

using scrivel_test::ScopedSettings;
using namespace shapes;

// With TABWIDTH 4 the soft limit becomes 80 - 4 = 76 and the hard one 80 * 3 / 2 - 4 = 116. Only
// an unset or empty variable leads to the lower-case name; a text that does not parse, such as
// "abc", goes straight to the default.
TEST(Settings, DefaultsDeriveFromEarlierValues) {
  struct Case {
    // The array behind each list lives as long as `cases`, because aggregate initialization
    // extends its lifetime, so the loop can still read it.
    std::initializer_list<std::pair<const char*, const char*>> env;
    std::int64_t tab, cols0, cols1;
    bool sortMaps;
  };
  const Case cases[] = {
      {{}, 8, 72, 112, true},
      {{{"TABWIDTH", "4"}}, 4, 76, 116, true},
      {{{"LINEWIDTH", "73"}}, 8, 73, 113, true},  // (8 + 73) * 3 / 2 truncates 121.5
      {{{"linewidth", "100"}}, 8, 100, 154, true},
      {{{"LINEWIDTH", ""}, {"linewidth", "50"}}, 8, 50, 79, true},
      {{{"LINEWIDTH", "60"}, {"linewidth", "50"}}, 8, 60, 94, true},
      {{{"LINEWIDTH", "abc"}}, 8, 72, 112, true},
      {{{"LINEWIDTH", " 60"}}, 8, 72, 112, true},
      {{{"LINEWIDTH", "+60"}}, 8, 60, 94, true},
      {{{"LINEWIDTH", "+-60"}}, 8, 72, 112, true},
      {{{"LINEWIDTH", "99999999999999999999"}}, 8, 72, 112, true},
      {{{"TABWIDTH", "0"}, {"LINEWIDTH", "-10"}}, 0, -10, -15, true},
      {{{"LINEWIDTH1", "7"}}, 8, 72, 7, true},
      {{{"MAPSORT", "0"}}, 8, 72, 112, false},
      {{{"mapsort", "0"}}, 8, 72, 112, false},
      {{{"MAPSORT", "no"}}, 8, 72, 112, true},
      {{{"MAPSORT", "-1"}}, 8, 72, 112, true},
  };
  for (const auto& c : cases) {
    // Made anew in each round, so the settings of one case are gone before the next.
    ScopedSettings env(c.env);
    auto s = scrivel::readSettings();
    SCOPED_TRACE(testing::Message() << c.tab << " " << c.cols0 << " " << c.cols1);
    EXPECT_EQ(s.tab, c.tab);
    EXPECT_EQ(s.cols0, c.cols0);
    EXPECT_EQ(s.cols1, c.cols1);
    EXPECT_EQ(s.sortMaps, c.sortMaps);
  }
}

TEST(Settings, ExtremeValuesWrapAroundInsteadOfOverflowing) {
  ScopedSettings env({{"TABWIDTH", "9223372036854775807"}});
  auto s = scrivel::readSettings();
  // The difference fits in 64 bits, and tab + cols0 is 80 again, which makes cols1 120 - tab.
  // Printing then works with widths clamped to 2^40 either way.
  EXPECT_EQ(s.cols0, 80 - s.tab);
  std::ostringstream out;
  auto [n, err] = scrivel::Fprintwt(out, Task{"x", {"a", "b"}, true});
  EXPECT_TRUE(err.ok());
  EXPECT_EQ(out.str(), "Task{Name: \"x\", Args: []{\"a\", \"b\"}, Verbose: true}");
}

// Checks the byte count against the text on every call. EXPECT is needed here, since ASSERT
// returns without a value and cannot be used in a function that returns a string.
std::string printed(const auto&... values) {
  std::ostringstream out;
  auto [n, err] = scrivel::Fprintwt(out, values...);
  EXPECT_TRUE(err.ok());
  EXPECT_EQ(n, out.str().size());
  return out.str();
}

// On one line the task would take 107 columns, past the soft limit of 72 though within the hard
// limit of 112. The Args field with its comma takes 70 and stays whole.
TEST(Fprintwt, WorkedTaskExampleBreaksOneFieldPerLine) {
  ScopedSettings env;
  Task task{"example", {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"}, true};
  EXPECT_EQ(
      printed(task),
      "Task{\n"
      "\tName: \"example\",\n"
      "\tArgs: []{\"alpha\", \"beta\", \"gamma\", \"delta\", \"epsilon\", \"zeta\", \"eta\"},\n"
      "\tVerbose: true,\n"
      "}");
}

TEST(Fprintwt, ValuesAndSeparators) {
  ScopedSettings env;
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(printed(reflect::Any()), "nil");
  EXPECT_EQ(printed(reflect::Value()), "nil");
  EXPECT_EQ(printed(1, std::string("a")), "1\n\"a\"");
  EXPECT_EQ(printed(reflect::Any(2L)), "int64(2)");  // an Any argument prints what it holds
  EXPECT_EQ(printed(reflect::Value::of(Point{1, 2})), "Point{X: 1, Y: 2}");

  std::ostringstream out;
  const reflect::Value two[] = {reflect::Value::of(1), reflect::Value::of(2)};
  // Without wrap a blank separates the values, which gives 3 bytes.
  auto [n, err] = scrivel::fprintValues(out, scrivel::Opts::types, two);
  EXPECT_TRUE(err.ok());
  EXPECT_EQ(out.str(), "1 2");
  EXPECT_EQ(n, 3u);
}

TEST(Fprintwt, SettingsSteerTheLayout) {
  std::vector<unsigned char> bytes{1, 2, 3};
  // The keys tell the two orders apart: std::map iterates 9 first, while sorting by text puts "10"
  // first, as '1' is less than '9'.
  std::map<int, int> map{{9, 1}, {10, 2}};
  {
    ScopedSettings env({{"LINEWIDTH", "0"}});  // hard limit (8 + 0) * 3 / 2 - 8 = 4
    EXPECT_EQ(printed(bytes), "[]byte{\n\t01\n\t02\n\t03\n}");
    EXPECT_EQ(printed(Point{1, 2}), "Point{\n\tX: 1,\n\tY: 2,\n}");
  }
  {
    ScopedSettings env({{"MAPSORT", "0"}});
    EXPECT_EQ(printed(map), "map[int]int{9: 1, 10: 2}");
  }
  {
    // "no" is not a number, so the default of 1 holds and the keys are sorted.
    ScopedSettings env({{"MAPSORT", "no"}});
    EXPECT_EQ(printed(map), "map[int]int{10: 2, 9: 1}");
  }
  {
    // A broken node indents with tabs whatever width one level counts for.
    ScopedSettings env({{"TABWIDTH", "2"}, {"LINEWIDTH", "10"}});
    // The hard limit is (2 + 10) * 3 / 2 - 2 = 16, and the point needs 21 columns on one line.
    EXPECT_EQ(printed(Point{100, 200}), "Point{\n\tX: 100,\n\tY: 200,\n}");
  }
}

TEST(Fprintwt, FirstWriteErrorStopsAllOutput) {
  ScopedSettings env;
  std::vector<int> big(200000, 7);  // far more than one buffered piece
  std::ostringstream full;
  ASSERT_TRUE(scrivel::Fprintwt(full, big).second.ok());

  for (std::size_t limit : {std::size_t{0}, std::size_t{1000}, std::size_t{70000}}) {
    SCOPED_TRACE(limit);
    scrivel::testing::FailingBuffer buffer(limit);
    std::ostream out(&buffer);
    auto [n, err] = scrivel::Fprintwt(out, big, big, std::string("after"));
    // Bytes taken by the write that fell short count as written too.
    EXPECT_EQ(n, limit);
    EXPECT_EQ(err.message(), "write failed");
    // One list alone is longer than the largest limit, so its text serves as the expected prefix
    // for all three.
    EXPECT_EQ(buffer.accepted, full.str().substr(0, limit));
    EXPECT_EQ(buffer.refusals, 1);  // nothing is tried after the first refusal
    EXPECT_TRUE(out.bad());
  }
}

TEST(Fprintwt, AStreamThatFailedBeforeGetsNothing) {
  ScopedSettings env;
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  auto [n, err] = scrivel::Fprintwt(out, 1);
  EXPECT_EQ(n, 0u);
  // A stream that is not good is offered nothing, and errno was reset before, so the error gets
  // the general message.
  EXPECT_EQ(err.message(), "write failed");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
