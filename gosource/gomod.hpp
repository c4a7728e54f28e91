// Reading go.mod files and naming module versions.
//
// `ParseGoMod` parses a go.mod file strictly, as the go command does when it loads the main
// module: every directive must be one the file format knows, each in its own line or block, and
// any syntax fault is an error whose message names the file and the line ("go.mod:3: ...").
// The `module`, `go`, `require` and `replace` directives are kept; `toolchain`, `godebug`,
// `exclude` and `retract` are checked for shape and skipped.
//
// `ModuleKey` and `ModuleCacheDir` name a module version: the first as the generator's map key
// ("path@version"), the second as the directory under the module cache, with upper-case
// letters escaped the way the go command writes them to case-insensitive file systems.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"

namespace gosource {

struct Requirement {
  std::string path;
  std::string version;
  // The line carried an "// indirect" comment: the module is needed only by dependencies.
  bool indirect = false;
};

// old [version] => new [version]. A new side without version is a directory, relative ones
// against the directory of the go.mod file.
struct Replacement {
  std::string oldPath, oldVersion;  // an empty version replaces every version
  std::string newPath, newVersion;
};

struct ModFile {
  std::string module;  // empty when the file has no module directive
  std::string go;      // the go directive's version, empty when absent
  std::vector<Requirement> require;
  std::vector<Replacement> replace;  // in the order written
};

// Parses the contents `data` of the go.mod file `filename`; `filename` only labels messages.
[[nodiscard]] errors::Result<ModFile> ParseGoMod(std::string_view filename, std::string_view data);

// "path@version", or the path alone when the version is empty.
std::string ModuleKey(std::string_view path, std::string_view version);

// The module cache's directory name for a module version ("github.com/!burnt!sushi/toml@v1.2.0"):
// every upper-case ASCII letter becomes "!" and its lower-case form. Fails for texts that cannot
// be escaped reversibly (those containing "!").
[[nodiscard]] errors::Result<std::string> ModuleCacheDir(std::string_view path,
                                                         std::string_view version);

// Where the go command finds the required module `req` of the go.mod `file` in the directory
// `modDir`: the replacement that names its version, else the one for all its versions, else
// its directory in the module cache `modCache`. A directory replacement is taken relative to
// `modDir`, a module replacement from the cache. Fails when the cache name cannot be formed.
[[nodiscard]] errors::Result<std::string> RequiredModuleDir(const ModFile& file,
                                                            std::string_view modDir,
                                                            std::string_view modCache,
                                                            const Requirement& req);

}  // namespace gosource
