// Configuration loading: the option values that a program's configuration files give the
// command being run.
//
// A source tree (`Config`) is read depth first: a single file, the files named by the `config`
// option, or a merge list whose later members override earlier ones option by option. Keys are
// compared in kebab case; keys and values keep their texts exactly as written (quotes and
// backslashes included). Files are opened on first read and closed before the operation
// returns. Optional sources skip files that do not exist or may not be opened; every other
// failure, syntax errors in optional files included, is "failed to read config file: %w".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/commandline.hpp"
#include "quarn/quarn.hpp"

namespace quarn::detail {

struct ConfigValues {
  // Option name (kebab case) to its value texts, in file order.
  std::map<std::string, std::vector<std::string>, std::less<>> values{};
  // Option names of entries without a value, in file order; they remove the values that
  // earlier members of the same merge list gave.
  std::vector<std::string> discard{};
  // Option name to the key as written (for a repeated key, in its last entry), for messages.
  std::map<std::string, std::string, std::less<>> originalNames{};
  // Option name to where each of its value texts stands, "file:line", for messages.
  std::map<std::string, std::vector<std::string>, std::less<>> locations{};

  bool operator==(const ConfigValues&) const = default;
};

errors::Result<ConfigValues> readConfig(const Cmd& cmd, const CommandLine& cl, const Config& conf);

}  // namespace quarn::detail
