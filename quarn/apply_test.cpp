/*
 * Drives apply with hand-built configuration, environment and command-line values and looks at
 * both ends: what the implementation receives and what the call hands back. Recorder serves the
 * tests of option records by copying the received record into itself; the other tests build a Cmd
 * of their own and capture locals. Input goes to apply directly, without the validation step that
 * its header requires, so each test has to supply values that fit the parameter types.
 */
#include "quarn/apply.hpp"

#include <gtest/gtest.h>

#include "quarn/option_test_util.hpp"

#include <sstream>

namespace shop {

// An enumeration over bool, so an option without a text, as flagOption makes, can turn it from Off
// to On.
enum class Flag : bool { Off, On };

struct Server {
  std::string Host;
  int Port = 0;
};
// Reflection finds members by this list, so a field added to a record has to be added here as
// well.
BOOST_DESCRIBE_STRUCT(Server, (), (Host, Port))

struct Common {
  bool Verbose = false;
};
BOOST_DESCRIBE_STRUCT(Common, (), (Verbose))

struct Options : Common {
  // Option names follow the nesting: Primary.Host is primary-host and Backup->Port is backup-port,
  // while Verbose of the base record needs no prefix.
  std::vector<std::string> Tag;
  int Count = 0;
  std::optional<int> Limit;
  std::shared_ptr<Server> Backup;
  Server Primary;
  Flag Mark = Flag::Off;
};
BOOST_DESCRIBE_STRUCT(Options, (Common), (Tag, Count, Limit, Backup, Primary, Mark))

}  // namespace shop

namespace {

using quarn::detail::CommandLine;
using quarn::detail::ConfigValues;
using quarn::detail::Env;

using quarn::testing::flagOption;
using quarn::testing::textOption;

// Runs `apply` on an implementation that records the options it received.
struct Recorder {
  shop::Options got;
  bool called = false;
  errors::Result<std::vector<reflect::Value>> run(const ConfigValues& c, const Env& e,
                                                  const CommandLine& cl,
                                                  std::vector<std::string> shortForms = {}) {
    // Each field is copied by hand, so a new field of Options has to be added here or its checks
    // would see the default. The lambda holds this, which is valid because apply calls it before
    // run returns.
    std::function<void(const shop::Options&)> impl = [this](const shop::Options& o) {
      got.Tag = o.Tag;
      got.Count = o.Count;
      got.Limit = o.Limit;
      got.Backup = o.Backup;
      got.Primary = o.Primary;
      got.Verbose = o.Verbose;
      got.Mark = o.Mark;
      called = true;
    };
    quarn::Cmd cmd{.impl = reflect::Any(impl), .shortForms = std::move(shortForms)};
    std::istringstream in;
    std::ostringstream out;
    return quarn::detail::apply(in, out, cmd, c, e, cl);
  }
};

TEST(Apply, LaterSourcesReplaceWholeFields) {
  Recorder r;
  ConfigValues c{
      .values = {{"tag", {"c1", "c2", "c3"}}, {"count", {"1"}}, {"primary-host", {"cfg"}}}};
  Env e{.values = {{"tag", {"e1"}}, {"count", {"2"}}}};
  // Tag goes from c1, c2, c3 to e1 and then to l1, l2. Replacement works between sources, while
  // repeated options within the command line add up, and t reaches Tag through the pair in
  // shortForms.
  CommandLine cl{
      .options = {textOption("tag", "l1"), textOption("count", "3"), textOption("t", "l2", true)}};
  ASSERT_TRUE(r.run(c, e, cl, {"tag", "t"}).ok());
  EXPECT_EQ(r.got.Tag, (std::vector<std::string>{"l1", "l2"}));
  EXPECT_EQ(r.got.Count, 3);
  // Only the configuration names this field, so no later source touches it.
  EXPECT_EQ(r.got.Primary.Host, "cfg");
}

TEST(Apply, EnvironmentListAndUnknownNames) {
  Recorder r;
  // A name that matches no field is passed over without an error.
  Env e{.values = {{"tag", {"a", "b"}}, {"no-such-option", {"x"}}}};
  ASSERT_TRUE(r.run({}, e, {}).ok());
  EXPECT_EQ(r.got.Tag, (std::vector<std::string>{"a", "b"}));
}

TEST(Apply, PointersAllocatedOnlyWhenNamed) {
  Recorder r;
  CommandLine cl{.options = {flagOption("verbose")}};
  ASSERT_TRUE(r.run({}, {}, cl).ok());
  EXPECT_TRUE(r.got.Verbose);  // through the embedded record
  EXPECT_FALSE(r.got.Limit.has_value());
  EXPECT_EQ(r.got.Backup, nullptr);

  Recorder nested;
  // Naming one field of Backup is enough to allocate the whole record, and 0x10 is read as
  // hexadecimal, giving 16.
  CommandLine port{
      .options = {textOption("backup-port", "0x10"), textOption("limit", "4"), flagOption("mark")}};
  ASSERT_TRUE(nested.run({}, {}, port).ok());
  ASSERT_NE(nested.got.Backup, nullptr);
  EXPECT_EQ(nested.got.Backup->Port, 16);
  EXPECT_EQ(nested.got.Limit, 4);
  EXPECT_EQ(nested.got.Mark, shop::Flag::On);
}

int add(int first, quarn::Variadic<int> rest) {
  for (int r : rest) first += r;
  return first;
}

TEST(Apply, PositionalAndVariadicArguments) {
  quarn::Cmd cmd{.impl = reflect::Any(&add)};
  std::istringstream in;
  std::ostringstream out;
  // Prefixes choose the base: 1 + 2 + 8 = 11, with 010 read as octal. Decimal reading of 010 would
  // give 13.
  CommandLine cl{.positional = {"1", "0x2", "010"}};
  auto results = quarn::detail::apply(in, out, cmd, {}, {}, cl);
  ASSERT_TRUE(results.ok());
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ((*results)[0].as<int>(), 11);
}

TEST(Apply, RecordParametersWithoutInputStayZero) {
  bool sawNull = false;
  // Starts at a value the call cannot produce here, so the 0 expected below proves that the
  // implementation ran and wrote it.
  std::size_t variadicCount = 7;
  std::function<void(shop::Server*, quarn::Variadic<shop::Common>)> impl =
      [&](shop::Server* s, quarn::Variadic<shop::Common> extra) {
        sawNull = s == nullptr;
        variadicCount = extra.size();
      };
  quarn::Cmd cmd{.impl = reflect::Any(impl)};
  std::istringstream in;
  std::ostringstream out;
  ASSERT_TRUE(quarn::detail::apply(in, out, cmd, {}, {}, {}).ok());
  EXPECT_TRUE(sawNull);
  EXPECT_EQ(variadicCount, 0u);

  // One option for each record type: host makes the pointer non-null, and verbose gives the
  // variadic parameter a single element.
  CommandLine cl{.options = {textOption("host", "h"), flagOption("verbose")}};
  ASSERT_TRUE(quarn::detail::apply(in, out, cmd, {}, {}, cl).ok());
  EXPECT_FALSE(sawNull);
  EXPECT_EQ(variadicCount, 1u);
}

TEST(Apply, ResultsSplitFromTheError) {
  std::istringstream in;
  std::ostringstream out;
  // The error is the sole result here, so it becomes the failure of apply and leaves nothing to
  // print.
  std::function<errors::Error()> failing = [] { return errors::New("broken"); };
  auto failed =
      quarn::detail::apply(in, out, quarn::Cmd{.impl = reflect::Any(failing)}, {}, {}, {});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "broken");

  // A returned pair counts as two results. The empty error at its end is dropped, which leaves one
  // value, and the text written to the stream parameter lands in out.
  std::function<std::pair<std::string, errors::Error>(std::ostream&)> fine = [](std::ostream& o) {
    o << "streamed";
    return std::pair<std::string, errors::Error>{"value", {}};
  };
  auto ok = quarn::detail::apply(in, out, quarn::Cmd{.impl = reflect::Any(fine)}, {}, {}, {});
  ASSERT_TRUE(ok.ok());
  ASSERT_EQ(ok->size(), 1u);
  EXPECT_EQ((*ok)[0].getString(), "value");
  EXPECT_EQ(out.str(), "streamed");
}

}  // namespace
