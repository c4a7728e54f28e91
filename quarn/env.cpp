#include "quarn/env.hpp"

#include <algorithm>
#include <array>
#include <cstring>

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

// The bytes that may begin a name of any program's: separators and the bytes that only the
// conversion can judge. A program's own first letter or digit is added per run.
constexpr auto kMayBeginAnyName = [] {
  std::array<bool, 256> may{};
  for (int c = 0; c < 256; ++c) may[c] = kByteRoles[c] == kSkipped || kByteRoles[c] == kUndecided;
  return may;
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

EnvScan scanEnv(std::string_view appName, EnvEntries input) {
  static constexpr std::string_view kFramework = "quarn";
  EnvScan scan{.prefix = kebabCase(appName)};
  // The prefix's letters and digits, up to any other byte: what every name of the program's
  // variables begins with, once its separators are left out and its letters lowered.
  std::string core;
  for (char c : scan.prefix) {
    if (c == '-') continue;
    // Only letters and digits: a control byte of the program's name could equal a mark.
    unsigned char role = kByteRoles[static_cast<unsigned char>(c)];
    if (role < '0' || role != static_cast<unsigned char>(c)) break;
    core += c;
  }
  // The first bytes that may begin a name worth a closer look: most entries end at this table.
  std::array<bool, 256> worthLooking = kMayBeginAnyName;
  if (core.empty()) {
    worthLooking.fill(true);
  } else {
    // A letter of the core is lowered; the name may have it in either case.
    const char first = core[0];
    worthLooking[static_cast<unsigned char>(first)] = true;
    if (first >= 'a' && first <= 'z')
      worthLooking[static_cast<unsigned char>(first - 'a' + 'A')] = true;
  }
  worthLooking[static_cast<unsigned char>(kFramework[0])] = true;
  input.forEachMarked(worthLooking, [&](const char* p, auto whole) {
    if (*p == kFramework[0] && std::strncmp(p, kFramework.data(), kFramework.size()) == 0) {
      scan.framework.push_back(whole());
    }
    if (mayBelong(p, core)) scan.entries.push_back(whole());
  });
  return scan;
}

std::string_view EnvScan::frameworkValue(std::string_view name) const {
  for (std::string_view entry : framework) {
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return {};
}

Env readEnv(const EnvScan& scan, std::span<const Field> fields) {
  Env env;
  const std::string& prefix = scan.prefix;
  for (std::string_view entry : scan.entries) {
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

Env readEnv(std::string_view appName, EnvEntries input, std::span<const Field> fields) {
  return readEnv(scanEnv(appName, input), fields);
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
