// The environment reader: the values that the process environment gives a program's options.
//
// A variable belongs to the program when its name, in kebab case, is the program's name in
// kebab case, "-" and an option name; it does not matter whether the option exists, unknown
// names are left for validation to ignore. The value of an option that accepts several values is
// a ":"-separated list in which a backslash takes the next character literally; every other
// variable's value is one text, exactly as it stands (a URL keeps its colons). A later variable
// with the same option name replaces an earlier one.
#pragma once

#include <array>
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
  // The process's own list, ended by a null pointer, as the C library keeps it.
  explicit EnvEntries(const char* const* entries) : cStrings_(entries), untilNull_(true) {}
  EnvEntries(const char* const* entries, std::size_t count) : cStrings_(entries), size_(count) {}
  EnvEntries(std::span<const std::string> entries)  // NOLINT: any list of texts is one
      : texts_(entries.data()), size_(entries.size()) {}
  EnvEntries(const std::vector<std::string>& entries)  // NOLINT
      : EnvEntries(std::span<const std::string>(entries)) {}
  // For a list written in the call, whose texts last until the call returns.
  EnvEntries(std::initializer_list<std::string> entries)
      : EnvEntries(std::span<const std::string>(entries.begin(), entries.size())) {}

  // Calls `f(p, whole)` for each entry in order whose first byte `first` marks: `p` is the entry
  // up to a NUL byte (which ends a C string and may be part of a text), `whole()` the entire
  // entry, measured only when asked. The entries passed over cost a load and a look-up each.
  template <class F>
  void forEachMarked(const std::array<bool, 256>& first, F&& f) const {
    auto marked = [&first](const char* p) { return first[static_cast<unsigned char>(*p)]; };
    if (texts_) {
      for (const std::string* t = texts_; t != texts_ + size_; ++t) {
        if (marked(t->c_str())) f(t->c_str(), [t] { return std::string_view(*t); });
      }
    } else if (untilNull_) {
      if (!cStrings_) return;
      for (const char* const* e = cStrings_;; ++e) {
        const char* p;
        while ((p = *e) != nullptr && !marked(p)) ++e;
        if (p == nullptr) return;
        f(p, [p] { return std::string_view(p); });
      }
    } else {
      for (const char* const* e = cStrings_; e != cStrings_ + size_; ++e) {
        if (marked(*e)) f(*e, [p = *e] { return std::string_view(p); });
      }
    }
  }

 private:
  const char* const* cStrings_ = nullptr;
  const std::string* texts_ = nullptr;
  std::size_t size_ = 0;
  bool untilNull_ = false;
};

// What one pass over the environment keeps: the entries whose names may be the program's
// variables (the rest certainly are not), and the framework's own variables, whose names begin
// with "quarn", in their order.
struct EnvScan {
  // The program's name in kebab case, which begins its variables' converted names.
  std::string prefix{};
  std::vector<std::string_view> entries{};
  std::vector<std::string_view> framework{};

  // The value of the framework's variable `name`, the first one set; empty when none is.
  std::string_view frameworkValue(std::string_view name) const;
};

// The pass over `input` for the program named `appName`.
EnvScan scanEnv(std::string_view appName, EnvEntries input);

struct Env {
  // Option name (kebab case, program prefix removed) to the texts of its variable, in order;
  // always at least one text.
  std::map<std::string, std::vector<std::string>, std::less<>> values{};
  // Option name to the variable's name as it stood in the environment, for messages.
  std::map<std::string, std::string, std::less<>> originalNames{};

  bool operator==(const Env&) const = default;
};

// Reads the variables among the scanned entries ("NAME=value") that carry the program's prefix;
// `fields` are the option fields of the command being run, which decide what is split.
Env readEnv(const EnvScan& scan, std::span<const Field> fields);
// Both steps at once.
Env readEnv(std::string_view appName, EnvEntries input, std::span<const Field> fields);

// The list of texts in one variable's value: ":" separates, a backslash escapes the next
// character (a trailing backslash is dropped); an empty value is one empty text.
std::vector<std::string> splitEnvValue(std::string_view value);

}  // namespace quarn::detail
