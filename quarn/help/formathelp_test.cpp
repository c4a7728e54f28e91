/*
 * Formats models built by hand, without a real command tree, and compares the complete help text
 * with what is expected. The builder functions start from command() and set the fields that one
 * layout needs; the Layouts table pairs their models with the wanted output, taking the long fixed
 * sections from shared texts. The second test sends the largest model to a buffer that fails after
 * a number of bytes, and checks both the error and what got through.
 */
#include "quarn/help/formathelp.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "quarn/help/help_test_texts.hpp"
#include "scrivel/failing_buffer_test_util.hpp"

namespace {

using quarn::testing::configurationSection;
using quarn::testing::environmentSection;
using quarn::testing::optionsHeading;
using quarn::testing::subcommandUsage;

using quarn::detail::ArgumentSet;
using quarn::detail::Doc;
using quarn::detail::DocConfig;
using quarn::detail::DocOption;
using quarn::detail::Synopsis;

// Fields not named here keep their defaults. The help option follows `implemented`, so a command
// without an implementation gets no hint about --help in its parent's list.
Doc command(std::string name, bool implemented) {
  return Doc{.name = name,
             .fullCommand = name,
             .synopsis = Synopsis{.command = name},
             .hasImplementation = implemented,
             .hasHelpOption = implemented};
}

// Has neither an implementation nor a help option, so its entry reads just "Show this help."
Doc helpChild() {
  Doc help = command("help", false);
  help.isHelp = true;
  return help;
}

// The group can't run by itself, so its help borrows the usage line and the description ("Serves
// files.") of serve, its default.
Doc groupWithoutImplementation() {
  Doc doc = command("app", false);
  Doc serve = command("serve", true);
  serve.isDefault = true;
  serve.description = "Serves files.";
  // serve now has both a help subcommand and a help option; the expected hint names the
  // subcommand, "app serve help". zeta has the option alone and gets "app zeta --help".
  serve.hasHelpSubcommand = true;
  Doc zeta = command("zeta", true);
  // The line end must vanish, or it would separate the text from the hint added after it.
  zeta.description = "Last one.\n";
  // No description and no help: the expected line is the label and its padding, without a colon.
  Doc quiet = command("quiet", false);
  // Deliberately out of order; the expected list is sorted: help, quiet, serve, zeta.
  doc.subcommands = {serve, helpChild(), zeta, quiet};
  doc.synopsis.hasSubcommands = true;
  return doc;
}

Doc toolWithEverything() {
  Doc doc = command("tool", true);
  // Differs from `name`, which stays "tool", so the expected text shows that the first line and
  // the usage lines take the longer form.
  doc.fullCommand = doc.synopsis.command = "outer tool";
  doc.synopsis.hasOptions = true;
  doc.synopsis.hasSubcommands = true;
  // The synopsis has its own copy of the arguments for the usage line; the next statement fills
  // the one behind the Arguments section. Setting one doesn't set the other.
  doc.synopsis.arguments = ArgumentSet{.count = 1, .names = {"file"}};
  doc.arguments = ArgumentSet{.count = 1, .names = {"file"}, .types = {"string"}};
  // The percent signs must come out as they are, not be read as a format. The single line end and
  // the indentation after it shrink to one blank, and the three line ends in a row to one
  // paragraph break.
  doc.description = "Tool does 100% of the %s work.\n  Second line.\n\n\nNew paragraph.";
  // Not sorted, and port comes first on purpose: the listing starts with --config, but the
  // examples use port, giving OUTER_PORT=42 and "port = 42". tag is a flag that repeats and so
  // shows both marks, "[*] [b]". config has no variable.
  doc.options = {
      DocOption{.name = "port",
                .description = "The port.\n",
                .shortNames = {"p"},
                .placeholder = "int",
                .defaultValue = "8080",
                .environment = "OUTER_PORT"},
      DocOption{.name = "dry-run", .isBool = true, .environment = "OUTER_DRY_RUN"},
      DocOption{.name = "tag",
                .description = "Tags.",
                .shortNames = {"t"},
                .isBool = true,
                .acceptsMultiple = true,
                .environment = "OUTER_TAG"},
      DocOption{.name = "level",
                .placeholder = "level",
                .defaultValue = "normal",
                .environment = "OUTER_LEVEL",
                .choices = {"low", "normal", "high"}},
      DocOption{.name = "config",
                .description = "Config files.",
                .acceptsMultiple = true,
                .placeholder = "file"},
  };
  doc.subcommands = {helpChild()};
  // The second entry is empty and must leave no line. The other three keep this order in the
  // output.
  doc.configFiles = {
      DocConfig{.optional = true, .fn = "/etc/tool/config"},
      DocConfig{},
      DocConfig{.fn = "/home/a/.tool/config"},
      DocConfig{.fromOption = true},
  };
  return doc;
}

// Fills the synopsis alone, so the output ends after the usage line, with no Arguments section. A
// `max` of 0 stands for no upper bound: (1, 0) prints "min 1 arguments" and nothing about a
// maximum. For a command that isn't variadic neither bound is printed.
Doc variadic(int min, int max, bool isVariadic) {
  Doc doc = command("sum", true);
  doc.synopsis.arguments = ArgumentSet{.count = 2,
                                       .names = {"base", "values"},
                                       .variadic = isVariadic,
                                       .minPositional = min,
                                       .maxPositional = max};
  return doc;
}

Doc boolFirstWithoutConfigFiles() {
  Doc doc = command("run", true);
  doc.synopsis.hasOptions = true;
  // The capital D sorts before b, so the listing keeps this order. DryRun is also the first with a
  // variable, and as a flag it gives the example "RUN_DRY_RUN=true".
  doc.options = {DocOption{.name = "DryRun", .isBool = true, .environment = "RUN_DRY_RUN"},
                 DocOption{.name = "b", .environment = "RUN_B"}};
  // The configuration files stay empty, so the expected text ends with the environment section
  // although there are options.
  return doc;
}

// The program's version beside the subcommands, and the default's usage, arguments and options
// in the help of a parent that has no implementation of its own.
Doc rootWithDefault() {
  Doc doc = command("notes", false);
  // Adds the line "notes --version" between the usage line and the one for subcommands.
  doc.version = "1.2.0";
  doc.synopsis.hasSubcommands = true;
  Doc list = command("list", true);
  // The usage expected in the parent's help is "notes [options ...] words...", so the "list" in
  // this command must not show there.
  list.fullCommand = list.synopsis.command = "notes list";
  list.isDefault = true;
  list.description = "Lists the notes.";
  list.synopsis.hasOptions = true;
  list.synopsis.arguments = ArgumentSet{.count = 1, .names = {"words"}, .variadic = true};
  // The type already contains commas; the note about repetition is simply added: "one of: a, b,
  // any number".
  list.arguments =
      ArgumentSet{.count = 1, .names = {"words"}, .types = {"one of: a, b"}, .variadic = true};
  // limit supplies the examples, since config has no variable. config has no description either,
  // so its line ends right after the label, which is the widest and needs no padding.
  list.options = {DocOption{.name = "limit",
                            .description = "At most this many.",
                            .placeholder = "int",
                            .environment = "NOTES_LIMIT"},
                  DocOption{.name = "config", .acceptsMultiple = true, .placeholder = "file"}};
  list.hasHelpSubcommand = true;
  // A file list can consist of the option alone; it then shows the one line about files named by
  // --config.
  list.configFiles = {DocConfig{.fromOption = true}};
  Doc add = command("add", true);
  add.description = "Adds a note.";
  add.hasHelpSubcommand = true;
  doc.subcommands = {list, add, helpChild()};
  return doc;
}

// Compares whole outputs, so a blank line too many or a section out of place fails as surely as a
// wrong word.
TEST(FormatHelp, Layouts) {
  struct Case {
    const char* what;
    Doc doc;
    std::string want;
  };
  const Case cases[] = {
      {"no implementation, no subcommands", command("app", false), "app\n"},
      {"subcommands without implementation", groupWithoutImplementation(),
       "app\n"
       "\n"
       "Synopsis\n"
       "\n"
       "app\n"
       "app" +
           subcommandUsage +
           "\n"
           "Serves files.\n"
           "\n"
           "Subcommands\n"
           "\n"
           "help           : Show this help.\n"
           "quiet          \n"
           "serve (default): Serves files. - For help, see: app serve help\n"
           "zeta           : Last one. - For help, see: app zeta --help\n"},
      {"implementation, subcommands, options and configuration files", toolWithEverything(),
       "outer tool\n"
       "\n"
       "Synopsis\n"
       "\n"
       "outer tool [options ...] file\n"
       "outer tool" +
           subcommandUsage +
           "\n"
           "Tool does 100% of the %s work. Second line.\n"
           "\n"
           "New paragraph.\n"
           "\n"
           "Arguments\n"
           "\n"
           "file: string\n" +
           optionsHeading +
           "--config file [*]: Config files.\n"
           "--dry-run [b]    : (env: OUTER_DRY_RUN)\n"
           "--level level    : (one of: low, normal, high; default: normal; env: OUTER_LEVEL)\n"
           "--port, -p int   : The port. (default: 8080; env: OUTER_PORT)\n"
           "--tag, -t [*] [b]: Tags. (env: OUTER_TAG)\n"
           "\n"
           "Subcommands\n"
           "\n"
           "help: Show this help.\n" +
           environmentSection + "OUTER_PORT=42\n" + configurationSection +
           "/etc/tool/config (optional)\n"
           "/home/a/.tool/config\n"
           "zero or more configuration files defined by the --config option\n"
           "\n"
           "Example configuration entry:\n"
           "\n"
           "# default for --port\n"
           "port = 42\n"},
      {"a parent with a default and a version", rootWithDefault(),
       "notes\n"
       "\n"
       "Synopsis\n"
       "\n"
       "notes [options ...] words...\n"
       "notes --version\n"
       "notes" +
           subcommandUsage +
           "\n"
           "Lists the notes.\n"
           "\n"
           "Arguments\n"
           "\n"
           "words...: one of: a, b, any number\n"
           "\n"
           "Options\n"
           "\n"
           "The options of list, the default subcommand.\n"
           "\n"
           "[*]: accepts multiple instances of the same option\n"
           "[b]: boolean flag, true or false, or no argument means true\n"
           "\n"
           "--config file [*]\n"
           "--limit int      : At most this many. (env: NOTES_LIMIT)\n"
           "\n"
           "Subcommands\n"
           "\n"
           "add           : Adds a note. - For help, see: notes add help\n"
           "help          : Show this help.\n"
           "list (default): Lists the notes. - For help, see: notes list help\n" +
           environmentSection + "NOTES_LIMIT=42\n" + configurationSection +
           "zero or more configuration files defined by the --config option\n"
           "\n"
           "Example configuration entry:\n"
           "\n"
           "# default for --limit\n"
           "limit = 42\n"},
      {"variadic with a minimum", variadic(1, 0, true),
       "sum\n\nSynopsis\n\nsum base values... min 1 arguments\n"},
      {"variadic with both bounds", variadic(1, 3, true),
       "sum\n\nSynopsis\n\nsum base values... min 1 arguments max 3 arguments\n"},
      {"bounds of a fixed command stay hidden", variadic(2, 3, false),
       "sum\n\nSynopsis\n\nsum base values\n"},
      {"options without configuration files", boolFirstWithoutConfigFiles(),
       "run\n\nSynopsis\n\nrun [options ...]\n" + optionsHeading +
           "--DryRun [b]: (env: RUN_DRY_RUN)\n"
           "--b         : (env: RUN_B)\n" +
           environmentSection + "RUN_DRY_RUN=true\n"},
  };
  // Neither check is fatal, so one failing layout doesn't hide the others; `what` tells them
  // apart.
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_TRUE(quarn::detail::formatHelp(out, c.doc).ok()) << c.what;
    EXPECT_EQ(out.str(), c.want) << c.what;
  }
}

TEST(FormatHelp, FirstWriteErrorEndsTheOutput) {
  std::ostringstream complete;
  // Fatal, because this output is the reference for the prefixes below.
  ASSERT_TRUE(quarn::detail::formatHelp(complete, toolWithEverything()).ok());
  // The output opens with "outer tool", so 0 fails at the first byte, 5 inside the first line and
  // 40 in the middle of the usage line.
  for (std::size_t capacity : {0, 5, 40}) {
    scrivel::testing::FailingBuffer buffer(capacity);
    std::ostream out(&buffer);
    EXPECT_FALSE(quarn::detail::formatHelp(out, toolWithEverything()).ok()) << capacity;
    // What got through must be exactly the start of the full text: nothing left out before the
    // failure and nothing written after it.
    EXPECT_EQ(buffer.accepted, complete.str().substr(0, capacity));
  }
}

}  // namespace
