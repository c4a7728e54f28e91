// The registry generator: reads the Go packages that symbol paths name and writes a Go source
// file whose package initialiser fills the documentation registry with their documentation.
//
// Packages are looked for in the current module (the nearest go.mod above the working
// directory), the modules it requires (in the module cache) and the toolchain's source tree,
// with the files that the host's default build selects, less generated and blank files (so the
// registry file of earlier runs, or the empty one a shell redirection has just created, is not
// read). Every failure ends generation before anything is written: a package name that is not
// a Go identifier, "failed to import package for %s", "failed to parse package %s: %w" and
// "symbol not found: %s". Runs on the calling thread; reads the environment (GOROOT, GOPATH,
// GOMODCACHE, HOME, CGO_ENABLED) and the working directory.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "lorekeep/generate/docs.hpp"
#include "lorekeep/generate/options.hpp"

namespace lorekeep::generate {

// Writes the registry source of package `packageName` for `paths` (packages or declarations)
// to `w`.
[[nodiscard]] errors::Error GenerateRegistry(std::ostream& w, std::string_view packageName,
                                             const std::vector<std::string>& paths);

// The entries for `paths`, cleaned lexically, found from `options`.
[[nodiscard]] errors::Result<DocMap> generate(const Options& options,
                                              const std::vector<std::string>& paths);

}  // namespace lorekeep::generate
