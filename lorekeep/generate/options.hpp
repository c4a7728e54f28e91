// Where Go sources live on this machine: the toolchain root, the module cache and the modules
// of the nearest go.mod above the working directory.
//
// Everything here reads the environment and the file system and reports nothing: a missing or
// unusable go.mod, or an unknown working directory, only narrows where packages are looked for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorekeep::generate {

// Module key ("path@version", or the path alone for the current module) to module directory.
using ModuleMap = std::map<std::string, std::string>;

struct Options {
  std::string wd;                    // the working directory; empty when it cannot be determined
  std::string goroot;                // the toolchain root
  std::optional<ModuleMap> modules;  // absent when no usable go.mod was found
  std::vector<std::string> gopath;   // the GOPATH workspaces searched after the toolchain root
};

Options initOptions();

// GOROOT when set and non-empty, else the toolchain root chosen when this library was built.
std::string getGoroot();

// GOMODCACHE, else GOPATH (taken whole) joined with "pkg/mod", else $HOME/go/pkg/mod.
std::string modCache();

// The path of the nearest file named go.mod in `dir` or above it; a directory of that name
// does not count. A relative start never climbs above itself.
std::optional<std::string> findGoMod(std::string_view dir);

// The current module's key and the module map of the nearest go.mod above `wd`: every
// requirement's key maps to the directory the go command reads it from (its replacement, or its
// directory in the module cache, upper-case letters escaped), the current module's key to the
// go.mod's directory. An empty key and no map when
// there is no go.mod, it cannot be read or parsed, or it has no module statement.
std::pair<std::string, std::optional<ModuleMap>> readGomod(std::string_view wd);

}  // namespace lorekeep::generate
