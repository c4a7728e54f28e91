#include "quarn/input.hpp"

#include <gtest/gtest.h>

#include "lorekeep/lorekeep.hpp"
#include "quarn/option_test_util.hpp"

namespace inputs {

enum class Priority : std::uint8_t { Low, Normal, VeryHigh };
BOOST_DESCRIBE_ENUM(Priority, Low, Normal, VeryHigh)

struct Options {
  std::string Name;
  std::vector<int> Ids;
  bool Dry = false;
  int Port = 0;
  Priority Level = Priority::Normal;
  std::int8_t Small = 0;
  std::uint64_t Big = 0;
  double Ratio = 0;
};
BOOST_DESCRIBE_STRUCT(Options, (), (Name, Ids, Dry, Port, Level, Small, Big, Ratio))

void run(Options, int, std::string) {}
void show(Options, int, Priority) {}
const lorekeep::Registration docs{{"inputs.show", "Shows a note.\nfunc(o, id, priority)"}};
void write(std::ostream&, std::string) {}
void many(Options, double, quarn::Variadic<int>) {}

}  // namespace inputs

namespace {

using quarn::detail::CommandLine;
using quarn::detail::ConfigValues;
using quarn::detail::Env;

using quarn::testing::flagOption;
using quarn::testing::textOption;

TEST(ValidateInput, MessagesInTheirOrder) {
  quarn::Cmd cmd{.impl = reflect::Any(&inputs::run), .shortForms = {"name", "n"}};
  quarn::Cmd writer{.impl = reflect::Any(&inputs::write)};
  quarn::Cmd variadic{.impl = reflect::Any(&inputs::many), .maxPositional = 3};
  quarn::Cmd named{.impl = reflect::Any(reflect::named<&inputs::show>())};
  const std::vector<std::string> good = {"1", "x"};
  struct Case {
    const char* what;
    const quarn::Cmd* cmd;
    quarn::Config conf;
    ConfigValues c;
    Env e;
    CommandLine cl;
    std::string message;
  };
  const Case cases[] = {
      {"all fine",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("ids", "1"), textOption("ids", "2")}, .positional = good},
       ""},
      {"unknown keys ignored",
       &cmd,
       {},
       {.values = {{"nope", {"x", "y"}}}},
       {.values = {{"other", {"1"}}}},
       {.positional = good},
       ""},
      {"config list on scalar",
       &cmd,
       {},
       {.values = {{"port", {"1", "2"}}}, .originalNames = {{"port", "PORT"}}},
       {},
       {.positional = good},
       "expected only one value, received 2, as environment value, PORT"},
      {"env type mismatch",
       &cmd,
       {},
       {},
       {.values = {{"port", {"x"}}}, .originalNames = {{"port", "APP_PORT"}}},
       {.positional = good},
       "environment variable cannot be applied, type mismatch: APP_PORT, expected an integer from "
       "-2147483648 to 2147483647"},
      {"configuration entry type mismatch, with its file and line",
       &cmd,
       {},
       {.values = {{"port", {"1", "x"}}, {"ids", {"1", "2"}}},
        .originalNames = {{"port", "Port"}},
        .locations = {{"port", {"a.conf:3", "b.conf:7"}}}},
       {},
       {.positional = good},
       "expected only one value, received 2, as environment value, Port at b.conf:7"},
      {"configuration entry of a list option",
       &cmd,
       {},
       {.values = {{"ids", {"1", "x"}}},
        .originalNames = {{"ids", "ids"}},
        .locations = {{"ids", {"a.conf:3", "a.conf:4"}}}},
       {},
       {.positional = good},
       "environment variable cannot be applied, type mismatch: ids at a.conf:4, expected an "
       "integer from -2147483648 to 2147483647"},
      {"an enumeration takes its names only",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("level", "1")}, .positional = good},
       "option cannot be applied, type mismatch: --level, expected one of: low, normal, "
       "very-high"},
      {"an enumeration in any casing of its kebab-case name",
       &cmd,
       {},
       {},
       {.values = {{"level", {"VERY_HIGH"}}}},
       {.options = {textOption("level", "VeryHigh"), textOption("level", "very-high")},
        .positional = good},
       "expected only one value, received 2, as option, --level"},
      {"widths in words",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("small", "200")}, .positional = good},
       "option cannot be applied, type mismatch: --small, expected an integer from -128 to 127"},
      {"unsigned eight bytes",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("big", "-1")}, .positional = good},
       "option cannot be applied, type mismatch: --big, expected a non-negative integer"},
      {"floats",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("ratio", "half")}, .positional = good},
       "option cannot be applied, type mismatch: --ratio, expected a number"},
      {"a close option name",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("prot", "1")}, .positional = good},
       "option not supported: --prot\ndid you mean \"--port\"?"},
      {"the reserved config option is a candidate",
       &cmd,
       quarn::ConfigFromOption(),
       {},
       {},
       {.options = {textOption("confg", "a")}, .positional = good},
       "option not supported: --confg\ndid you mean \"--config\"?"},
      {"unsupported option",
       &cmd,
       {},
       {},
       {},
       {.options = {flagOption("x", true)}, .positional = good},
       "option not supported: --x"},
      {"scalar twice",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("port", "1"), textOption("port", "2")}, .positional = good},
       "expected only one value, received 2, as option, --port"},
      {"boolean on text",
       &cmd,
       {},
       {},
       {},
       {.options = {flagOption("n", true)}, .positional = good},
       "received boolean value for field that does not accept it: --name, -n, expected a text"},
      {"option mismatch",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("ids", "z")}, .positional = good},
       "option cannot be applied, type mismatch: --ids, expected an integer from -2147483648 to "
       "2147483647"},
      {"config option reserved",
       &cmd,
       quarn::ConfigFromOption(),
       {},
       {},
       {.options = {textOption("config", "a"), textOption("config", "b")}, .positional = good},
       ""},
      {"config without value",
       &cmd,
       quarn::MergeConfig(quarn::ConfigFromOption()),
       {},
       {},
       {.options = {flagOption("config")}, .positional = good},
       "received boolean value for field that does not accept it: --config, expected a text"},
      {"config not offered",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("config", "a")}, .positional = good},
       "option not supported: --config"},
      {"too few",
       &cmd,
       {},
       {},
       {},
       {.positional = {"1"}},
       "not enough positional arguments, expected minimum 2"},
      {"too many",
       &cmd,
       {},
       {},
       {},
       {.positional = {"1", "x", "y"}},
       "too many positional arguments, expected maximum 2"},
      {"bad positional",
       &cmd,
       {},
       {},
       {},
       {.positional = {"abc", "x"}},
       "cannot apply positional argument at index 0 (arg0), expected an integer from -2147483648 "
       "to 2147483647"},
      {"positional names from the registry",
       &named,
       {},
       {},
       {},
       {.positional = {"1", "urgent"}},
       "cannot apply positional argument at index 1 (priority), expected one of: low, normal, "
       "very-high"},
      {"writer is no positional",
       &writer,
       {},
       {},
       {},
       {},
       "not enough positional arguments, expected minimum 1"},
      {"variadic element",
       &variadic,
       {},
       {},
       {},
       {.positional = {"1.5", "2", "x"}},
       "cannot apply positional argument at index 2 (arg1), expected an integer from -2147483648 "
       "to 2147483647"},
      {"command maximum",
       &variadic,
       {},
       {},
       {},
       {.positional = {"1.5", "2", "3", "4"}},
       "too many positional arguments, expected maximum 3"},
  };
  for (const auto& c : cases) {
    auto err = quarn::detail::validateInput(*c.cmd, c.conf, c.c, c.e, c.cl);
    EXPECT_EQ(err.message(), c.message) << c.what;
  }
}

}  // namespace
