/*
 * Runs validateInput over a table of invocations and compares the message of the returned error,
 * where an empty text stands for success. Three small signatures supply the fields and parameters;
 * their bodies are empty because validation reads only the signature. Each failing case breaks a
 * single rule, so its message shows which check refused the input.
 */
#include "quarn/input.hpp"

#include <gtest/gtest.h>

#include "quarn/option_test_util.hpp"

namespace inputs {

// Ids is the field that may be given several times; Name and Port take one value each. The cases
// address the fields in lower case, as ids, name and port.
struct Options {
  std::string Name;
  std::vector<int> Ids;
  bool Dry = false;
  int Port = 0;
};
BOOST_DESCRIBE_STRUCT(Options, (), (Name, Ids, Dry, Port))

void run(Options, int, std::string) {}
// The stream is not counted, so one positional argument remains and an empty command line falls
// short of a minimum of 1.
void write(std::ostream&, std::string) {}
// One fixed double, then any number of ints: the minimum is 1, and only the command's own maximum
// limits the count.
void many(Options, double, quarn::Variadic<int>) {}

}  // namespace inputs

namespace {

using quarn::detail::CommandLine;
using quarn::detail::ConfigValues;
using quarn::detail::Env;

using quarn::testing::flagOption;
using quarn::testing::textOption;

TEST(ValidateInput, MessagesInTheirOrder) {
  // The pair lets the short option n reach the field name, and makes its message read "--name,
  // -n".
  quarn::Cmd cmd{.impl = reflect::Any(&inputs::run), .shortForms = {"name", "n"}};
  quarn::Cmd writer{.impl = reflect::Any(&inputs::write)};
  quarn::Cmd variadic{.impl = reflect::Any(&inputs::many), .maxPositional = 3};
  // Fits the int and the string of run, so in cases using it the positional check passes and
  // cannot hide the result of an earlier stage.
  const std::vector<std::string> good = {"1", "x"};
  // Inputs left as {} are empty and pass their stage. The command is held by pointer, so the
  // commands above must outlive the table.
  struct Case {
    const char* what;
    const quarn::Cmd* cmd;
    quarn::Config conf;
    ConfigValues c;
    Env e;
    CommandLine cl;
    std::string message;
  };
  // The config cases differ in their source: with ConfigFromOption two text values pass, while a
  // bare flag fails because the reserved option is text. With an empty Config the same name is
  // unsupported. In "variadic element", "1.5" goes to the double and "2" to the int; "x" at index
  // 2 is again checked as an int and fails.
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
       "environment variable cannot be applied, type mismatch: APP_PORT"},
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
       "received boolean value for field that does not accept it: --name, -n"},
      {"option mismatch",
       &cmd,
       {},
       {},
       {},
       {.options = {textOption("ids", "z")}, .positional = good},
       "option cannot be applied, type mismatch: --ids"},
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
       "received boolean value for field that does not accept it: --config"},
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
       "cannot apply positional argument at index 0, expecting int"},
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
       "cannot apply positional argument at index 2, expecting int"},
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
    // The case's label is added to a failure, as all cases share this one line.
    EXPECT_EQ(err.message(), c.message) << c.what;
  }
}

}  // namespace
