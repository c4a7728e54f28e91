// The configuration-source constructors and the lexical path forming of their file functions.
#include "quarn/config_source.hpp"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace quarn {

namespace {

// Joins the non-empty elements with "/" and cleans the result lexically: repeated separators
// collapse, "." elements vanish and ".." removes the element before it (above the root it is
// dropped, in a relative path it stays).
std::string joinPath(std::initializer_list<std::string_view> elements) {
  bool any = false, rooted = false;
  std::vector<std::string_view> parts;
  for (std::string_view element : elements) {
    if (element.empty()) continue;
    if (!any) rooted = element.front() == '/';
    any = true;
    while (!element.empty()) {
      auto slash = element.find('/');
      auto part = element.substr(0, slash);
      element = slash == std::string_view::npos ? std::string_view() : element.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part != "..") {
        parts.push_back(part);
      } else if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
    }
  }
  if (!any) return "";
  std::string path = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '/';
    path += parts[i];
  }
  return path.empty() ? "." : path;
}

// Read each time a file function runs, so a changed HOME is seen.
std::string_view home() {
  const char* value = std::getenv("HOME");
  return value ? value : "";
}

Config singleFile(std::function<std::string(const Cmd&)> path) {
  return Config{.file = [path = std::move(path)](const Cmd& cmd) {
    return quarn::file{.filename = path(cmd)};
  }};
}

}  // namespace

Config MergeConfigList(std::vector<Config> conf) { return Config{.merge = std::move(conf)}; }

Config OptionalConfig(Config conf) {
  conf.optional = true;
  for (Config& member : conf.merge) member = OptionalConfig(std::move(member));
  return conf;
}

Config Etc() {
  return OptionalConfig(singleFile([](const Cmd& cmd) {
    return joinPath({"/etc", cmd.name, "config"});
  }));
}

Config UserConfig() {
  return OptionalConfig(MergeConfig(singleFile([](const Cmd& cmd) {
                                      return joinPath({home(), "." + cmd.name, "config"});
                                    }),
                                    singleFile([](const Cmd& cmd) {
                                      return joinPath({home(), ".config", cmd.name, "config"});
                                    })));
}

Config ConfigFromOption() { return Config{.fromOption = true}; }

namespace detail {

bool hasConfigFromOption(const Config& conf) {
  if (conf.fromOption) return true;
  for (const Config& member : conf.merge) {
    if (hasConfigFromOption(member)) return true;
  }
  return false;
}

std::string_view versionOf(const Config& conf) {
  if (!conf.version.empty()) return conf.version;
  for (const Config& member : conf.merge) {
    if (auto v = versionOf(member); !v.empty()) return v;
  }
  return {};
}

}  // namespace detail

}  // namespace quarn
