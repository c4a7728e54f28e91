// Help as the driver shows it for small programs: the help subcommand, the help option and the
// document-generation switch.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "lorekeep/lorekeep.hpp"
#include "quarn/driver.hpp"
#include "quarn/help/help_test_texts.hpp"

namespace helpdemo {

// The field names become --port and --verbose. The initialiser 8080 must show up as a default,
// whereas false must show none.
struct ServeOptions {
  int Port = 8080;
  bool Verbose = false;
};
// The description is what reflection sees of the struct, so a new member must be added here to
// become an option. It has to stand in the namespace of the struct.
BOOST_DESCRIBE_STRUCT(ServeOptions, (), (Port, Verbose))

struct Switch {
  bool On = false;
};
BOOST_DESCRIBE_STRUCT(Switch, (), (On))

struct TagOptions {
  // Covers three shapes: a list of strings, a list of records and a plain boolean. The list of
  // Switch becomes --switches-on, which is both boolean and repeatable.
  std::vector<std::string> Tags;
  std::vector<Switch> Switches;
  bool DryRun = false;
};
BOOST_DESCRIBE_STRUCT(TagOptions, (), (Tags, Switches, DryRun))

void serve(ServeOptions, std::string) {}
void status() {}
int sum(quarn::Variadic<int> values) {
  int total = 0;
  for (int v : values) total += v;
  return total;
}
void tag(TagOptions) {}
void copy(std::string, std::string) {}
// Has no entry in docs, so its help must fall back to arg0 and arg1.
void move(std::string, std::string) {}

}  // namespace helpdemo

namespace {

using quarn::Cmd;
using quarn::Config;
using quarn::testing::configurationSection;
using quarn::testing::environmentSection;
using quarn::testing::optionsHeading;
using quarn::testing::subcommandUsage;

// The keys are qualified names. The func line names the parameters and the text before it is the
// description, so copy has names but no description. The `o` of serve belongs to the options
// record and must not appear among the arguments. TagOptions is left out, which leaves its options
// without descriptions.
const lorekeep::Registration docs{
    {"helpdemo.serve", "Serve serves a directory.\n\nfunc(o, dir)"},
    {"helpdemo.ServeOptions.Port", "Port to listen on.\n"},
    {"helpdemo.ServeOptions.Verbose", "Log every request."},
    {"helpdemo.status", "Shows the status.\nfunc()"},
    {"helpdemo.sum", "Sum adds.\nfunc(values)"},
    {"helpdemo.copy", "\nfunc(from, to)"},
};

struct Outcome {
  std::string out, err;
  std::optional<int> status;  // empty when exit was not called
};

// Runs the driver on in-memory streams, with args[0] as the program path. When the caller passes
// its own `out`, nothing is captured and Outcome::out stays empty. The exit callback only records
// the status, so the driver returns here and the test goes on.
Outcome run(const Cmd& tree, const Config& conf, std::vector<std::string> args,
            std::ostream* out = nullptr, const std::vector<std::string>& env = {}) {
  std::istringstream in;
  std::ostringstream captured, err;
  Outcome outcome;
  quarn::detail::drive(
      in, out ? *out : captured, err, [&](int status) { outcome.status = status; }, tree, conf, env,
      std::move(args));
  outcome.out = captured.str();
  outcome.err = err.str();
  return outcome;
}

// The root's name must not show in any text: the expected name comes from args[0], as
// "/opt/server" gives "server".
Cmd server() {
  return quarn::ShortForms(
      quarn::Command("ignored", reflect::named<&helpdemo::serve>(),
                     quarn::Command("status", reflect::named<&helpdemo::status>())),
      {"port", "p", "verbose", "v"});
}

// Short forms use the final option names, so the field On inside Switches is addressed as
// "switches-on".
Cmd tagger() {
  return quarn::ShortForms(quarn::Command("", reflect::named<&helpdemo::tag>()),
                           {"tags", "t", "switches-on", "s", "dry-run", "n"});
}

// Shared by the help subcommand and the help option, which must print the same text. The help
// entry is listed although the tree defines only status, and names are padded so that the colons
// line up.
const std::string serverHelp =
    "server\n"
    "\n"
    "Synopsis\n"
    "\n"
    "server [options ...] dir\n"
    "server" +
    subcommandUsage +
    "\n"
    "Serve serves a directory.\n"
    "\n"
    "Arguments\n"
    "\n"
    "dir: string\n" +
    optionsHeading +
    "--port, -p int   : Port to listen on. (default: 8080; env: SERVER_PORT)\n"
    "--verbose, -v [b]: Log every request. (env: SERVER_VERBOSE)\n"
    "\n"
    "Subcommands\n"
    "\n"
    "help  : Show this help.\n"
    "status: Shows the status. - For help, see: server status help\n" +
    environmentSection + "SERVER_PORT=42\n" + configurationSection +
    "/etc/server/config (optional)\n"
    "\n"
    "Example configuration entry:\n"
    "\n"
    "# default for --port\n"
    "port = 42\n";

// The listing for a command without subcommands of its own, where only the implied help remains.
const std::string helpOnlyListing =
    "\n"
    "Subcommands\n"
    "\n"
    "help: Show this help.\n";

TEST(HelpExec, ExactHelpTexts) {
  struct Case {
    const char* what;
    Cmd tree;
    Config conf;
    std::vector<std::string> args;
    std::string want;
  };
  // The options are expected in alphabetical order, although constructOptions lists them by field
  // with config last. In the -h case the preceding "--port 1" must not change the default shown,
  // which stays 8080.
  const Case cases[] = {
      {"command without implementation",
       quarn::Command("ignored"),
       Config{},
       {"/usr/bin/grouper", "help"},
       "grouper\n\nSynopsis\n\ngrouper" + subcommandUsage + helpOnlyListing},
      {"subcommands and an implementation, help subcommand",
       server(),
       quarn::Etc(),
       {"/opt/server", "help"},
       serverHelp},
      {"subcommands and an implementation, help option",
       server(),
       quarn::Etc(),
       {"/opt/server", "--port", "1", "-h"},
       serverHelp},
      {"subcommand help",
       server(),
       quarn::Etc(),
       {"server", "status", "help"},
       "server status\n\nSynopsis\n\nserver status\nserver status" + subcommandUsage +
           "\nShows the status.\n" + helpOnlyListing},
      {"variadic with bounds",
       quarn::MaxPositional(
           quarn::MinPositional(quarn::Command("", reflect::named<&helpdemo::sum>()), 1), 3),
       Config{},
       {"sum", "--help"},
       "sum\n\nSynopsis\n\nsum values... min 1 arguments max 3 arguments\nsum" + subcommandUsage +
           "\nSum adds.\n\nArguments\n\nvalues...: int, any number\n" + helpOnlyListing},
      {"boolean and multi-valued options with short forms",
       tagger(),
       quarn::MergeConfig(quarn::Etc(), quarn::ConfigFromOption()),
       {"tagger", "help"},
       "tagger\n\nSynopsis\n\ntagger [options ...]\ntagger" + subcommandUsage + optionsHeading +
           "--config file [*]        : the config option allows to define zero or more "
           "configuration files at arbitrary path\n"
           "--dry-run, -n [b]        : (env: TAGGER_DRY_RUN)\n"
           "--switches-on, -s [*] [b]: (env: TAGGER_SWITCHES_ON)\n"
           "--tags, -t string [*]    : (env: TAGGER_TAGS)\n" +
           helpOnlyListing + environmentSection + "TAGGER_TAGS=42\n" + configurationSection +
           "/etc/tagger/config (optional)\n"
           "zero or more configuration files defined by the --config option\n"
           "\n"
           "Example configuration entry:\n"
           "\n"
           "# default for --tags\n"
           "tags = 42\n"},
      {"registered parameter names",
       quarn::Command("", reflect::named<&helpdemo::copy>()),
       Config{},
       {"copy", "help"},
       "copy\n\nSynopsis\n\ncopy from to\ncopy" + subcommandUsage +
           "\nArguments\n\nfrom: string\nto  : string\n" + helpOnlyListing},
      {"no registered documentation",
       quarn::Command("", reflect::named<&helpdemo::move>()),
       Config{},
       {"move", "help"},
       "move\n\nSynopsis\n\nmove arg0 arg1\nmove" + subcommandUsage +
           "\nArguments\n\narg0: string\narg1: string\n" + helpOnlyListing},
  };
  for (const auto& c : cases) {
    Outcome got = run(c.tree, c.conf, c.args);
    EXPECT_EQ(got.out, c.want) << c.what;
    EXPECT_EQ(got.err, "") << c.what;
    // Successful help returns without calling exit, so no status is recorded.
    EXPECT_FALSE(got.status.has_value()) << c.what;
  }
}

TEST(HelpExec, FailedHelpOutputExitsWithOne) {
  std::ostringstream broken;
  // With badbit set every write to the stream fails, so the error has to travel from the help
  // writer back to the driver.
  broken.setstate(std::ios::badbit);
  Outcome got = run(server(), quarn::Etc(), {"server", "help"}, &broken);
  EXPECT_EQ(got.err, "write failed\n");
  EXPECT_EQ(got.status, 1);
}

TEST(HelpExec, DocumentGenerationSwitch) {
  struct Case {
    const char* generate;
    const char* level;
    const char* start;  // of the document; none when the program runs normally
  };
  // The switch is case-sensitive: "MAN" and an empty value select no generator. A level that is
  // not a number falls back to a top-level heading, while 2 gives "## server".
  const Case cases[] = {
      {"man", "", ".TH \"SERVER\" \"1\"\n.SH \"NAME\"\n"},
      {"markdown", "2", "## server\n"},
      {"markdown", "not a number", "# server\n"},
      {"MAN", "", nullptr},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> env{std::string("quarngenerate=") + c.generate,
                                       std::string("quarnmarkdownlevel=") + c.level};
    // Arguments that the reader would refuse: a generator never reads them.
    Outcome got =
        run(server(), quarn::Etc(), {"server", "status", "--no-such-option"}, nullptr, env);
    if (c.start != nullptr) {
      EXPECT_TRUE(got.out.starts_with(c.start)) << c.generate << ":\n" << got.out;
      EXPECT_EQ(got.err, "") << c.generate;
      EXPECT_FALSE(got.status.has_value()) << c.generate;
    } else {
      // Without a generator the arguments are read after all, and the unknown option ends the run
      // with a message and status 1.
      EXPECT_NE(got.err, "") << c.generate;
      EXPECT_EQ(got.status, 1) << c.generate;
    }
  }
}

}  // namespace
