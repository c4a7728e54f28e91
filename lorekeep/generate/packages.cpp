/*
 * Turns symbol paths into parsed Go packages in two stages. Paths are first reduced to distinct
 * import paths, and each is located by trying candidate directories in order until one succeeds.
 * The located packages, which carry their sources in memory, are then filtered, parsed and grouped
 * by import path. Both stages stop at the first package that fails.
 */
#include "lorekeep/generate/packages.hpp"

#include <algorithm>

#include "gosource/build.hpp"
#include "gosource/parsedir.hpp"
#include "gosource/path.hpp"

namespace lorekeep::generate {

// Splits at the first dot after the last slash, so dots in a host name do not count:
// "example.com/fixture.Outer.Get" gives "example.com/fixture" and "Outer.Get". Without such a dot
// the second part is empty, which marks a whole package.
std::pair<std::string, std::string> splitGopath(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t lastStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = path.find('.', lastStart);
  if (dot == std::string_view::npos) return {std::string(path), ""};
  return {std::string(path.substr(0, dot)), std::string(path.substr(dot + 1))};
}

// Keeps the order of first appearance instead of sorting, since generate reports the first import
// error in path order.
std::vector<std::string> packagePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    std::string pkg = splitGopath(path).first;
    if (std::find(out.begin(), out.end(), pkg) == out.end()) out.push_back(std::move(pkg));
  }
  return out;
}

std::vector<std::string> collectGoDirs(const Options& options) {
  // Without a toolchain root there is nothing to join "src" to, so no directories are offered.
  if (options.goroot.empty()) return {};
  return {gosource::JoinPath(options.goroot, "src"),
          gosource::JoinPath(gosource::JoinPath(options.goroot, "src"), "cmd")};
}

gosource::LocateContext locateContext(const Options& options) {
  return {gosource::HostBuildContext(options.goroot), options.goroot, modCache(), options.gopath};
}

errors::Result<gosource::LocatedPackage> importPackage(const gosource::LocateContext& ctx,
                                                       const Options& options,
                                                       const std::vector<std::string>& dirs,
                                                       const std::string& importPath) {
  // The views point into options.modules and dirs, which both outlive this call.
  std::vector<std::string_view> from;
  if (options.modules) {
    for (const auto& [key, dir] : *options.modules) {
      std::string_view modulePath = std::string_view(key).substr(0, key.find('@'));
      // The prefix test only selects directories to start from; whether the package is really
      // found there is up to Locate.
      if (importPath.starts_with(modulePath)) from.push_back(dir);
    }
  }
  // Module directories go ahead of the toolchain's, and the first success wins.
  from.insert(from.end(), dirs.begin(), dirs.end());
  for (std::string_view dir : from) {
    auto pkg = gosource::Locate(ctx, importPath, dir);
    if (pkg.ok()) return pkg;
  }
  // Errors from the single attempts are dropped; the caller learns only the import path. An empty
  // candidate list ends here too.
  return errors::New("failed to import package for " + importPath);
}

errors::Result<std::vector<gosource::LocatedPackage>> importPackages(
    const Options& options, const std::vector<std::string>& dirs,
    const std::vector<std::string>& importPaths) {
  const gosource::LocateContext ctx = locateContext(options);
  std::vector<gosource::LocatedPackage> out;
  for (const std::string& path : importPaths) {
    auto pkg = importPackage(ctx, options, dirs, path);
    if (!pkg.ok()) return pkg.error();
    out.push_back(std::move(*pkg));
  }
  return out;
}

namespace {

// Generated files are left out: their comments are no one's documentation, and the registry
// file this generator writes sits in the very package it documents. An empty or blank file is
// left out too: "quarn lorekeep main PKG > registry.go" has the shell create that file before
// the package is read, and it only becomes a Go source once the output is in.
void dropGenerated(gosource::LocatedPackage& located, bool keepGenerated) {
  // Compacts both arrays in place with one index, because files[i] and sources[i] belong together.
  // If the second of three files is dropped, the third moves to slot 1 and both arrays shrink to
  // 2.
  size_t kept = 0;
  for (size_t i = 0; i < located.files.size(); ++i) {
    const std::string& source = located.sources[i];
    bool blank = source.find_first_not_of(" \t\r\n") == std::string::npos;
    // Blank files go even when keepGenerated is set.
    if (blank || (!keepGenerated && gosource::IsGenerated(source))) continue;
    // Avoids moving an element onto itself, which could lose its contents.
    if (kept != i) {
      located.files[kept] = std::move(located.files[i]);
      located.sources[kept] = std::move(located.sources[i]);
    }
    ++kept;
  }
  located.files.resize(kept);
  located.sources.resize(kept);
}

}  // namespace

errors::Result<ParsedPackages> parsePackages(std::vector<gosource::LocatedPackage> packages,
                                             bool keepGenerated) {
  ParsedPackages out;
  for (gosource::LocatedPackage& located : packages) {
    // Must precede parsing: a blank file has no package clause and would make the whole package
    // fail.
    dropGenerated(located, keepGenerated);
    auto parsed = gosource::ParseFiles(located.dir, located.files, std::move(located.sources));
    if (!parsed.ok()) {
      return errors::Wrap(parsed.error(), "failed to parse package " + located.name);
    }
    // Appends, so a directory that yields several packages, or an import path passed twice,
    // collects them all under one key.
    auto& list = out[located.importPath];
    for (gosource::Package& pkg : *parsed) list.push_back(std::move(pkg));
  }
  return out;
}

}  // namespace lorekeep::generate
