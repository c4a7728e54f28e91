// The environment reader: the values that the process environment gives a program's options.
//
// A variable belongs to the program when its name, in kebab case, is the program's name in
// kebab case, "-" and an option name; it does not matter whether the option exists, unknown
// names are left for validation to ignore. The value of an option that accepts several values is
// a ":"-separated list in which a backslash takes the next character literally; every other
// variable's value is one text, exactly as it stands (a URL keeps its colons). A later variable
// with the same option name replaces an earlier one.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarn/fields.hpp"

namespace quarn::detail {

struct Env {
  // Option name (kebab case, program prefix removed) to the texts of its variable, in order;
  // always at least one text.
  std::map<std::string, std::vector<std::string>, std::less<>> values{};
  // Option name to the variable's name as it stood in the environment, for messages.
  std::map<std::string, std::string, std::less<>> originalNames{};

  bool operator==(const Env&) const = default;
};

// Reads the variables of `input` (entries "NAME=value") that carry the prefix of `appName`;
// `fields` are the option fields of the command being run, which decide what is split.
Env readEnv(std::string_view appName, std::span<const std::string> input,
            std::span<const Field> fields);

// The list of texts in one variable's value: ":" separates, a backslash escapes the next
// character (a trailing backslash is dropped); an empty value is one empty text.
std::vector<std::string> splitEnvValue(std::string_view value);

}  // namespace quarn::detail
