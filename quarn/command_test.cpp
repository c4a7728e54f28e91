/*
 * Checks the validation of command trees against exact messages. The `app` namespace supplies
 * option records and empty functions whose signatures each provoke or avoid a particular rule;
 * they are never called, since validation reads only their types. A table test builds one small
 * tree per row and compares the whole error text, where an empty text stands for a valid tree. Two
 * further tests cover the cause kept inside wrapped errors and the order in which short forms are
 * collected.
 */
#include "quarn/command.hpp"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>

namespace app {

struct Opts {
  int Count = 0;
  bool Verbose = false;
  std::string Output;
};
// Boost.Describe finds descriptors by argument-dependent lookup, so the macro must stand in the
// namespace of its struct. A member missing from the list would not be described.
BOOST_DESCRIBE_STRUCT(Opts, (), (Count, Verbose, Output))

struct Counted {
  // Same option name as Opts::Count with another integer width, which counts as compatible.
  long Count = 0;
};
BOOST_DESCRIBE_STRUCT(Counted, (), (Count))

struct Named {
  // Same option name again, but text against a number, so it clashes with Opts.
  std::string Count;
};
BOOST_DESCRIBE_STRUCT(Named, (), (Count))

struct Configured {
  // Becomes the option "config", which is a fault only when the configuration includes
  // ConfigFromOption.
  std::string Config;
};
BOOST_DESCRIBE_STRUCT(Configured, (), (Config))

struct Short {
  // The field V is itself named "v" as an option, so v cannot also be the short form of "verbose".
  bool V = false;
  bool Verbose = false;
};
BOOST_DESCRIBE_STRUCT(Short, (), (V, Verbose))

struct Versioned {
  // Gives v a second possible long name, "version", next to "verbose" in Opts.
  bool Version = false;
};
BOOST_DESCRIBE_STRUCT(Versioned, (), (Version))

struct Node {
  // Refers to itself through a pointer, which is enough to count as circular.
  Node* Next = nullptr;
};
BOOST_DESCRIBE_STRUCT(Node, (), (Next))

void opts(Opts) {}
void counts(Opts, Counted) {}
void clash(Opts, const Named&) {}
void configured(Configured) {}
void shortened(Short) {}
void versioned(Versioned) {}
void circular(Node) {}

struct Labelled {
  std::map<std::string, int> Labels;
};
BOOST_DESCRIBE_STRUCT(Labelled, (), (Labels))
void labelled(Labelled) {}
// One reader by reference and one by pointer: both spellings count, making two.
void readers(std::istream&, std::istream*) {}
// The accepted mix: one reader, one writer and a single fixed text.
void streams(std::istream&, std::ostream&, std::string) {}
void map(std::map<std::string, int>) {}
void complex(std::complex<double>) {}
void array(std::array<int, 2>) {}
void any(reflect::Any) {}
// An interface type with methods, in contrast to the empty interface above.
void error(errors::Error) {}
void twoTexts(std::string, std::string) {}
// Has two fixed parameters and an open end, so a minimum of 3 is valid here but not for twoTexts.
void twoTextsAndMore(std::string, std::string, quarn::Variadic<std::string>) {}
// Holds just one reader parameter, so it passes the limit on readers and reaches the variadic
// rule.
void variadicReaders(quarn::Variadic<std::istream*>) {}

}  // namespace app

namespace {

using namespace quarn;
using detail::validateCommand;

// One row of the table. `conf` comes last with a default, so that rows which do not depend on
// configuration can leave it out.
struct Case {
  const char* what;
  Cmd tree;
  std::string message;  // empty: the tree is valid
  Config conf = {};
};

// Puts `child` under a parent "r" without an implementation, so that the expected messages show
// the path prefix.
Cmd root(Cmd child) { return Command("r", std::move(child)); }

// Comparing whole messages also pins the prefixes: rules on an implementation carry "r: ", while
// unassigned short forms do not, as they are found after the walk. Rows are built so that no
// earlier rule fires first: "max below min" needs the variadic function, because with twoTexts a
// minimum of 3 would already fail against its 2 fixed parameters.
TEST(Validation, FirstFailingRuleNamesItsCommand) {
  const Case cases[] = {
      {"a number is no implementation", root(Command("bad", 42)),
       "r: bad: command implementation not a function"},
      {"a record is no implementation", Command("r", app::Opts{}),
       "r: command implementation not a function"},
      {"the path to a deep failure", root(Command("a", Command("b", 1.5))),
       "r: a: b: command implementation not a function"},
      {"circular option record", Command("r", app::circular),
       "r: circular type definitions not allowed: Node"},
      {"map option field", Command("r", app::labelled),
       "r: unsupported option field type: map[string]int: Labels"},
      {"two readers", Command("r", app::readers),
       "r: only zero or one reader and zero or one writer parameters is supported"},
      {"variadic readers", Command("r", app::variadicReaders),
       "r: variadic reader or writer parameter not supported"},
      {"one reader and one writer", Command("r", app::streams), ""},
      {"map parameter", Command("r", app::map), "r: unsupported parameter type: map[string]int"},
      {"complex parameter", Command("r", app::complex),
       "r: unsupported parameter type: complex128"},
      {"fixed array parameter", Command("r", app::array), "r: unsupported parameter type: [2]int"},
      {"empty interface parameter", Command("r", app::any), ""},
      {"interface with methods", Command("r", app::error), "r: 'non-empty' interface parameter"},
      {"min below the fixed parameters", MinPositional(Command("r", app::twoTexts), 1),
       "r: minimum positional defined as 1 but the implementation expects minimum 2 fixed "
       "parameters"},
      {"min above the fixed parameters without variadic",
       MinPositional(Command("r", app::twoTexts), 3),
       "r: minimum positional defined as 3 but the implementation has only 2 fixed parameters and "
       "no variadic parameter"},
      {"min above the fixed parameters with variadic",
       MinPositional(Command("r", app::twoTextsAndMore), 3), ""},
      {"max below the fixed parameters", MaxPositional(Command("r", app::twoTexts), 1),
       "r: maximum positional defined as 1 but the implementation expects minimum 2 fixed "
       "parameters"},
      {"max below min", MaxPositional(MinPositional(Command("r", app::twoTextsAndMore), 3), 2),
       "r: minimum positional defined as larger then the maxmimum positional: 3 > 2"},
      {"max above fixed without variadic", MaxPositional(Command("r", app::twoTexts), 5), ""},
      {"same name, compatible types", Command("r", app::counts), ""},
      {"same name, different types", Command("r", app::clash),
       "r: duplicate fields with different types: count"},
      {"config field without config option", Command("r", app::configured), ""},
      {"config field with config option", Command("r", app::configured),
       "r: option reserved for config file shadowed by struct field",
       MergeConfig(Etc(), MergeConfig(UserConfig(), ConfigFromOption()))},
      {"odd short forms", ShortForms(Command("r", app::opts), {"verbose", "v", "output"}),
       "r: undefined option short form: output"},
      {"upper-case short form", ShortForms(Command("r", app::opts), {"verbose", "V"}),
       "r: invalid short form: V"},
      {"two-letter short form", ShortForms(Command("r", app::opts), {"verbose", "vv"}),
       "r: invalid short form: vv"},
      {"empty short form", ShortForms(Command("r", app::opts), {"verbose", ""}),
       "r: invalid short form: "},
      {"short form shadowing a field", ShortForms(Command("r", app::shortened), {"verbose", "v"}),
       "r: short form shadowing field name: v"},
      {"short form of no command's option", ShortForms(Command("r", app::opts), {"nothing", "n"}),
       "unassigned option short form: n"},
      {"short form on a command without implementation",
       ShortForms(Command("r", Command("a", app::opts)), {"verbose", "v"}),
       "unassigned option short form: v"},
      {"one short form for two long names",
       Command("r", ShortForms(Command("a", app::opts), {"verbose", "v"}),
               ShortForms(Command("b", app::versioned), {"version", "v"})),
       "r: b: ambigous short form: v"},
      {"one short form for one long name in two commands",
       Command("r", ShortForms(Command("a", app::opts), {"verbose", "v"}),
               ShortForms(Command("b", app::opts), {"verbose", "v"})),
       ""},
      {"a short form assigned by another command",
       Command("r", ShortForms(Command("a", app::versioned), {"verbose", "v"}),
               ShortForms(Command("b", app::opts), {"verbose", "v"})),
       ""},
      {"two children of one name", Command("r", Command("run", app::opts), Command("run")),
       "subcommand name conflict: run"},
      {"unnamed child", root(Command("")), "unnamed subcommand of: r"},
      {"unnamed grandchild", root(Command("g", Command(""))), "r: unnamed subcommand of: g"},
      {"default under an implementation", Command("r", app::opts, Default(Command("c"))),
       "default subcommand defined for a command with explicit implementation: r, c"},
      {"two defaults", Command("r", Default(Command("a")), Default(Command("b"))),
       "multiple default subcommands for: r"},
      {"one default", Command("r", Command("a"), Default(Default(Command("b", app::opts)))), ""},
      {"help children are not checked",
       Command("r", Cmd{.name = "help", .impl = 42, .isHelp = true}), ""},
      {"a bare command", Command("x"), ""},
  };
  for (const auto& c : cases) {
    auto err = validateCommand(c.tree, c.conf);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and `what` tells
    // which row failed.
    EXPECT_EQ(err.message(), c.message) << c.what;
  }
}

// The fault in `b` is wrapped three times on its way up, by b, a and r, and its original message
// must still be found inside the result.
TEST(Validation, WrappedErrorsKeepTheirCause) {
  auto err = validateCommand(root(Command("a", Command("b", 1))), {});
  ASSERT_TRUE(err);
  EXPECT_TRUE(errors::HasMessage(err, "command implementation not a function"));
}

// Child `a` lists its own child `b` first, giving b, a; `c` declares nothing; the root adds r. The
// trailing "odd" has no partner and must not appear. No command here has an implementation, as
// collecting does not depend on one.
TEST(Validation, AllShortFormsChildrenFirst) {
  Cmd tree = ShortForms(
      Command("r", ShortForms(Command("a", ShortForms(Command("b"), {"x", "b"})), {"y", "a"}),
              Command("c")),
      {"z", "r", "odd"});
  EXPECT_EQ(detail::allShortForms(tree), (std::vector<std::string>{"b", "a", "r"}));
}

}  // namespace
