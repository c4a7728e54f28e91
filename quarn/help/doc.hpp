// The documentation model: everything the help can say about one command, gathered from the
// command record, its implementation's signature and the documentation registry, as plain values
// built for one request. help.hpp builds it; formathelp.hpp renders it.
#pragma once

#include <string>
#include <vector>

namespace quarn::detail {

// The positional arguments of an implementation.
struct ArgumentSet {
  // Positional parameters that take command-line arguments (the reader and writer left out).
  int count = 0;
  // One display name per such parameter: registered names, else arg0, arg1, ...
  std::vector<std::string> names{};
  // What each of them takes, as the options' values say it: "int", "string", "one of: a, b".
  std::vector<std::string> types{};
  // The names an enumeration parameter takes, one list per parameter; empty for the others.
  std::vector<std::vector<std::string>> choices{};
  bool variadic = false;
  bool usesStdin = false;
  bool usesStdout = false;
  // Copied from the command; 0 means no bound.
  int minPositional = 0;
  int maxPositional = 0;
};

struct Synopsis {
  std::string command{};    // the command path joined with blanks
  bool hasOptions = false;  // option fields other than config
  ArgumentSet arguments{};
  bool hasSubcommands = false;
};

struct DocOption {
  std::string name{};         // kebab case
  std::string description{};  // as registered, untrimmed
  std::vector<std::string> shortNames{};
  bool isBool = false;
  bool acceptsMultiple = false;
  // The kind of value the option takes ("int", "string", an enumeration's name); empty for a
  // boolean option, which needs none.
  std::string placeholder{};
  // The value when the option is not given, when it is not the zero value, as it would be
  // written; empty otherwise.
  std::string defaultValue{};
  // The environment variable that sets it (GREET_TIMES); empty for the config option.
  std::string environment{};
  // The names an enumeration option takes; empty for every other option.
  std::vector<std::string> choices{};
};

// One configuration file source, in reading order.
struct DocConfig {
  bool fromOption = false;  // stands for the files the config option names
  bool optional = false;
  std::string fn{};  // empty for a from-option entry
};

struct Doc {
  std::string name{};         // the last element of the command path
  std::string fullCommand{};  // the command path joined with blanks
  Synopsis synopsis{};
  std::string description{};  // the implementation's documentation, trimmed
  bool hasImplementation = false;
  bool isHelp = false;
  bool isDefault = false;
  bool hasHelpSubcommand = false;
  bool hasHelpOption = false;        // the framework's help option works for this command
  std::vector<DocOption> options{};  // config, when present, last
  ArgumentSet arguments{};
  std::vector<Doc> subcommands{};
  std::vector<DocConfig> configFiles{};
  // The program's declared version, on the root's model only; empty when none.
  std::string version{};
};

}  // namespace quarn::detail
