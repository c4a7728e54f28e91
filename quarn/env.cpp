#include "quarn/env.hpp"

#include <algorithm>

#include "quarn/casing.hpp"

namespace quarn::detail {

namespace {

// Whether the kebab-case form of `name` may begin with `first`, decided from the first byte
// alone where that is exact: an ASCII byte that is not white space becomes the first byte of the
// result (lowered, or the delimiter for a separator). Most of a process environment is passed
// over here without converting it.
bool mayStartWith(std::string_view name, char first) {
  if (name.empty()) return true;
  unsigned char c = static_cast<unsigned char>(name.front());
  if (c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r')) return true;
  if (c == '_' || c == '.' || c == '-') return first == '-';
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  return c == static_cast<unsigned char>(first);
}

bool acceptsMultiple(std::span<const Field> fields, std::string_view option) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const Field& f) { return f.name == option && f.acceptsMultiple; });
}

}  // namespace

Env readEnv(std::string_view appName, std::span<const std::string> input,
            std::span<const Field> fields) {
  Env env;
  auto prefix = kebabCase(appName);
  for (std::string_view entry : input) {
    auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    auto name = entry.substr(0, equals);
    if (!mayStartWith(name, prefix.empty() ? '-' : prefix.front())) continue;
    auto converted = kebabCase(name);
    if (converted.size() <= prefix.size() + 1 || !converted.starts_with(prefix) ||
        converted[prefix.size()] != '-') {
      continue;
    }
    auto option = converted.substr(prefix.size() + 1);
    env.originalNames.insert_or_assign(option, std::string(name));
    auto value = entry.substr(equals + 1);
    env.values.insert_or_assign(option, acceptsMultiple(fields, option)
                                            ? splitEnvValue(value)
                                            : std::vector{std::string(value)});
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
