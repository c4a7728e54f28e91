/*
 * Gathers the search settings from environment variables, the working directory and the nearest
 * go.mod into one Options value. initOptions drives the rest: readGomod climbs with findGoMod,
 * parses the file and resolves each requirement against modCache. Nothing is cached here, so each
 * call sees the process state of that moment.
 */
#include "lorekeep/generate/options.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "gosource/gomod.hpp"
#include "gosource/locate.hpp"
#include "gosource/path.hpp"

namespace lorekeep::generate {
namespace {

// Unset and empty variables both give "", so callers need to test only for empty.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string workingDirectory() {
  std::vector<char> buffer(4096);
  // ERANGE means the path did not fit, so the buffer doubles from 4096 to 8192 and onwards;
  // another error gives an empty result.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string getGoroot() {
  std::string goroot = env("GOROOT");
  return goroot.empty() ? QUARN_DEFAULT_GOROOT : goroot;
}

std::string modCache() {
  if (std::string cache = env("GOMODCACHE"); !cache.empty()) return cache;
  std::string gopath = env("GOPATH");
  if (gopath.empty()) gopath = gosource::JoinPath(env("HOME"), "go");
  return gosource::JoinPath(gopath, "pkg/mod");
}

std::optional<std::string> findGoMod(std::string_view dir) {
  for (std::string current(dir);;) {
    std::string path = gosource::JoinPath(current, "go.mod");
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return path;
    // Tested after the stat, so /go.mod itself can still be found.
    if (current == "/") return std::nullopt;
    std::string parent = gosource::ParentPath(current);
    if (parent == current) return std::nullopt;
    current = std::move(parent);
  }
}

std::pair<std::string, std::optional<ModuleMap>> readGomod(std::string_view wd) {
  auto path = findGoMod(wd);
  if (!path) return {};
  auto data = gosource::ReadFile(*path);
  if (!data.ok()) return {};
  auto file = gosource::ParseGoMod(*path, *data);
  if (!file.ok() || file->module.empty()) return {};

  ModuleMap modules;
  const std::string cache = modCache();
  const std::string modDir = gosource::ParentPath(*path);
  for (const gosource::Requirement& req : file->require) {
    std::string key = gosource::ModuleKey(req.path, req.version);
    auto dir = gosource::RequiredModuleDir(*file, modDir, cache, req);
    // A requirement whose directory cannot be resolved keeps an entry, at the plain cache path
    // without escaping.
    modules[key] = dir.ok() ? *dir : gosource::JoinPath(cache, key);
  }
  std::string key = gosource::ModuleKey(file->module, "");
  // Stored last, so the current module's directory wins over a requirement with an equal key.
  modules[key] = modDir;
  return {std::move(key), std::move(modules)};
}

Options initOptions() {
  Options options;
  options.wd = workingDirectory();
  options.goroot = getGoroot();
  // Needs options.wd filled in first, as the workspace list below needs options.goroot.
  options.modules = readGomod(options.wd).second;
  options.gopath = gosource::GopathWorkspaces(env("GOPATH"), env("HOME"), options.goroot);
  return options;
}

}  // namespace lorekeep::generate
