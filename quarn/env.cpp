#include "quarn/env.hpp"

#include <algorithm>
#include <array>

#include "quarn/casing.hpp"

namespace quarn::detail {

namespace {

// Each byte's part in a name, looked up once per byte: its letter or digit as the kebab-case
// conversion writes it (letters lowered), or one of the marks below.
enum : unsigned char { kSkipped = 0, kUndecided = 1, kNameEnds = 2 };
constexpr auto kByteRoles = [] {
  std::array<unsigned char, 256> roles{};
  for (int c = 0; c < 256; ++c) {
    if (c == '_' || c == '-' || c == '.' || c == ' ') {
      roles[c] = kSkipped;
    } else if (c == '=') {
      roles[c] = kNameEnds;
    } else if (c >= 'A' && c <= 'Z') {
      roles[c] = static_cast<unsigned char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      roles[c] = static_cast<unsigned char>(c);
    } else {
      roles[c] = kUndecided;
    }
  }
  return roles;
}();

// Whether the entry at `p` may name a variable of the program whose prefix, without its
// delimiters, is `core`; false only when it certainly does not. The kebab-case form keeps every
// ASCII letter (lowered) and digit in order, turns each separator into "-" and adds only "-", so
// the letters and digits of the name must begin with `core`. A mismatch there is certain; any
// other byte (a NUL, white space that trimming could drop, non-ASCII text) leaves the answer to
// the conversion itself. Most of a process environment is passed over here after a byte or two.
bool mayBelong(const char* p, std::string_view core) {
  for (std::size_t matched = 0; matched < core.size(); ++p) {
    // The end of the text, whatever the prefix holds: the conversion decides.
    if (*p == '\0') return true;
    unsigned char role = kByteRoles[static_cast<unsigned char>(*p)];
    if (role == static_cast<unsigned char>(core[matched])) {
      ++matched;
    } else if (role == kUndecided) {
      return true;
    } else if (role != kSkipped) {
      return false;  // another letter or digit, or the name ends before the prefix does
    }
  }
  return true;
}

bool acceptsMultiple(std::span<const Field> fields, std::string_view option) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const Field& f) { return f.name == option && f.acceptsMultiple; });
}

}  // namespace

Env readEnv(std::string_view appName, EnvEntries input, std::span<const Field> fields) {
  Env env;
  auto prefix = kebabCase(appName);
  // The prefix's letters and digits, up to any other byte: what every name of the program's
  // variables begins with, once its separators are left out and its letters lowered.
  std::string core;
  for (char c : prefix) {
    if (c == '-') continue;
    // Only letters and digits: a control byte of the program's name could equal a mark.
    unsigned char role = kByteRoles[static_cast<unsigned char>(c)];
    if (role < '0' || role != static_cast<unsigned char>(c)) break;
    core += c;
  }
  for (std::size_t i = 0, n = input.size(); i < n; ++i) {
    if (!mayBelong(input.c_str(i), core)) continue;
    std::string_view entry = input[i];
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
