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

// How to prepare the function directory's module file.
struct ModulePlan {
  // The "go mod edit" arguments that make the file resolve as it did where it was copied from
  // and find the framework's and the registry's modules under the root: each relative directory
  // replacement made absolute against the original directory, then one replacement per module
  // path for every version, then a requirement of each of the two modules that the file does not
  // require yet (the main file imports the one, the registry file the other). Empty when the
  // file needs none of these.
  std::vector<std::string> edits;
  // The same edits as directives to append to the file, when each of them only adds what the
  // file lacks (as for a module file of the tool's own making): writing them spares a go
  // command. Empty when the edits change something the file says, or when there are none.
  std::string appended;
  // The user's module the file was copied from, now a requirement served from its own
  // directory; empty for a module of the tool's own making.
  std::string userModule;
};

// The plan for the module file with content `gomod`, copied from the directory `originalDir`,
// with the Go modules under `root`. When `renameTo` is not empty the file is the user's and
// becomes the module `renameTo` that requires the user's module from `originalDir`, so the
// user's packages resolve from their sources, offline, instead of from a module of the same
// name without them. Fails when `gomod` cannot be parsed, naming the original file.
[[nodiscard]] errors::Result<ModulePlan> planModule(std::string_view gomod,
                                                    std::string_view originalDir,
                                                    std::string_view root,
                                                    std::string_view renameTo = {});

}  // namespace quarn::tools::detail
