// Where the function directory's module finds the Go packages of the framework and the
// registry, offline and without any setting of the user: a replace directive for each of the
// two module paths in the function directory's own go.mod, naming the module directories that
// the build lays out (share/quarn/go beside an installed tool, the build tree's otherwise).
// Replace directives only act in the main module, and the function directory is the main
// module of every run, so the user's own modules and Go settings stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"

namespace quarn::tools::detail {

// The directory that holds the module directories quarn and lorekeep.
std::string goModulesRoot();

// The "go mod edit" arguments that make the module file with content `gomod`, copied from the
// directory `originalDir`, resolve the same as it did there and find the framework's and the
// registry's modules under `root`: each relative directory replacement made absolute against
// `originalDir`, then one replacement per module path for every version. Empty when the file
// needs none of these. Fails when `gomod` cannot be parsed, naming the original file.
[[nodiscard]] errors::Result<std::vector<std::string>> moduleEdits(std::string_view gomod,
                                                                   std::string_view originalDir,
                                                                   std::string_view root);

}  // namespace quarn::tools::detail
