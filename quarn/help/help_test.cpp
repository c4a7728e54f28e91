/*
 * Checks the documentation model itself, before it is formatted. The records and empty functions
 * in helpapp supply signatures, and the registrations supply texts and parameter names. Most tests
 * call one construct function on a small command and compare the resulting fields; the last builds
 * a whole tree and follows names, flags and options down to the nested help command. The function
 * bodies are empty because only their signatures and registered texts matter here.
 */
#include "quarn/help/help.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "lorekeep/lorekeep.hpp"

namespace helpapp {

struct Opts {
  std::string Name;
  int Port = 0;
};
BOOST_DESCRIBE_STRUCT(Opts, (), (Name, Port))

struct First {
  // Shared is a bool here and a list of strings in Second, so a function taking both records has
  // one option with two differing fields.
  bool Shared = false;
  std::string Alone;
};
BOOST_DESCRIBE_STRUCT(First, (), (Shared, Alone))

struct Second {
  std::vector<std::string> Shared;
};
BOOST_DESCRIBE_STRUCT(Second, (), (Shared))

struct Server {
  std::string Host;
};
BOOST_DESCRIBE_STRUCT(Server, (), (Host))

struct Nested {
  // The type is written with its namespace because the member has the same name; a plain Server
  // would change its meaning within the class.
  helpapp::Server Server;
  int Zeta = 0;
};
BOOST_DESCRIBE_STRUCT(Nested, (), (Server, Zeta))

struct WithHelp {
  // A field called Help gives the command its own help option, which turns hasHelpOption off in
  // the model.
  bool Help = false;
};
BOOST_DESCRIBE_STRUCT(WithHelp, (), (Help))

void run(Opts, std::string, quarn::Variadic<std::string>) {}
void write(std::ostream&, std::string, quarn::Variadic<std::string>) {}
void streams(std::istream&, std::ostream&, std::string) {}
// Registered with an empty parameter list, whereas unregistered has no entry at all. Both must end
// up with made-up names.
void tooFewNames(int, int) {}
void unregistered(int, std::string) {}
void onlyOptions(Opts) {}
// Records behind a pointer or in a list are options too, which leaves the int as the only
// argument.
void recordLayers(Opts*, int, std::vector<Nested>) {}
void twoRecords(First, Second) {}
void nested(Nested) {}
void customHelp(WithHelp) {}

}  // namespace helpapp

namespace {

using quarn::Cmd;
using quarn::Config;
using quarn::detail::DocConfig;
using quarn::detail::DocOption;

// The text before the func(...) line is the description, and the names in it cover all parameters,
// streams and option records included. An entry that starts with the line break has names but no
// description.
const lorekeep::Registration docs{
    {"helpapp.run", "  Runs a function.\n\nWith arguments.\n\nfunc(o, function, args)"},
    {"helpapp.write", "\nfunc(out, packageName, gopaths)"},
    {"helpapp.streams", "\nfunc(in, out, text)"},
    {"helpapp.tooFewNames", "\nfunc()"},
    {"helpapp.onlyOptions", "Options only.\nfunc(o)"},
    {"helpapp.recordLayers", "\nfunc(o, x, list)"},
    {"helpapp.First.Shared", "first shared\n"},
    {"helpapp.First.Alone", "alone\n"},
    {"helpapp.Server.Host", "the host\n"},
    {"helpapp.Nested.Zeta", "zeta\n"},
};

TEST(Help, Paragraphs) {
  struct Case {
    std::string_view in, want;
  };
  // Leading empty lines vanish, but a final line break leaves an empty paragraph, so "ends with a
  // break\n" gains a second break. A line of blanks separates paragraphs like an empty one, and
  // percent signs pass through unchanged.
  const Case cases[] = {
      {"", ""},
      {"one", "one"},
      {"one\ntwo\n\n\nthree", "one two\n\nthree"},
      {"  padded  \n\t tabbed\t", "padded tabbed"},
      {"ends with a break\n", "ends with a break\n\n"},
      {"\n\nleading", "leading"},
      {"a\n \nb", "a\n\nb"},
      {"100% %s %d", "100% %s %d"},
  };
  for (const auto& c : cases) EXPECT_EQ(quarn::detail::paragraphs(c.in), c.want) << c.in;
}

TEST(Help, Arguments) {
  struct Case {
    const char* what;
    Cmd cmd;
    int count;
    std::vector<std::string> names;
    bool variadic, usesStdin, usesStdout;
    int minPositional = 1, maxPositional = 3;  // the bounds every case sets
  };
  // The plain function pointer in "no run-time name" carries no name to look up, so it ends like a
  // function that is not registered. Without an implementation constructArguments returns an empty
  // set early, which is why that case expects 0 for both bounds although the loop sets 1 and 3.
  const Case cases[] = {
      {"option record left out",
       quarn::Command("x", reflect::named<&helpapp::run>()),
       2,
       {"function", "args"},
       true,
       false,
       false},
      {"writer left out",
       quarn::Command("x", reflect::named<&helpapp::write>()),
       2,
       {"packageName", "gopaths"},
       true,
       false,
       true},
      {"reader and writer left out",
       quarn::Command("x", reflect::named<&helpapp::streams>()),
       1,
       {"text"},
       false,
       true,
       true},
      {"too few names",
       quarn::Command("x", reflect::named<&helpapp::tooFewNames>()),
       2,
       {"arg0", "arg1"},
       false,
       false,
       false},
      {"not registered",
       quarn::Command("x", reflect::named<&helpapp::unregistered>()),
       2,
       {"arg0", "arg1"},
       false,
       false,
       false},
      {"no run-time name",
       quarn::Command("x", &helpapp::unregistered),
       2,
       {"arg0", "arg1"},
       false,
       false,
       false},
      {"no positional parameters",
       quarn::Command("x", reflect::named<&helpapp::onlyOptions>()),
       0,
       {},
       false,
       false,
       false},
      {"pointer and list of records",
       quarn::Command("x", reflect::named<&helpapp::recordLayers>()),
       1,
       {"x"},
       false,
       false,
       false},
      {"no implementation", quarn::Command("x"), 0, {}, false, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    Cmd cmd = quarn::MaxPositional(quarn::MinPositional(c.cmd, 1), 3);
    auto args = quarn::detail::constructArguments(cmd);
    EXPECT_EQ(args.count, c.count) << c.what;
    EXPECT_EQ(args.names, c.names) << c.what;
    EXPECT_EQ(args.variadic, c.variadic) << c.what;
    EXPECT_EQ(args.usesStdin, c.usesStdin) << c.what;
    EXPECT_EQ(args.usesStdout, c.usesStdout) << c.what;
    EXPECT_EQ(args.minPositional, c.minPositional) << c.what;
    EXPECT_EQ(args.maxPositional, c.maxPositional) << c.what;
  }
}

TEST(Help, FunctionParamsLeavesOutPositions) {
  auto function = reflect::named<&helpapp::run>();
  auto run = reflect::Value::ref(function);
  struct Case {
    std::vector<std::size_t> leaveOut;
    std::vector<std::string> want;
  };
  // Positions refer to the registered list as a whole: {0, 2} keeps just the middle name. Position
  // 7 lies past the end and has no effect.
  const Case cases[] = {
      {{}, {"o", "function", "args"}},
      {{0}, {"function", "args"}},
      {{0, 2}, {"function"}},
      {{1, 7}, {"o", "args"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quarn::detail::functionParams(run, c.leaveOut), c.want) << c.leaveOut.size();
  }
}

TEST(Help, Description) {
  // The two leading blanks and the empty line before func(...) are trimmed, while the empty line
  // between the paragraphs stays.
  EXPECT_EQ(
      quarn::detail::constructDescription(quarn::Command("x", reflect::named<&helpapp::run>())),
      "Runs a function.\n\nWith arguments.");
  EXPECT_EQ(
      quarn::detail::constructDescription(quarn::Command("x", reflect::named<&helpapp::write>())),
      "");
  EXPECT_EQ(quarn::detail::constructDescription(quarn::Command("x")), "");
}

TEST(Help, Options) {
  struct Case {
    const char* what;
    Cmd cmd;
    bool fromOption;
    std::vector<DocOption> want;
  };
  // Repeated here because the constant in help.cpp is local to that file; a change of wording
  // there must be made here as well.
  const std::string configText =
      "the config option allows to define zero or more configuration files at arbitrary path";
  // Pairs of option name and short name. shared occurs twice and collects s and S in this order;
  // "missing" matches no option and leaves no trace in the result.
  const std::vector<std::string> shortForms = {"shared",  "s", "config", "c",
                                               "missing", "m", "shared", "S"};
  // shared has an empty description although First.Shared is registered: the field of the later
  // record wins, and Second.Shared has no text. Its bool flag comes from First, its multiple flag
  // from Second. For nested records the text is looked up under the declaring record, so
  // server-host gets that of helpapp.Server.Host.
  const Case cases[] = {
      {"same name in two records",
       quarn::ShortForms(quarn::Command("x", reflect::named<&helpapp::twoRecords>()), shortForms),
       true,
       {
           {.name = "shared", .shortNames = {"s", "S"}, .isBool = true, .acceptsMultiple = true},
           {.name = "alone", .description = "alone\n"},
           {.name = "config",
            .description = configText,
            .shortNames = {"c"},
            .acceptsMultiple = true},
       }},
      {"nested records documented by the declaring record",
       quarn::Command("x", reflect::named<&helpapp::nested>()),
       false,
       {{.name = "server-host", .description = "the host\n"},
        {.name = "zeta", .description = "zeta\n"}}},
      {"no implementation, even with a config option",
       quarn::ShortForms(quarn::Command("x"), shortForms),
       true,
       {}},
  };
  for (const auto& c : cases) {
    auto got = quarn::detail::constructOptions(c.cmd, c.fromOption);
    // Stops the test on a different size, since the loop indexes both lists by the same position.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.want[i].name) << c.what;
      EXPECT_EQ(got[i].description, c.want[i].description) << c.what << " " << got[i].name;
      EXPECT_EQ(got[i].shortNames, c.want[i].shortNames) << c.what << " " << got[i].name;
      EXPECT_EQ(got[i].isBool, c.want[i].isBool) << c.what << " " << got[i].name;
      EXPECT_EQ(got[i].acceptsMultiple, c.want[i].acceptsMultiple) << c.what << " " << got[i].name;
    }
  }
}

TEST(Help, ConfigFilesInReadingOrder) {
  const char* home = std::getenv("HOME");
  // A copy is needed because the pointer from getenv may no longer be valid once setenv has run.
  // After that, home is used only to tell whether the variable was set.
  std::string saved = home ? home : "";
  ::setenv("HOME", "/home/ann", 1);
  // Leaves optional at its default, so the expected entry for /srv/tool does not set it either.
  Config fixed{.file = [](const Cmd& cmd) { return quarn::file{.filename = "/srv/" + cmd.name}; }};
  Config conf = quarn::MergeConfig(quarn::Etc(), quarn::UserConfig(), quarn::ConfigFromOption(),
                                   fixed, Config{});
  // Must run before HOME is restored, since the expected paths of the user configuration contain
  // /home/ann.
  auto got = quarn::detail::constructConfigDocs(quarn::Command("tool"), conf);
  if (home)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");

  // UserConfig gives two entries and the empty Config none, so the five merged members still make
  // five entries, in the order in which they were merged.
  const std::vector<DocConfig> want = {
      {.optional = true, .fn = "/etc/tool/config"},
      {.optional = true, .fn = "/home/ann/.tool/config"},
      {.optional = true, .fn = "/home/ann/.config/tool/config"},
      {.fromOption = true},
      {.fn = "/srv/tool"},
  };
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].fromOption, want[i].fromOption) << i;
    EXPECT_EQ(got[i].optional, want[i].optional) << i;
    EXPECT_EQ(got[i].fn, want[i].fn) << i;
  }
}

TEST(Help, ModelOfATree) {
  // Added by hand, because constructDoc only describes the commands it finds and does not add a
  // help command. custom gets none, so its hasHelpSubcommand must be false.
  Cmd help{.name = "help", .isHelp = true};
  Cmd tree = quarn::Command(
      "app", quarn::Command("run", reflect::named<&helpapp::onlyOptions>(), help),
      quarn::Default(quarn::Command("custom", reflect::named<&helpapp::customHelp>())), help);
  const std::vector<std::string> path = {"app"};
  // The config option is switched on for the whole tree, yet the root must have no options, as it
  // has no implementation.
  auto doc = quarn::detail::constructDoc(tree, quarn::ConfigFromOption(), path, true);

  EXPECT_EQ(doc.name, "app");
  EXPECT_EQ(doc.fullCommand, "app");
  EXPECT_FALSE(doc.hasImplementation);
  EXPECT_TRUE(doc.options.empty());
  EXPECT_FALSE(doc.hasHelpOption);
  EXPECT_TRUE(doc.hasHelpSubcommand);
  EXPECT_FALSE(doc.synopsis.hasOptions);
  EXPECT_TRUE(doc.synopsis.hasSubcommands);
  EXPECT_EQ(doc.arguments.count, 0);
  EXPECT_EQ(doc.description, "");
  // Checked with ASSERT because the references below index into this list.
  ASSERT_EQ(doc.subcommands.size(), 3u);

  const auto& run = doc.subcommands[0];
  EXPECT_EQ(run.name, "run");
  EXPECT_EQ(run.fullCommand, "app run");
  EXPECT_EQ(run.synopsis.command, "app run");
  EXPECT_TRUE(run.synopsis.hasOptions);
  EXPECT_EQ(run.description, "Options only.");
  EXPECT_TRUE(run.hasHelpOption);
  EXPECT_TRUE(run.hasHelpSubcommand);
  // The fields name and port, followed by the config option in last place.
  ASSERT_EQ(run.options.size(), 3u);
  EXPECT_EQ(run.options.back().name, "config");
  ASSERT_EQ(run.subcommands.size(), 1u);
  EXPECT_EQ(run.subcommands[0].fullCommand, "app run help");
  EXPECT_TRUE(run.subcommands[0].isHelp);
  ASSERT_EQ(run.configFiles.size(), 1u);
  EXPECT_TRUE(run.configFiles[0].fromOption);

  const auto& custom = doc.subcommands[1];
  EXPECT_TRUE(custom.isDefault);
  EXPECT_TRUE(custom.hasImplementation);
  // custom has an implementation, so it is the Help field of its record that turns the built-in
  // help option off.
  EXPECT_FALSE(custom.hasHelpOption);
  EXPECT_FALSE(custom.hasHelpSubcommand);
  EXPECT_EQ(path, std::vector<std::string>{"app"});
}

}  // namespace
