/*
 * Renders the model of one command as a plain-text help page. `formatHelp` creates one writer and
 * passes it through the sections in page order, leaving out those with nothing to show. Options
 * and subcommands are first turned into label and text pairs, which `writeEntries` sorts and
 * aligns the same way for both. The sections on environment and configuration take their examples
 * from the first option, so they are written only when there is one. Single writes are not
 * checked; the writer is asked for its error once, at the end.
 */
#include "quarn/help/formathelp.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "quarn/casing.hpp"
#include "quarn/help/help.hpp"
#include "quarn/help/usage.hpp"
#include "scrivel/writer.hpp"

#ifndef QUARN_CONFIG_SYNTAX_URL
#error "QUARN_CONFIG_SYNTAX_URL must be defined by the build"
#endif

namespace quarn::detail {

using scrivel::Writer;

namespace {

constexpr std::string_view legend =
    "[*]: accepts multiple instances of the same option\n"
    "[b]: booelan flag, true or false, or no argument means true\n";

constexpr std::string_view environmentText =
    "Environment Variables\n"
    "\n"
    "Every command line option's value can also be provided as an environment variable. "
    "Environment variable names need to use\n"
    "snake casing like foo_bar_baz or FOO_BAR_BAZ, or other casing that doesn't include the '-' "
    "dash character. When both the\n"
    "environment variable and the command line option is defined, the command line option "
    "overrides the environment variable.\n"
    "Multiple values for the same environment variable can be defined by concatenating the "
    "values with the ':' separator\n"
    "character. When overriding multiple values with command line options, all the environment "
    "values of the same field are\n"
    "dropped.";

// The build's macro is joined to the neighbouring literals at compile time, so it has to be
// defined as a quoted string literal, not as bare text.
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
    "when if the associated command line option also allows multiple instances (marked with "
    "[*]). When an entry is defined\n"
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
  // May be empty; the line then consists of the padded label without a colon.
  std::string text;
};

// Sorted by label bytes, labels padded to one width so the colons line up.
void writeEntries(Writer& w, std::vector<Entry> entries) {
  // Stable, so entries with equal labels keep the order they were given in. The sort also moves
  // config, last in the model, to its place by label.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.label < b.label; });
  std::size_t width = 0;
  for (const auto& e : entries) width = std::max(width, e.label.size());
  for (const auto& e : entries) {
    w.write(e.label);
    // `width` is the largest label size, so this unsigned subtraction cannot wrap. With "deploy
    // (default)" (16) and "status" (6), the shorter label gets 10 blanks.
    w.write(std::string(width - e.label.size(), ' '));
    if (!e.text.empty()) {
      w.write(": ");
      w.write(paragraphs(e.text));
    }
    w.write("\n");
  }
}

std::vector<Entry> optionEntries(const std::vector<DocOption>& options) {
  std::vector<Entry> entries;
  for (const auto& option : options) entries.push_back({optionLabel(option), option.description});
  return entries;
}

std::vector<Entry> subcommandEntries(const Doc& doc) {
  std::vector<Entry> entries;
  for (const auto& sub : doc.subcommands) {
    std::string label = sub.isDefault ? sub.name + " (default)" : sub.name;
    std::string text = sub.isHelp ? "Show this help. " + sub.description : sub.description;
    // A help subcommand takes precedence, and the option is mentioned only when there is none. The
    // hint starts with the last element of the command path, not the whole path: status below app
    // group gives "group status help".
    if (sub.hasHelpSubcommand) {
      text += " - For help, see: " + doc.name + " " + sub.name + " help";
    } else if (sub.hasHelpOption) {
      text += " - For help, see: " + doc.name + " " + sub.name + " --help";
    }
    entries.push_back({std::move(label), std::move(text)});
  }
  return entries;
}

void writeSynopsis(Writer& w, const Doc& doc) {
  // With neither an implementation nor subcommands there is no usage to show, so the heading is
  // left out as well.
  if (!doc.hasImplementation && doc.subcommands.empty()) return;
  w.write("\nSynopsis\n");
  if (doc.hasImplementation) {
    w.write("\n");
    w.write(usageLine(doc.synopsis));
    w.write("\n");
  }
  if (doc.subcommands.empty()) return;
  // The blank line below the heading was already written if there is an implementation. Writing it
  // only in the other case keeps the two usage lines together.
  if (!doc.hasImplementation) w.write("\n");
  w.write(subcommandUsageLine(doc.synopsis));
  w.write("\n");
  w.write(
      "\n(For the details about the available subcommands, see the according section below.)\n");
}

// The value the examples give the first option.
std::string_view exampleValue(const DocOption& option) { return option.isBool ? "true" : "42"; }

void writeEnvironment(Writer& w, const DocOption& first) {
  w.write(paragraphs(environmentText));
  w.write("\n\nExample environment variable:\n\n");
  // Options are named in kebab case, but the text above rules out the dash in variable names, so
  // the example needs the converted name. A flag gets the value true, anything else 42, text
  // options included.
  w.write(snakeCase(first.name));
  w.write("=");
  w.write(exampleValue(first));
  w.write("\n");
}

void writeConfiguration(Writer& w, const Doc& doc) {
  w.write(paragraphs(configurationText));
  w.write("\n\nConfig files:\n\n");
  for (const auto& config : doc.configFiles) {
    // Has to be tested before the name: an entry that stands for the config option has an empty
    // `fn` and would otherwise be passed over without a line.
    if (config.fromOption) {
      w.write("zero or more configuration files defined by the --config option\n");
    } else if (!config.fn.empty()) {
      w.write(config.fn);
      if (config.optional) w.write(" (optional)");
      w.write("\n");
    }
  }
  // Needs at least one option, since `front` on an empty vector is undefined; `formatHelp` checks
  // this before the call. The model keeps config last, so it serves as the example only when it is
  // the sole option.
  const DocOption& first = doc.options.front();
  w.write("\nExample configuration entry:\n\n# default for --");
  w.write(first.name);
  w.write("\n");
  w.write(snakeCase(first.name));
  w.write(" = ");
  w.write(exampleValue(first));
  w.write("\n");
}

}  // namespace

errors::Error formatHelp(std::ostream& out, const Doc& doc) {
  Writer w(out);
  w.write(doc.fullCommand);
  w.write("\n");
  writeSynopsis(w, doc);
  if (!doc.description.empty()) {
    w.write("\n");
    w.write(paragraphs(doc.description));
    w.write("\n");
  }
  if (!doc.options.empty()) {
    w.write("\nOptions\n\n");
    w.write(legend);
    w.write("\n");
    writeEntries(w, optionEntries(doc.options));
  }
  if (!doc.subcommands.empty()) {
    w.write("\nSubcommands\n\n");
    writeEntries(w, subcommandEntries(doc));
  }
  if (!doc.options.empty()) writeEnvironment(w, doc.options.front());
  // Files alone are not enough: without options there is no entry a file could set and none to
  // show as an example.
  if (!doc.options.empty() && !doc.configFiles.empty()) writeConfiguration(w, doc);
  // Comes before the error is read, so that a failure to write out text still held back is
  // returned too.
  w.flush();
  return w.error();
}

}  // namespace quarn::detail
