// From symbol paths to parsed packages: splitting paths, locating package directories in the
// current module, its required modules and the toolchain's source tree, and parsing the files
// the default build selects.
//
// A symbol path is an import path with dot-separated declaration names written onto its last
// element ("example.com/x/pkg.Type.Field"); only the last element is split, so host names keep
// their dots.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"
#include "gosource/locate.hpp"
#include "lorekeep/generate/options.hpp"

namespace lorekeep::generate {

// Import path to the packages parsed from its directory (one per package name).
using ParsedPackages = std::map<std::string, std::vector<gosource::Package>>;

// The package import path and the symbol part ("" for a package path).
std::pair<std::string, std::string> splitGopath(std::string_view path);

// The distinct package import paths of `paths`, in first-seen order.
std::vector<std::string> packagePaths(const std::vector<std::string>& paths);

// GOROOT/src and GOROOT/src/cmd; none without a toolchain root.
std::vector<std::string> collectGoDirs(const Options& options);

// What the locator needs of `options`: the host's default build and the module cache.
gosource::LocateContext locateContext(const Options& options);

// Locates an import path under `ctx`, first from the modules of `options` whose path is a text
// prefix of it, then from `dirs`; fails with "failed to import package for %s" when none
// resolves it.
[[nodiscard]] errors::Result<gosource::LocatedPackage> importPackage(
    const gosource::LocateContext& ctx, const Options& options,
    const std::vector<std::string>& dirs, const std::string& importPath);

// Every import path located as `importPackage` does; fails at the first that none resolves.
[[nodiscard]] errors::Result<std::vector<gosource::LocatedPackage>> importPackages(
    const Options& options, const std::vector<std::string>& dirs,
    const std::vector<std::string>& importPaths);

// Parses the selected files of every package from the sources the locator read; fails with
// "failed to parse package %s: %w" at the first syntax error. Empty files, and generated ones
// unless `keepGenerated` (what declares a package's names rather than documents them), are
// left out. The parsed files take over the source texts, so callers that no longer need the
// located packages should move them in.
[[nodiscard]] errors::Result<ParsedPackages> parsePackages(
    std::vector<gosource::LocatedPackage> packages, bool keepGenerated = false);

}  // namespace lorekeep::generate
