// The environment reader: the values that the process environment gives a program's options.
//
// A variable belongs to the program when its name, in kebab case, is the program's name in
// kebab case, "-" and an option name; it does not matter whether the option exists, unknown
// names are left for validation to ignore. The value of an option that accepts several values is
// a ":"-separated list in which a backslash takes the next character literally; every other
// variable's value is one text, exactly as it stands (a URL keeps its colons). A later variable
// with the same option name replaces an earlier one.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarn/fields.hpp"

namespace quarn::detail {

// The environment as the driver receives it, NAME=value entries read in place: the process's
// own C strings (`environ` or what the Go front end hands over) or a list of texts. A view: what
// it refers to outlives it, which holds for an argument of the call that reads it. Most of a
// process environment is passed over after a byte or two, so entries are never copied and a C
// string is measured only when its name could be the program's.
class EnvEntries {
 public:
  EnvEntries() = default;
  EnvEntries(const char* const* entries, std::size_t count) : cStrings_(entries), size_(count) {}
  EnvEntries(std::span<const std::string> entries)  // NOLINT: any list of texts is one
      : texts_(entries.data()), size_(entries.size()) {}
  EnvEntries(const std::vector<std::string>& entries)  // NOLINT
      : EnvEntries(std::span<const std::string>(entries)) {}
  // For a list written in the call, whose texts last until the call returns.
  EnvEntries(std::initializer_list<std::string> entries)
      : EnvEntries(std::span<const std::string>(entries.begin(), entries.size())) {}

  std::size_t size() const { return size_; }
  // Entry `i` up to a NUL byte, which ends a C string and may be part of a text.
  const char* c_str(std::size_t i) const { return texts_ ? texts_[i].c_str() : cStrings_[i]; }
  std::string_view operator[](std::size_t i) const {
    return texts_ ? std::string_view(texts_[i]) : std::string_view(cStrings_[i]);
  }

 private:
  const char* const* cStrings_ = nullptr;
  const std::string* texts_ = nullptr;
  std::size_t size_ = 0;
};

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
Env readEnv(std::string_view appName, EnvEntries input, std::span<const Field> fields);

// The list of texts in one variable's value: ":" separates, a backslash escapes the next
// character (a trailing backslash is dropped); an empty value is one empty text.
std::vector<std::string> splitEnvValue(std::string_view value);

}  // namespace quarn::detail
