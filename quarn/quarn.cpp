// The command setters.
#include "quarn/quarn.hpp"

namespace quarn {

// Each setter works on its own by-value copy and returns it, so the caller's command stays
// unchanged and calls can be nested.
Cmd Default(Cmd cmd) {
  cmd.isDefault = true;
  return cmd;
}

Cmd MinPositional(Cmd cmd, int min) {
  cmd.minPositional = min;
  return cmd;
}

Cmd MaxPositional(Cmd cmd, int max) {
  cmd.maxPositional = max;
  return cmd;
}

// Replaces the whole list, so a second call drops the earlier pairs.
Cmd ShortForms(Cmd cmd, std::vector<std::string> pairs) {
  cmd.shortForms = std::move(pairs);
  return cmd;
}

Config Version(std::string version) { return Config{.version = std::move(version)}; }

Cmd Describe(Cmd cmd, std::string description) {
  cmd.description = std::move(description);
  return cmd;
}

Cmd CompleteWith(Cmd cmd, std::function<Completion(const CompletionRequest&)> completer) {
  cmd.completer = std::move(completer);
  return cmd;
}

}  // namespace quarn
