/*
 * Writes the help of one command as plain text, section by section, from its model. formatHelp
 * first decides whose usage, arguments and options to show, the command's own or those of its
 * default subcommand, and then calls the section writers in a fixed order. Options, arguments and
 * subcommands are first turned into label and text pairs, which writeEntries lays out in one
 * aligned list. The helpers share one Writer and report nothing themselves; its error is read
 * once, after the final flush.
 */
#include "quarn/help/formathelp.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "quarn/casing.hpp"
#include "quarn/help/help.hpp"
#include "quarn/help/usage.hpp"
#include "quarn/utf8.hpp"
#include "scrivel/writer.hpp"

#ifndef QUARN_CONFIG_SYNTAX_URL
#error "QUARN_CONFIG_SYNTAX_URL must be defined by the build"
#endif

namespace quarn::detail {

using scrivel::Writer;

namespace {

// Explains the marks in option labels. It is written whenever there are options, even if none of
// them carries a mark.
constexpr std::string_view legend =
    "[*]: accepts multiple instances of the same option\n"
    "[b]: boolean flag, true or false, or no argument means true\n";

// Written through paragraphs(), which joins lines at single line ends and keeps blank lines as
// breaks. The heading therefore needs the empty line after it, while the other line ends in the
// text don't show.
constexpr std::string_view environmentText =
    "Environment Variables\n"
    "\n"
    "Every command line option's value can also be provided as an environment variable, named "
    "after the program and the option\n"
    "(each option above shows its variable). Environment variable names may use snake casing "
    "like FOO_BAR_BAZ or foo_bar_baz, or\n"
    "other casing that doesn't include the '-' dash character. When both the environment "
    "variable and the command line option is\n"
    "defined, the command line option overrides the environment variable. Multiple values for "
    "the same environment variable can\n"
    "be defined by concatenating the values with the ':' separator character. When overriding "
    "multiple values with command line\n"
    "options, all the environment values of the same field are dropped.";

// The macro is joined to the neighbouring literals, so the build has to define it as a quoted
// string. The text refers to "the listing order below", so the list of files must follow it.
constexpr std::string_view configurationText =
    "Configuration Files\n"
    "\n"
    "Every command line option's value can also be provided as an entry in a configuration "
    "file. Configuration file entries\n"
    "can use keys with different casings, e.g. snake case foo_bar_baz, or kebab case "
    "foo-bar-baz. The keys of the entries\n"
    "can use a limited set of characters: [a-zA-Z0-9_-], and the first character needs to be one "
    "of [a-zA-Z_]. Entry values can\n"
    "consist of any characters, except for newline, control characters, \" (quote) and \\ "
    "(backslash), or the values can be quoted,\n"
    "in which case they can consist of any characters, spanning multiple lines, and only the \" "
    "(quote) and \\ (backslash)\n"
    "characters need to be escaped by the \\ (backslash) character. Configuration files allow "
    "multiple entries with the same key,\n"
    "when the associated command line option also allows multiple instances (marked with "
    "[*]). When an entry is defined in\n"
    "multiple configuration files, the effective value is overridden in the order of the "
    "definition of the possible config files\n"
    "(see the listing order below). Entries in the config files are overridden by the "
    "environment variables, when defined, and by\n"
    "the command line options when defined. Config files marked as optional don't need to exist "
    "in the file system, but if they\n"
    "exist, then they must contain valid configuration syntax which is quarn's flavor of .ini "
    "files\n"
    "(" QUARN_CONFIG_SYNTAX_URL ").";

// One line of the option or subcommand listing.
struct Entry {
  std::string label;
  // May be empty; the line then has no colon.
  std::string text;
};

// Labels padded to one width so the colons line up; sorted by label bytes unless `sorted` is
// false. A text is trimmed first, so that a documentation comment's last line end leaves no
// empty lines behind.
void writeEntries(Writer& w, std::vector<Entry> entries, bool sorted = true) {
  if (sorted) {
    // Stable, so entries with equal labels keep the model's order. Bytes are compared, which puts
    // capitals first: "--DryRun" comes before "--b".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.label < b.label; });
  }
  // The longest label sets the column: beside "serve (default)", which has 15 bytes, "help" gets
  // 11 blanks.
  std::size_t width = 0;
  for (const auto& e : entries) width = std::max(width, e.label.size());
  for (const auto& e : entries) {
    w.write(e.label);
    // Padding is written even when no text follows, so such a line ends in blanks unless its label
    // is the widest.
    w.write(std::string(width - e.label.size(), ' '));
    std::string_view text = utf8::trimSpace(e.text);
    if (!text.empty()) {
      w.write(": ");
      w.write(paragraphs(text));
    }
    w.write("\n");
  }
}

// Adds the facts of an option in parentheses after its description: "The port." becomes "The port.
// (default: 8080; env: OUTER_PORT)".
std::vector<Entry> optionEntries(const std::vector<DocOption>& options) {
  std::vector<Entry> entries;
  for (const auto& option : options) {
    // Trimmed here as well as in writeEntries, because a line end at the end of the description
    // would otherwise sit in the middle, before the parenthesis.
    std::string text(utf8::trimSpace(option.description));
    if (std::string facts = optionFacts(option); !facts.empty()) {
      text += (text.empty() ? "(" : " (") + facts + ")";
    }
    entries.push_back({optionLabel(option), std::move(text)});
  }
  return entries;
}

// Only the last argument can repeat: with `variadic` set, "words" of type "string" becomes
// "words..." with the text "string, any number".
std::vector<Entry> argumentEntries(const ArgumentSet& args) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < args.names.size(); ++i) {
    bool last = i + 1 == args.names.size();
    std::string label = args.names[i] + (last && args.variadic ? "..." : "");
    // There may be fewer types than names; an argument without one gets an empty text.
    std::string text = i < args.types.size() ? args.types[i] : "";
    if (last && args.variadic) text += text.empty() ? "any number" : ", any number";
    entries.push_back({std::move(label), std::move(text)});
  }
  return entries;
}

std::vector<Entry> subcommandEntries(const Doc& doc) {
  std::vector<Entry> entries;
  for (const auto& sub : doc.subcommands) {
    std::string label = sub.isDefault ? sub.name + " (default)" : sub.name;
    std::string description(utf8::trimSpace(sub.description));
    // With no description this ends in a blank, which writeEntries trims.
    std::string text = sub.isHelp ? "Show this help. " + description : description;
    // A help subcommand takes precedence over the option, so a command that has both is pointed to
    // "help" and not to "--help".
    if (sub.hasHelpSubcommand) {
      text += " - For help, see: " + doc.name + " " + sub.name + " help";
    } else if (sub.hasHelpOption) {
      text += " - For help, see: " + doc.name + " " + sub.name + " --help";
    }
    entries.push_back({std::move(label), std::move(text)});
  }
  return entries;
}

// `doc`'s default subcommand, when `doc` itself has no implementation.
const Doc* defaultOf(const Doc& doc) {
  // A command that runs by itself never hands over to its default.
  if (doc.hasImplementation) return nullptr;
  for (const auto& sub : doc.subcommands) {
    // A default without an implementation is passed over. The pointer leads into `doc` and lives
    // no longer than it does.
    if (sub.isDefault && sub.hasImplementation) return &sub;
  }
  return nullptr;
}

// `runs` is the command that runs at this level: the command itself or its default.
void writeSynopsis(Writer& w, const Doc& doc, const Doc& runs) {
  // With nothing to run and no subcommands there is no heading either, even if a version is set.
  if (!runs.hasImplementation && doc.subcommands.empty()) return;
  w.write("\nSynopsis\n");
  if (runs.hasImplementation) {
    // Copied because the command name is replaced: the usage of "notes list" has to read "notes
    // [options ...] words..." when shown for notes.
    Synopsis synopsis = runs.synopsis;
    synopsis.command = doc.synopsis.command;  // a default is run without its name
    w.write("\n");
    w.write(usageLine(synopsis));
    w.write("\n");
  }
  if (!doc.version.empty()) {
    // One blank line belongs between the heading and the first usage line. The usage above has
    // written it if there was one; otherwise the first of the version line and the subcommand line
    // does, hence the two conditions.
    if (!runs.hasImplementation) w.write("\n");
    w.write(doc.synopsis.command);
    w.write(" --version\n");
  }
  if (doc.subcommands.empty()) return;
  if (!runs.hasImplementation && doc.version.empty()) w.write("\n");
  w.write(subcommandUsageLine(doc.synopsis));
  w.write("\n");
  w.write(
      "\n(For the details about the available subcommands, see the corresponding section "
      "below.)\n");
}

// The value the examples give the first option.
std::string_view exampleValue(const DocOption& option) {
  // Checked in this order: a flag gives "true", an option with choices its first choice, and
  // anything else "42", whatever its type or default. The result may point into `option`.
  if (option.isBool) return "true";
  if (!option.choices.empty()) return option.choices.front();
  return "42";
}

// The first option that the environment can set.
const DocOption* environmentExample(const std::vector<DocOption>& options) {
  // Goes by the model's order, not the sorted listing, and skips options without a variable, as
  // --config is in the tests.
  for (const auto& option : options) {
    if (!option.environment.empty()) return &option;
  }
  return nullptr;
}

void writeEnvironment(Writer& w, const std::vector<DocOption>& options) {
  w.write("\n");
  w.write(paragraphs(environmentText));
  const DocOption* example = environmentExample(options);
  // Without an example the section still has to end its last line, which paragraphs() leaves open.
  if (example == nullptr) return w.write("\n");
  w.write("\n\nExample environment variable:\n\n");
  w.write(example->environment);
  w.write("=");
  w.write(exampleValue(*example));
  w.write("\n");
}

void writeConfiguration(Writer& w, const std::vector<DocOption>& options,
                        const std::vector<DocConfig>& configFiles) {
  w.write("\n");
  w.write(paragraphs(configurationText));
  w.write("\n\nConfig files:\n\n");
  // Keeps the model's order, because later files override earlier ones and the text above says so.
  // An entry with neither the option mark nor a file name leaves no line.
  for (const auto& config : configFiles) {
    if (config.fromOption) {
      w.write("zero or more configuration files defined by the --config option\n");
    } else if (!config.fn.empty()) {
      w.write(config.fn);
      if (config.optional) w.write(" (optional)");
      w.write("\n");
    }
  }
  // The config option names files; no file entry sets it.
  const DocOption* first = environmentExample(options);
  if (first == nullptr) return;
  w.write("\nExample configuration entry:\n\n# default for --");
  // The comment line names the option as typed on the command line; the entry below it uses the
  // snake case key.
  w.write(first->name);
  w.write("\n");
  w.write(snakeCase(first->name));
  w.write(" = ");
  w.write(exampleValue(*first));
  w.write("\n");
}

}  // namespace

// Two models are in play: `doc` gives the command line, the version and the subcommands, while
// `runs` gives the usage, arguments, options and configuration files. They are the same object
// unless a default stands in.
errors::Error formatHelp(std::ostream& out, const Doc& doc) {
  Writer w(out);
  const Doc* byDefault = defaultOf(doc);
  const Doc& runs = byDefault != nullptr ? *byDefault : doc;
  w.write(doc.fullCommand);
  w.write("\n");
  writeSynopsis(w, doc, runs);
  // A parent's own description wins; the default's is used only when the parent has none.
  const std::string& description = doc.description.empty() ? runs.description : doc.description;
  if (!description.empty()) {
    w.write("\n");
    w.write(paragraphs(utf8::trimSpace(description)));
    w.write("\n");
  }
  if (!runs.arguments.names.empty()) {
    w.write("\nArguments\n\n");
    // Not sorted, since the position of an argument is part of its meaning.
    writeEntries(w, argumentEntries(runs.arguments), false);
  }
  if (!runs.options.empty()) {
    w.write("\nOptions\n\n");
    if (byDefault != nullptr) {
      w.write("The options of ");
      w.write(byDefault->name);
      w.write(", the default subcommand.\n\n");
    }
    w.write(legend);
    w.write("\n");
    writeEntries(w, optionEntries(runs.options));
  }
  if (!doc.subcommands.empty()) {
    w.write("\nSubcommands\n\n");
    writeEntries(w, subcommandEntries(doc));
  }
  if (!runs.options.empty()) writeEnvironment(w, runs.options);
  // Configuration entries set options, so files alone, without options, get no section.
  if (!runs.options.empty() && !runs.configFiles.empty()) {
    writeConfiguration(w, runs.options, runs.configFiles);
  }
  // Flushed before the error is read, so that a failure that shows up only now is returned too.
  w.flush();
  return w.error();
}

}  // namespace quarn::detail
