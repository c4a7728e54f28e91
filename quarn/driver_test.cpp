/*
 * Feeds small command trees through the driver with in-memory streams and a callback in place of
 * process exit, then compares output, error text and exit status with exact expected values. The
 * functions and option structs in `app` serve as command implementations, shaped to bring out
 * results, errors, throws and unsupported parameters. Two helpers wrap a complete run and return
 * what it left behind, while other tests call one stage directly, such as selection, help or
 * suggestions. Selection and help rendering are given a tree that has been through `insertHelp`,
 * and for help the root is also renamed to the program's name; a complete run does both on its
 * own.
 */
#include "quarn/driver.hpp"

#include "quarn/help/help.hpp"
#include "quarn/suggest.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace app {

// The member name becomes the option `--verbose` and, for a program file called `prog`, the
// variable `PROG_VERBOSE`. The help tests compare both spellings, so renaming the member changes
// their expected text.
struct Opts {
  bool Verbose = false;
};
// The empty list stands for the bases, the second for the members. Boost.Describe needs the
// description in the namespace of the struct, and reflection built on it sees only the members
// listed here.
BOOST_DESCRIBE_STRUCT(Opts, (), (Verbose))

struct HelpOpts {
  // An option of this name makes `hasCustomHelpOption` true; when the command also has its own
  // child called `help`, `suggestHelp` prints no hint.
  bool Help = false;
};
BOOST_DESCRIBE_STRUCT(HelpOpts, (), (Help))

void run(Opts) {}
void helpful(HelpOpts) {}

// Covers both sides of a Result: 3 gives 0, 2, 4, zero gives an empty vector, and a negative count
// gives an error whose text the driver prints as it stands.
errors::Result<std::vector<int>> evens(int n) {
  if (n < 0) return errors::New("negative count");
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(2 * i);
  return v;
}

// The word picks how the call ends. "std" throws a message with a line break, which the driver
// must print on one line; "other" throws an int, which no handler for `std::exception` catches;
// "tree" throws the one kind that must pass through the driver uncaught. Any other word returns
// normally.
std::string fails(std::string how) {
  if (how == "std") throw std::runtime_error("disk on fire\nsecond line");
  if (how == "other") throw 42;
  if (how == "tree") throw quarn::ProgrammingError("malformed inner tree");
  return "fine";
}

// Its text is asked for only while the results print.
struct Fragile {
  // The implementation has already returned normally when this throws, so the driver has to handle
  // exceptions from the printing step as well as from the call.
  std::string String() const { throw std::out_of_range("no text"); }
};
Fragile fragile() { return {}; }

// A program passing on a child's status: silent when the child has said it all.
errors::Error passOn(int status, std::string message) {
  // Statuses 3 and 255 are expected to come through unchanged, while 0 and 256 end as 1: an error
  // cannot report success, nor a number beyond one byte.
  return quarn::ExitStatus(status, std::move(message));
}

// Holds a vector of its own type, so a walk over its members would meet Loop again without end.
// The driver has to detect the cycle and refuse the parameter.
struct Loop {
  std::vector<Loop> Next;
};
BOOST_DESCRIBE_STRUCT(Loop, (), (Next))

struct Numbers {
  double Ratio = 0;
  int N = 0;
};
BOOST_DESCRIBE_STRUCT(Numbers, (), (Ratio, N))

std::tuple<double, int, double> numbers(Numbers o, double x) { return {o.Ratio, o.N, x}; }

// This function and the next two are refused for their parameter types alone, so their bodies can
// stay empty.
void mapped(std::map<std::string, int>) {}
void looped(std::string, Loop) {}
void twoReaders(std::istream&, std::istream&) {}

}  // namespace app

namespace {

using namespace quarn;
using namespace quarn::detail;

// What can be observed of one run. A test that expects success checks that `status` is empty, not
// that it is 0, because the driver does not call exit after a successful run.
struct Outcome {
  std::string out, err;
  std::optional<int> status;  // empty: exit was not called
  std::string unread;         // what the driver left of standard input
};

// Takes the tree by value and moves it on, so a test can run the same tree several times with
// different arguments. The first argument is the program's file, as in `argv`.
Outcome run(Cmd tree, std::vector<std::string> args, Config conf = {},
            const std::vector<std::string>& env = {}) {
  std::istringstream in("input");
  std::ostringstream out, err;
  Outcome o;
  // The callback records the status and returns, where a real exit would not. Code in the driver
  // after an exit call therefore still runs here, and a second call would overwrite the first
  // status.
  drive(
      in, out, err, [&](int status) { o.status = status; }, std::move(tree), std::move(conf), env,
      std::move(args));
  o.out = out.str();
  o.err = err.str();
  // Drains the stream after the run, so the order matters: "input" comes back whole only if the
  // driver has read nothing.
  o.unread = std::string(std::istreambuf_iterator<char>(in), {});
  return o;
}

// The name is what follows the last slash, in kebab case: "my_tool" and "MyTool" both give
// "my-tool", the dot in the directory "b.c" plays no part, and a path ending in a slash gives an
// empty name.
TEST(Driver, NamesTheRootAfterTheProgramFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/local/bin/my_tool", "my-tool"},
      {"prog", "prog"},
      {"./MyTool", "my-tool"},
      {"/usr/bin/", ""},
      {"a/b.c/Zz", "zz"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(programName(path), name) << path;

  // The name a program gives its root is never used.
  auto o = run(Command("ignored"), {"/opt/x/my_tool", "--x"});
  // `--x` is an option and not a word, so the message says that no subcommand was given instead of
  // naming an unknown one.
  EXPECT_EQ(o.err, "subcommand not specified\nShow help:\nmy-tool help\n");
}

// Counterpart of `run` for a single function without a tree. The title "run f" appears in usage
// and messages, while the first argument still supplies the program's name for environment
// variables. Standard input is empty and `unread` is left unset.
Outcome runFunction(reflect::Any impl, std::vector<std::string> args) {
  std::istringstream in;
  std::ostringstream out, err;
  Outcome o;
  driveFunction(
      in, out, err, [&](int status) { o.status = status; }, std::move(impl), "run f", {},
      std::move(args));
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(Driver, AFunctionRunsUnderItsUsageOrIsRefusedInOneLine) {
  auto hint = runFunction(detail::implementation(app::evens), {"/bin/prog", "x"});
  EXPECT_EQ(hint.status, 1);
  // Compares only the part from "Show help:" on, which leaves the wording of the conversion error
  // open. Without a hint, `find` returns npos and `substr` throws, which fails the test as well.
  EXPECT_EQ(hint.err.substr(hint.err.find("Show help:")), "Show help:\nrun f help\n");
  auto ran = runFunction(detail::implementation(app::evens), {"/bin/prog", "2"});
  EXPECT_EQ(ran.status, std::nullopt) << ran.err;
  EXPECT_EQ(ran.out, "[]int{0, 2}\n");
  // Shown as its usage, the program still reads the variables named after its file.
  auto help = runFunction(detail::implementation(app::run), {"/bin/prog", "--help"});
  // The variable's prefix comes from the file "/bin/prog" and not from the title "run f".
  EXPECT_NE(help.out.find("env: PROG_VERBOSE"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("RUN_F"), std::string::npos) << help.out;

  struct Case {
    reflect::Any impl;
    std::string reason;
  } cases[] = {
      {detail::implementation(app::mapped),
       "parameter #1 (map[string]int): map parameters are not supported"},
      {detail::implementation(app::looped),
       "parameter #2 (app.Loop): circular type definitions not allowed: Loop"},
      {detail::implementation(app::twoReaders),
       "only zero or one reader and zero or one writer parameters is supported"},
      {reflect::Any(7), "command implementation not a function"},
  };
  for (const auto& c : cases) {
    auto refused = runFunction(c.impl, {"/bin/prog", "a"});
    EXPECT_EQ(refused.status, 1) << c.reason;
    EXPECT_EQ(refused.err, "run f: cannot run: " + c.reason + "\n");
    // Asking for help works even for a function that cannot run: exit is not called, and the
    // reason moves into the help text, there closed by a full stop.
    auto help = runFunction(c.impl, {"/bin/prog", "--help"});
    EXPECT_EQ(help.status, std::nullopt) << c.reason << ": " << help.err;
    EXPECT_NE(help.out.find("run f"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("It cannot run: " + c.reason + ".\n"), std::string::npos) << help.out;
  }
}

TEST(Driver, InsertsHelpWhereNoChildIsNamedHelp) {
  Cmd own = Command("help", app::run);
  // Before insertion, r has children a and c, a has b, and c has its own help. Afterwards r has a,
  // c and help; a has b and help; b has help alone; c keeps its single child, which in turn
  // receives an inserted help.
  Cmd tree = insertHelp(Command("r", Command("a", Command("b")), Command("c", own)));
  // ASSERT and not EXPECT, because the next lines index into the vector and would read past its
  // end if the count were wrong.
  ASSERT_EQ(tree.subcommands.size(), 3u);
  EXPECT_TRUE(tree.subcommands[2].isHelp);
  const Cmd& a = tree.subcommands[0];
  ASSERT_EQ(a.subcommands.size(), 2u);
  EXPECT_TRUE(a.subcommands[1].isHelp);
  EXPECT_EQ(a.subcommands[0].subcommands.size(), 1u);
  EXPECT_TRUE(a.subcommands[0].subcommands[0].isHelp);
  // An inserted help child receives no help child of its own; otherwise insertion would not end.
  EXPECT_TRUE(a.subcommands[1].subcommands.empty());

  // A program's own help child stays an ordinary child and gets no second one beside it.
  const Cmd& c = tree.subcommands[1];
  ASSERT_EQ(c.subcommands.size(), 1u);
  EXPECT_FALSE(c.subcommands[0].isHelp);
  EXPECT_TRUE(c.subcommands[0].subcommands[0].isHelp);
}

TEST(Driver, SelectsByLeadingArguments) {
  Cmd tree = insertHelp(Command("root", Command("a", app::run, Command("b", app::run)),
                                Default(Command("d", app::run)), Command("x", app::run)));
  Cmd noDefault = insertHelp(Command("root", Command("a", app::run)));
  Cmd withImpl = insertHelp(Command("root", app::run, Command("a", app::run)));
  struct Case {
    const Cmd* tree;
    std::vector<std::string> args;
    std::string selected;
    bool helpRequested;
    // `path` holds the names walked from the root and `rest` what is left for the command. A
    // default chosen without being named does not appear in the path, and a help request leaves
    // nothing in `rest`.
    std::vector<std::string> path, rest;
  };
  // The walk goes down while arguments name children and stops at the first that does not: "a --x
  // b" stays at a with "--x b" left over. After "help" the walk continues to find the topic, so "a
  // help b" means the help of b, and an option ends the topic. "--" stops the walk too, so a
  // "help" behind it is plain input. Names are case-sensitive: "A" falls to the default.
  const Case cases[] = {
      {&tree, {}, "d", false, {"root"}, {}},
      {&tree, {"word", "a"}, "d", false, {"root"}, {"word", "a"}},
      {&tree, {"help", "anything"}, "root", true, {"root"}, {}},
      {&tree, {"help", "a", "b", "--x", "c"}, "b", true, {"root", "a", "b"}, {}},
      {&tree, {"a", "help", "b"}, "b", true, {"root", "a", "b"}, {}},
      {&tree, {"help", "help", "a"}, "root", true, {"root"}, {}},
      {&tree, {"a", "b", "help"}, "b", true, {"root", "a", "b"}, {}},
      {&tree, {"a", "b", "--x", "y"}, "b", false, {"root", "a", "b"}, {"--x", "y"}},
      {&tree, {"a", "--x", "b"}, "a", false, {"root", "a"}, {"--x", "b"}},
      {&tree, {"--", "help"}, "d", false, {"root"}, {"--", "help"}},
      {&tree, {"A"}, "d", false, {"root"}, {"A"}},
      {&noDefault, {"b"}, "root", false, {"root"}, {"b"}},
      {&withImpl, {"b"}, "root", false, {"root"}, {"b"}},
      {&withImpl, {"a"}, "a", false, {"root", "a"}, {}},
  };
  for (const auto& c : cases) {
    std::string what = ::testing::PrintToString(c.args);
    Selection s = selectCommand(*c.tree, c.args);
    EXPECT_EQ(s.cmd.name, c.selected) << what;
    EXPECT_EQ(s.cmd.helpRequested, c.helpRequested) << what;
    EXPECT_EQ(s.path, c.path) << what;
    EXPECT_EQ(s.rest, c.rest) << what;
  }
  // A help topic that names no command is kept for the message, with where it was looked up.
  Selection unknown = selectCommand(tree, {"help", "a", "zz", "b"});
  EXPECT_EQ(unknown.unknown, "zz");
  EXPECT_EQ(unknown.path, (std::vector<std::string>{"root", "a"}));
  // The pointer is dereferenced on the next line, so a null must end the test here.
  ASSERT_NE(unknown.level, nullptr);
  EXPECT_EQ(unknown.level->name, "a");
  // A default run because nothing named a child knows its parent, whose help it shows.
  Selection byDefault = selectCommand(tree, {"word"});
  EXPECT_TRUE(byDefault.byDefault);
  // Compares addresses: `level` points into the tree that was passed in, so that tree has to
  // outlive the selection.
  EXPECT_EQ(byDefault.level, &tree);
  EXPECT_FALSE(selectCommand(tree, {"x"}).byDefault);
}

TEST(Driver, HelpHintByHowHelpIsReached) {
  struct Case {
    const char* what;
    Cmd cmd;
    std::string hint;
  };
  // The hint names a way that works for the command. An inserted child allows "r a b help"; a
  // program's own child called help takes that word, so the hint turns to `--help`; when an own
  // option takes that as well, there is no hint.
  const Case cases[] = {
      {"inserted help child", insertHelp(Command("b", app::run)), "Show help:\nr a b help\n"},
      {"own child named help", insertHelp(Command("b", app::run, Command("help"))),
       "Show help:\nr a b --help\n"},
      {"own child and own help option", insertHelp(Command("b", app::helpful, Command("help"))),
       ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // The path is given separately from the command, and the hint is built from it: "r", "a", "b"
    // become "r a b".
    suggestHelp(out, c.cmd, {"r", "a", "b"});
    EXPECT_EQ(out.str(), c.hint) << c.what;
  }
  // The answer depends on the options of the implementation, so a command without one has no
  // custom help option.
  EXPECT_TRUE(hasCustomHelpOption(Command("h", app::helpful)));
  EXPECT_FALSE(hasCustomHelpOption(Command("h", app::run)));
  EXPECT_FALSE(hasCustomHelpOption(Command("h")));
}

TEST(Driver, ReportsACommandWithoutImplementation) {
  struct Case {
    const char* what;
    Cmd tree;
    std::vector<std::string> args;
    std::string err;
  };
  // The first argument left after the walk decides the message: an option gives "subcommand not
  // specified", a word gives "unknown command" with any close names. Both name the level reached,
  // so "grp ad" is looked up among the children of grp and hints at "prog grp help". In the tie,
  // "lit" becomes "list" by inserting s and "lint" by inserting n, one edit each, so both are
  // offered in the order of the tree.
  const Case cases[] = {
      {"options but no command",
       Command("x"),
       {"/bin/prog", "--v"},
       "subcommand not specified\nShow help:\nprog help\n"},
      {"a word that names no child",
       Command("x", Command("a", app::run)),
       {"prog", "b", "--v"},
       "unknown command \"b\" for \"prog\"\nShow help:\nprog help\n"},
      {"a close word",
       Command("x", Command("list", app::run), Command("lint", app::run), Command("add", app::run)),
       {"prog", "lst"},
       "unknown command \"lst\" for \"prog\"\ndid you mean \"list\"?\nShow help:\nprog help\n"},
      {"two equally close words, a swap counting as one edit",
       Command("x", Command("list", app::run), Command("lint", app::run)),
       {"prog", "lit"},
       "unknown command \"lit\" for \"prog\"\ndid you mean \"list\" or \"lint\"?\n"
       "Show help:\nprog help\n"},
      {"a unique prefix",
       Command("x", Command("import", app::run), Command("list", app::run)),
       {"prog", "imp"},
       "unknown command \"imp\" for \"prog\"\ndid you mean \"import\"?\nShow help:\nprog help\n"},
      {"the help child is a candidate too",
       Command("x", Command("a", app::run)),
       {"prog", "hepl"},
       "unknown command \"hepl\" for \"prog\"\ndid you mean \"help\"?\nShow help:\nprog help\n"},
      {"a default that takes no positional argument",
       Command("x", Default(Command("list", app::run)), Command("show", app::evens)),
       {"prog", "shw"},
       "unknown command \"shw\" for \"prog\"\ndid you mean \"show\"?\nShow help:\nprog help\n"},
      {"a command with an implementation and children but no positional argument",
       Command("x", app::run, Command("sub", app::run)),
       {"prog", "su"},
       "unknown command \"su\" for \"prog\"\ndid you mean \"sub\"?\nShow help:\nprog help\n"},
      {"default child without implementation",
       Command("x", Default(Command("d"))),
       {"prog", "w"},
       "unknown command \"w\" for \"prog\"\nShow help:\nprog help\n"},
      {"inner group",
       Command("x", Command("grp", Command("a", app::run))),
       {"prog", "grp", "--v"},
       "subcommand not specified\nShow help:\nprog grp help\n"},
      {"unknown in an inner group",
       Command("x", Command("grp", Command("add", app::run))),
       {"prog", "grp", "ad"},
       "unknown command \"ad\" for \"prog grp\"\ndid you mean \"add\"?\n"
       "Show help:\nprog grp help\n"},
      {"group with its own help child",
       Command("x", Command("grp", Command("help", app::run))),
       {"prog", "grp", "--v"},
       "subcommand not specified\nShow help:\nprog grp --help\n"},
      {"a help topic that names nothing",
       Command("x", Command("grp", Command("add", app::run))),
       {"prog", "help", "grp", "dd"},
       "unknown command \"dd\" for \"prog grp\"\ndid you mean \"add\"?\n"
       "Show help:\nprog grp help\n"},
  };
  for (const auto& c : cases) {
    auto o = run(c.tree, c.args);
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(o.out, "") << c.what;
    // An empty optional differs from 1, so this also fails when exit was not called at all.
    EXPECT_EQ(o.status, 1) << c.what;
  }
  // A word that the command run can take stays a positional argument.
  auto positional =
      run(Command("x", Default(Command("d", app::evens)), Command("e", app::run)), {"prog", "2"});
  // "2" names no child, but `evens` takes an int and runs with n = 2. With `app::run` as the
  // default, which takes no positional argument, a stray word is an error, as in the "shw" case
  // above.
  EXPECT_EQ(positional.out, "[]int{0, 2}\n");
}

TEST(Driver, CloseNames) {
  const std::vector<std::string> names{"list", "lint", "import", "add", "help"};
  struct Case {
    std::string word;
    std::vector<std::string> close;
  };
  // Besides names one edit away, a word may match as the prefix of exactly one name: "i" finds
  // "import", whereas "l" begins both "list" and "lint" and finds nothing. "li" is also two edits
  // from each of them, so it finds nothing either. An empty word matches no name.
  const Case cases[] = {
      {"lst", {"list"}},  {"lsit", {"list"}}, {"imprt", {"import"}},  {"i", {"import"}},
      {"l", {}},          {"xyz", {}},        {"ad", {"add"}},        {"zz", {}},
      {"lits", {"list"}}, {"", {}},           {"hlep", {"help"}},     {"lin", {"lint"}},
      {"lis", {"list"}},  {"li", {}},         {"ipmort", {"import"}},
  };
  for (const auto& c : cases) EXPECT_EQ(closeNames(c.word, names), c.close) << c.word;
  // Three edits: k becomes s, e becomes i, and g is added.
  EXPECT_EQ(editDistance("kitten", "sitting"), 3u);
  // Swapping two neighbouring letters counts once; with insertions, deletions and replacements
  // alone this would be 2.
  EXPECT_EQ(editDistance("ab", "ba"), 1u);
  EXPECT_EQ(editDistance("", "abc"), 3u);
}

TEST(Driver, DiscoveryShowsTheHelpOfTheLevel) {
  Cmd tree = Command("x", Default(Command("list", app::run)), Command("show", app::evens));
  // Expected help is rendered from a prepared copy, while the cases run the untouched tree,
  // because the driver inserts help and names the root itself.
  Cmd prepared = insertHelp(tree);
  prepared.name = "prog";
  std::ostringstream rootHelp;
  ASSERT_FALSE(showHelp(rootHelp, prepared, {"prog"}, {}));
  Cmd group = Command("x", Command("a", app::run));
  Cmd preparedGroup = insertHelp(group);
  preparedGroup.name = "prog";
  std::ostringstream groupHelp;
  ASSERT_FALSE(showHelp(groupHelp, preparedGroup, {"prog"}, {}));
  struct Case {
    const Cmd* tree;
    std::vector<std::string> args;
    std::string out;
  };
  // Help asked for at the root is the root's, even where a default would run, and also after one
  // of the default's options. The call without arguments is listed only for the group, which has
  // no default to run; there it shows help and counts as success.
  const Case cases[] = {
      {&tree, {"prog", "--help"}, rootHelp.str()},
      {&tree, {"prog", "-h"}, rootHelp.str()},
      {&tree, {"prog", "help"}, rootHelp.str()},
      {&tree, {"prog", "--verbose", "--help"}, rootHelp.str()},
      {&group, {"prog"}, groupHelp.str()},
      {&group, {"prog", "--help"}, groupHelp.str()},
      {&group, {"prog", "-h"}, groupHelp.str()},
  };
  for (const auto& c : cases) {
    std::string what = ::testing::PrintToString(c.args);
    auto o = run(*c.tree, c.args);
    EXPECT_EQ(o.out, c.out) << what;
    EXPECT_EQ(o.err, "") << what;
    EXPECT_EQ(o.status, std::nullopt) << what;
  }
  // The root's help lists every command, the default marked, and shows the default's options.
  EXPECT_NE(rootHelp.str().find("\nlist (default): "), std::string::npos) << rootHelp.str();
  // The names are padded to the longest label: "list (default)" has 14 characters, so "show" is
  // followed by ten spaces.
  EXPECT_NE(rootHelp.str().find("\nshow          : "), std::string::npos) << rootHelp.str();
  EXPECT_NE(rootHelp.str().find("\nprog [options ...]\n"), std::string::npos) << rootHelp.str();
  EXPECT_NE(rootHelp.str().find("\n--verbose [b]: (env: PROG_VERBOSE)\n"), std::string::npos)
      << rootHelp.str();
}

TEST(Driver, VersionOfTheRoot) {
  const Config version = MergeConfig(Etc(), Version("1.2.0"));
  struct Case {
    const char* what;
    Cmd tree;
    std::vector<std::string> args;
    Config conf;
    std::string out, err;
    std::optional<int> status;
  };
  // A declared version is answered at the root ahead of the default or the root's own
  // implementation. Below the root, or when none is declared, `--version` is an ordinary
  // unsupported option and the run ends with status 1.
  const Case cases[] = {
      {"a root without implementation",
       Command("x", Command("a", app::run)),
       {"/bin/my_tool", "--version"},
       version,
       "my-tool 1.2.0\n",
       "",
       std::nullopt},
      {"a root with a default",
       Command("x", Default(Command("a", app::run))),
       {"prog", "--version"},
       version,
       "prog 1.2.0\n",
       "",
       std::nullopt},
      {"a one-command program",
       Command("x", app::run),
       {"prog", "--version"},
       version,
       "prog 1.2.0\n",
       "",
       std::nullopt},
      {"no version declared",
       Command("x", app::run),
       {"prog", "--version"},
       Etc(),
       "",
       "option not supported: --version\nShow help:\nprog help\n",
       1},
      {"only at the root",
       Command("x", Command("a", app::run)),
       {"prog", "a", "--version"},
       version,
       "",
       "option not supported: --version\nShow help:\nprog a help\n",
       1},
  };
  for (const auto& c : cases) {
    auto o = run(c.tree, c.args, c.conf);
    EXPECT_EQ(o.out, c.out) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(o.status, c.status) << c.what;
  }
  std::ostringstream help;
  Cmd tree = insertHelp(Command("x", Command("a", app::run)));
  tree.name = "prog";
  ASSERT_FALSE(showHelp(help, tree, {"prog"}, version));
  // A declared version adds its own usage line, placed before the one for subcommands.
  EXPECT_NE(help.str().find("\n\nprog --version\nprog <subcommand>"), std::string::npos)
      << help.str();
}

TEST(Driver, NegativeNumbersAreValues) {
  // A leading "-" does not turn a number into an option, whether it follows an option or stands
  // alone as the positional argument. Each output lists Ratio, N and the argument in that order:
  // "-0x1p-2" is minus 1 times 2 to the power -2, so -0.25; "0x-10" is -16; and the underscore in
  // "-1_000.5" only groups digits.
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {{"prog", "--ratio", "-inf", "-infinity"}, "-Inf\n0\n-Inf\n", ""},
      {{"prog", "--n", "-16", "--ratio=-1", "-0x1p-2"}, "-1\n-16\n-0.25\n", ""},
      {{"prog", "--n", "0x-10", "-1_000.5"}, "0\n-16\n-1000.5\n", ""},
      // The sign of a hexadecimal integer stands after its prefix.
      {{"prog", "--n", "-0x10", "1"},
       "",
       "option cannot be applied, type mismatch: --n, expected an integer from -2147483648 to "
       "2147483647\nShow help:\nprog help\n"},
  };
  for (const auto& c : cases) {
    auto o = run(Command("x", app::numbers), c.args);
    EXPECT_EQ(o.out, c.out) << c.args[1];
    EXPECT_EQ(o.err, c.err) << c.args[1];
  }
}

TEST(Driver, ShowsHelpOfTheSelectedCommand) {
  Cmd tree = Command("x", Command("a", app::run, Command("b", app::run)));
  Cmd prepared = insertHelp(tree);
  prepared.name = "prog";
  struct Case {
    std::vector<std::string> args;
    const Cmd* cmd;
    std::vector<std::string> path;
  };
  // These references, and the pointers in the cases, lead into the vectors of `prepared`, so the
  // tree must not gain or lose commands from here on.
  const Cmd& a = prepared.subcommands[0];
  const Cmd& b = a.subcommands[0];
  const Case cases[] = {
      {{"/bin/prog", "help"}, &prepared, {"prog"}},
      {{"/bin/prog", "help", "a"}, &a, {"prog", "a"}},
      {{"/bin/prog", "help", "a", "b", "--verbose"}, &b, {"prog", "a", "b"}},
      {{"/bin/prog", "a", "b", "help"}, &b, {"prog", "a", "b"}},
      {{"/bin/prog", "a", "--help"}, &a, {"prog", "a"}},
      {{"/bin/prog", "a", "b", "-h", "--verbose"}, &b, {"prog", "a", "b"}},
  };
  for (const auto& c : cases) {
    std::string what = ::testing::PrintToString(c.args);
    std::ostringstream want;
    ASSERT_FALSE(showHelp(want, *c.cmd, c.path, {}));
    auto o = run(tree, c.args);
    // Without this check, two empty texts would compare equal below and hide missing help.
    EXPECT_FALSE(o.out.empty()) << what;
    EXPECT_EQ(o.out, want.str()) << what;
    EXPECT_EQ(o.err, "") << what;
    EXPECT_EQ(o.status, std::nullopt) << what;
  }
}

TEST(Driver, GenerationSwitchReadsNothingElse) {
  struct Case {
    const char* value;
    std::string out, err;
  };
  const Case cases[] = {
      {"man", ".TH \"PROG\" \"1\"\n.SH \"NAME\"\nprog\n.SH \"SYNOPSIS\"\nprog\n", ""},
      {"markdown", "# prog\n\n## Synopsis\n\n    prog\n", ""},
      {"MAN", "", "subcommand not specified\nShow help:\nprog help\n"},
      {"", "", "subcommand not specified\nShow help:\nprog help\n"},
  };
  for (const auto& c : cases) {
    // The switch is given twice, and the first one counts even when its value is empty:
    // `frameworkValue` returns at the first matching name, so "ignored" has no effect. The
    // unsupported option shows that generation does not look at the arguments; only the values
    // "MAN" and "" go on to the ordinary run and its error.
    auto o = run(
        Command("x"), {"prog", "--no-such-option"}, {},
        {"quarnmarkdownlevel=x", std::string("quarngenerate=") + c.value, "quarngenerate=ignored"});
    EXPECT_EQ(o.err, c.err) << c.value;
    EXPECT_EQ(o.out, c.out) << c.value;
    // The expected status follows from the expected error text: none means that exit is not
    // called, any text means status 1.
    EXPECT_EQ(o.status, c.err.empty() ? std::nullopt : std::optional(1)) << c.value;
    EXPECT_EQ(o.unread, "input") << c.value;
  }
}

TEST(Driver, MalformedTreeStopsBeforeAnyInput) {
  struct Case {
    Cmd tree;
    Config conf;
    std::string message;
  };
  const Case cases[] = {
      {Command("x", Command("a", 7)), {}, "prog: a: command implementation not a function"},
      {Command("x", Command("run"), Command("run")), {}, "subcommand name conflict: run"},
      {Command("x", Command("help"), Command("help")), {}, "subcommand name conflict: help"},
      {ShortForms(Command("x", app::run), {"verbose", "v", "q"}),
       {},
       "prog: undefined option short form: q"},
  };
  for (const auto& c : cases) {
    // Calls `drive` directly, because `run` would lose its streams when the exception leaves it,
    // and they are inspected after the throw.
    std::istringstream in("input");
    std::ostringstream out, err;
    bool exited = false;
    try {
      drive(in, out, err, [&](int) { exited = true; }, c.tree, c.conf, {"PROG_VERBOSE=1"},
            {"/bin/prog", "--verbose"});
      // Reached only when `drive` returns normally, so a tree that is wrongly accepted fails the
      // test.
      ADD_FAILURE() << "no stop for " << c.message;
    } catch (const ProgrammingError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_FALSE(exited) << c.message;
    EXPECT_EQ(out.str() + err.str(), "") << c.message;
    // Position 0 means that nothing was read; a stream in a failed state would report -1.
    EXPECT_EQ(in.tellg(), 0) << c.message;
  }
}

TEST(Driver, ErrorResultsAndExceptionsEndTheRun) {
  struct Case {
    Cmd tree;
    std::vector<std::string> args;
    std::string out, err;
    // Failure is the default, so only rows that expect success or a particular status spell it
    // out.
    std::optional<int> status = 1;
  };
  const Case cases[] = {
      {Command("x", app::evens), {"prog", "3"}, "[]int{0, 2, 4}\n", "", std::nullopt},
      {Command("x", app::evens), {"prog", "-1"}, "", "negative count\n"},
      {Command("x", app::fails), {"prog", "ok"}, "fine\n", "", std::nullopt},
      {Command("x", app::fails), {"prog", "std"}, "", "disk on fire second line\n"},
      {Command("x", app::fails), {"prog", "other"}, "", "unknown exception\n"},
      {Command("x", app::fragile), {"prog"}, "", "no text\n"},
      {Command("x", app::passOn), {"prog", "3", ""}, "", "", 3},
      {Command("x", app::passOn), {"prog", "255", "signal: killed"}, "", "signal: killed\n", 255},
      {Command("x", app::passOn), {"prog", "256", "out of range"}, "", "out of range\n", 1},
      {Command("x", app::passOn), {"prog", "0", ""}, "", "", 1},
  };
  for (const auto& c : cases) {
    auto o = run(c.tree, c.args);
    EXPECT_EQ(o.out, c.out) << c.args[1];
    EXPECT_EQ(o.err, c.err) << c.args[1];
    EXPECT_EQ(o.status, c.status) << c.args[1];
  }

  // A programming error stays one, wherever it is raised.
  EXPECT_THROW(run(Command("x", app::fails), {"prog", "tree"}), ProgrammingError);

  // The program's own configuration source throwing, while the configuration is read and while
  // help lists the files.
  const Config throws{
      .file = [](const Cmd&) -> quarn::file { throw std::runtime_error("no home\ndirectory"); }};
  auto read = run(Command("x", app::fails), {"prog", "ok"}, throws);
  EXPECT_EQ(read.err, "configuration error: no home directory\n");
  EXPECT_EQ(read.status, std::optional(1));
  // The same exception carries no "configuration error: " prefix when it arises while help is
  // being written. In both places the line break becomes a space and the status is 1.
  auto help = run(Command("x", app::fails), {"prog", "help"}, throws);
  EXPECT_EQ(help.err, "no home directory\n");
  EXPECT_EQ(help.status, std::optional(1));
}

// What Exec links: the configuration reader only beside sources, the printer unless the one
// implementation returns nothing.
TEST(Driver, ExecNamesOnlyThePartsTheProgramCanNeed) {
  using Quiet = void (*)(app::Opts);
  using Printing = std::string (*)(std::string);
  // The choice rests on types alone. `void` results need no printer, also behind `std::function`,
  // and any number of Config arguments brings in the reader. Cmd and `reflect::Any` hide the
  // return type, so the printer has to stay.
  struct Case {
    Parts parts;
    bool reader, printer;
  } cases[] = {
      {partsFor<Quiet>(), false, false},
      {partsFor<Quiet, Config>(), true, false},
      {partsFor<std::function<void(int)>>(), false, false},
      {partsFor<Printing>(), false, true},
      {partsFor<Printing, Config, Config>(), true, true},
      {partsFor<errors::Error (*)()>(), false, true},
      {partsFor<Cmd>(), false, true},  // a tree's implementations are not known here
      {partsFor<reflect::Any>(), false, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A part that is left out is a null pointer.
    EXPECT_EQ(cases[i].parts.readConfig != nullptr, cases[i].reader) << i;
    EXPECT_EQ(cases[i].parts.printOutput != nullptr, cases[i].printer) << i;
  }
}

// With only those parts a quiet program without sources runs, takes its options and shows its
// help as with every part.
TEST(Driver, RunsWithoutTheUnneededParts) {
  for (std::vector<std::string> args : {std::vector<std::string>{"prog", "--verbose"},
                                        std::vector<std::string>{"prog", "--help"}}) {
    std::istringstream in;
    std::ostringstream out[2], err[2];
    std::optional<int> status[2];
    // Index 0 is the reduced set, with neither reader nor printer, and index 1 the complete one;
    // the arrays of streams and statuses use the same order.
    const Parts parts[] = {partsFor<void (*)(app::Opts)>(), allParts()};
    for (int i = 0; i < 2; ++i) {
      drive(
          in, out[i], err[i], [&, i](int s) { status[i] = s; },
          Command("", reflect::named<&app::run>()), Config{}, {}, args, parts[i]);
    }
    // Equal output shows that the missing parts make no difference, both for a plain run and for
    // help.
    EXPECT_EQ(out[0].str(), out[1].str()) << args[1];
    EXPECT_EQ(err[0].str(), "") << args[1];
    EXPECT_EQ(status[0], std::nullopt) << args[1];
    EXPECT_EQ(status[1], std::nullopt) << args[1];
  }
}

}  // namespace
