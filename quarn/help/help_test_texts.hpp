// The fixed parts of help texts, as the tests expect them after normalisation.
#pragma once

#include <string>

namespace quarn::testing {

// Followed by the example line.
inline const std::string environmentSection =
    "\n"
    "Environment Variables\n"
    "\n"
    "Every command line option's value can also be provided as an environment variable, named "
    "after the program and the option (each option above shows its variable). Environment "
    "variable names may use snake casing like FOO_BAR_BAZ or foo_bar_baz, or other casing that "
    "doesn't include the '-' dash character. When both the environment variable and the command "
    "line option is defined, the command line option overrides the environment variable. "
    "Multiple values for the same environment variable can be defined by concatenating the "
    "values with the ':' separator character. When overriding multiple values with command line "
    "options, all the environment values of the same field are dropped.\n"
    "\n"
    "Example environment variable:\n"
    "\n";

// Followed by the file lines.
inline const std::string configurationSection =
    "\n"
    "Configuration Files\n"
    "\n"
    "Every command line option's value can also be provided as an entry in a configuration file. "
    "Configuration file entries can use keys with different casings, e.g. snake case "
    "foo_bar_baz, or kebab case foo-bar-baz. The keys of the entries can use a limited set of "
    "characters: [a-zA-Z0-9_-], and the first character needs to be one of [a-zA-Z_]. Entry "
    "values can consist of any characters, except for newline, control characters, \" (quote) "
    "and \\ (backslash), or the values can be quoted, in which case they can consist of any "
    "characters, spanning multiple lines, and only the \" (quote) and \\ (backslash) characters "
    "need to be escaped by the \\ (backslash) character. Configuration files allow multiple "
    "entries with the same key, when the associated command line option also allows multiple "
    "instances (marked with [*]). When an entry is defined in multiple configuration files, the "
    "effective value is overridden in the order of the definition of the possible config files "
    "(see the listing order below). Entries in the config files are overridden by the "
    "environment variables, when defined, and by the command line options when defined. Config "
    "files marked as optional don't need to exist in the file system, but if they exist, then "
    "they must contain valid configuration syntax which is quarn's flavor of .ini files "
    "(" QUARN_CONFIG_SYNTAX_URL
    ").\n"
    "\n"
    "Config files:\n"
    "\n";

// After the synopsis command.
inline const std::string subcommandUsage =
    " <subcommand> [options or args...]\n"
    "\n"
    "(For the details about the available subcommands, see the corresponding section below.)\n";

// Followed by the option lines. The leading line break leaves an empty line after whatever
// precedes it, which must itself end in a line break. The legend is fixed and does not depend on
// the options listed: the server's help expects the [*] line although neither of its options is
// repeatable. An option can carry both marks, as in "--switches-on, -s [*] [b]", and a boolean
// shows [b] where others show a placeholder such as int. The tests compare whole outputs, so a
// change of wording or spacing in the formatter must be repeated here.
inline const std::string optionsHeading =
    "\n"
    "Options\n"
    "\n"
    "[*]: accepts multiple instances of the same option\n"
    "[b]: boolean flag, true or false, or no argument means true\n"
    "\n";

}  // namespace quarn::testing
