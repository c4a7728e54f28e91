#include "quarn/env.hpp"

#include "quarn/casing.hpp"

namespace quarn::detail {

Env readEnv(std::string_view appName, std::span<const std::string> input) {
  Env env;
  auto prefix = kebabCase(appName);
  for (std::string_view entry : input) {
    auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    auto name = entry.substr(0, equals);
    auto converted = kebabCase(name);
    if (converted.size() <= prefix.size() + 1 || !converted.starts_with(prefix) ||
        converted[prefix.size()] != '-') {
      continue;
    }
    auto option = converted.substr(prefix.size() + 1);
    env.originalNames.insert_or_assign(option, std::string(name));
    env.values.insert_or_assign(std::move(option), splitEnvValue(entry.substr(equals + 1)));
  }
  return env;
}

std::vector<std::string> splitEnvValue(std::string_view value) {
  std::vector<std::string> texts(1);
  bool escaped = false;
  for (char c : value) {
    if (escaped) {
      texts.back() += c;
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == ':') {
      texts.emplace_back();
    } else {
      texts.back() += c;
    }
  }
  return texts;
}

}  // namespace quarn::detail
