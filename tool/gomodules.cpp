#include "tool/internal/gomodules.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "gosource/gomod.hpp"
#include "lorekeep/generate/format.hpp"
#include "tool/internal/system.hpp"

#if !defined(QUARN_MODULE_PATH) || !defined(LOREKEEP_MODULE_PATH) || \
    !defined(QUARN_GO_BUILD_DIR) || !defined(QUARN_GO_FROM_BINDIR)
#error "the Go module paths and directories must be defined by the build"
#endif

namespace quarn::tools::detail {

namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A replacement's new side that go reads as a directory relative to the go.mod file.
bool isRelativeDirectory(std::string_view path) {
  return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

std::string replaceArg(std::string_view oldPath, std::string_view oldVersion,
                       std::string_view newPath, std::string_view newVersion) {
  std::string arg = "-replace=";
  arg += oldPath;
  if (!oldVersion.empty()) (arg += '@') += oldVersion;
  (arg += '=') += newPath;
  if (!newVersion.empty()) (arg += '@') += newVersion;
  return arg;
}

// Whether the file replaces any version of `path`.
bool replaces(const gosource::ModFile& file, std::string_view path) {
  return std::any_of(file.replace.begin(), file.replace.end(),
                     [&](const auto& r) { return r.oldPath == path; });
}

// Whether the only replacements of `path` send every version to `dir`.
bool replacedBy(const gosource::ModFile& file, std::string_view path, const std::string& dir) {
  bool found = false;
  for (const auto& r : file.replace) {
    if (r.oldPath != path) continue;
    if (!r.oldVersion.empty() || r.newPath != dir || !r.newVersion.empty()) return false;
    found = true;
  }
  return found;
}

}  // namespace

std::string goModulesRoot() {
  // Relative to the installed tool, so an installed prefix serves itself wherever it lives.
  fs::path exe = executablePath();
  if (!exe.empty()) {
    auto installed = (exe.parent_path() / QUARN_GO_FROM_BINDIR).lexically_normal();
    if (isFile(installed / "quarn" / "go.mod")) return installed.string();
  }
  return QUARN_GO_BUILD_DIR;
}

errors::Result<ModulePlan> planModule(std::string_view gomod, std::string_view originalDir,
                                      std::string_view root, std::string_view renameTo) {
  auto file = gosource::ParseGoMod((fs::path(originalDir) / "go.mod").string(), gomod);
  if (!file.ok()) return file.error();
  ModulePlan plan;
  // Whether every edit so far adds a directive the file lacks.
  bool adds = true;
  for (const auto& r : file->replace) {
    if (!r.newVersion.empty() || !isRelativeDirectory(r.newPath)) continue;
    auto absolute = (fs::path(originalDir) / r.newPath).lexically_normal().string();
    if (absolute.size() > 1 && absolute.ends_with('/')) absolute.pop_back();
    plan.edits.push_back(replaceArg(r.oldPath, r.oldVersion, absolute, ""));
    adds = false;
  }
  struct Module {
    std::string_view path, dir;
  } modules[] = {{QUARN_MODULE_PATH, "quarn"}, {LOREKEEP_MODULE_PATH, "lorekeep"}};
  for (const auto& m : modules) {
    auto dir = (fs::path(root) / m.dir).string();
    if (replacedBy(*file, m.path, dir)) continue;
    plan.edits.push_back(replaceArg(m.path, "", dir, ""));
    adds = adds && !replaces(*file, m.path);
    // Quoted, a directory may hold any character.
    plan.appended +=
        "replace " + std::string(m.path) + " => " + lorekeep::generate::quoteGo(dir) + "\n";
  }
  // Replaced by a directory, a module needs no checksum and no lookup: a requirement written
  // into the file serves where go get would cost a cold run a go command. One already there
  // stays, at whatever version: the replacement serves them all.
  for (const auto& m : modules) {
    bool required = std::any_of(file->require.begin(), file->require.end(),
                                [&](const auto& r) { return r.path == m.path; });
    if (required) continue;
    plan.edits.push_back("-require=" + std::string(m.path) + "@v0.0.0");
    plan.appended += "require " + std::string(m.path) + " v0.0.0\n";
  }
  if (!renameTo.empty() && !file->module.empty() && file->module != renameTo) {
    plan.userModule = file->module;
    std::string dir(originalDir);
    plan.edits.push_back("-module=" + std::string(renameTo));
    plan.edits.push_back("-require=" + file->module + "@v0.0.0");
    plan.edits.push_back(replaceArg(file->module, "", dir, ""));
    adds = false;
  }
  if (!adds) plan.appended.clear();
  return plan;
}

}  // namespace quarn::tools::detail
