// The command-line reader: splits the arguments left after command selection into options and
// positional arguments.
//
// The reader knows one thing about the command: which option names (long names and short forms)
// are boolean. It never fails and never checks that an option exists or that a value fits;
// validation does that on the records made here. Long options are "--" and a lower-case letter
// followed by lower-case letters, digits and "-"; short option sets are "-" and lower-case
// letters; both may end in "=" and a value. Letters and digits are Unicode categories, tested
// per character. Everything after "--" is positional.
//
// The help option: "help" and "h" are always read as booleans; whether they ask for help
// depends on whether the program took them over (a field named help, a short form h).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace quarn::detail {

// One option value as read.
struct Value {
  // Set for an explicit boolean literal and for the implicit true of an option without a value.
  bool isBool = false;
  bool boolean = false;  // meaningful only with isBool
  std::string str{};     // meaningful only without isBool; may be empty

  bool operator==(const Value&) const = default;
};

// One option occurrence.
struct Option {
  // A long option's name without "--" and any "=" part, or a short option's single character.
  std::string name{};
  Value value{};
  // From a short option set: the name is a short form still to be mapped to its long name.
  bool shortForm = false;

  bool operator==(const Option&) const = default;
};

struct CommandLine {
  std::vector<Option> options{};  // command-line order; a name may repeat
  std::vector<std::string> positional{};

  bool operator==(const CommandLine&) const = default;
};

// The names to read as boolean options: `boolFieldNames` (the option names of the command's
// boolean fields) and "help" unless present, followed by every short form that `shortForms`
// assigns to one of those names and "h" unless present. `shortForms` is the command's flat list
// of pairs: long name, short form, repeated.
std::vector<std::string> boolOptions(std::span<const std::string> boolFieldNames,
                                     std::span<const std::string> shortForms);

// Reads `args`, the arguments after the command-selecting words, taking the names of
// `boolOptions` as booleans.
CommandLine readArgs(std::span<const std::string> boolOptions, std::span<const std::string> args);

// Whether `options`, read for a command, ask for help: a boolean "help" when the command has no
// option field named help (`hasHelpField`), or a boolean short "h" when `shortForms` assigns h
// to no option. The boolean's value does not matter: --help=false asks for help too.
bool hasHelpOption(bool hasHelpField, std::span<const std::string> shortForms,
                   std::span<const Option> options);

}  // namespace quarn::detail
