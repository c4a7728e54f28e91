// The package locator: from an import path to a package directory and its selected files.
//
// `Locate` resolves an import path as the go command would when building from the directory
// `srcDir`, trying in order:
//   1. inside the toolchain's source tree (srcDir at or below GOROOT/src): the vendor
//      directories from srcDir up to GOROOT/src ("GOROOT/src/cmd/vendor/...", then
//      "GOROOT/src/vendor/...");
//   2. a standard package: GOROOT/src/<path> (so "fmt" and "cmd/go" resolve from anywhere);
//   3. the module that holds srcDir (its nearest go.mod): a path inside the module path maps
//      into the module's directory, a path inside a required module maps into that module
//      version's directory (the longest matching module path wins; replace directives are
//      followed, see `RequiredModuleDir`);
//   4. the workspaces of GOPATH: <workspace>/src/<path>.
// Import paths the go command refuses (absolute, relative or malformed ones) are refused.
// A candidate directory counts only when the build selects at least one of its files; the
// package's files must agree on the package name and on their import comments.
//
// Every failure is an error value; nothing is cached between calls. A located package holds
// the contents of its selected files until they are parsed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/build.hpp"

namespace gosource {

struct LocateContext {
  BuildContext build;
  std::string goroot;               // empty: no standard packages
  std::string modCache;             // the module cache directory
  std::vector<std::string> gopath;  // the workspaces, in search order
};

// The workspaces of a GOPATH value as the default build configuration takes them: the list
// split at ':', without empty entries, the toolchain root and entries starting with "~"
// (an unexpanded home directory); $HOME/go when the value is empty and that is not the
// toolchain root.
std::vector<std::string> GopathWorkspaces(std::string_view gopath, std::string_view home,
                                          std::string_view goroot);

struct LocatedPackage {
  std::string dir;
  std::string name;  // the package clause's name
  std::string importPath;
  std::string importComment;       // empty when the files carry none
  std::vector<std::string> files;  // names of the selected files, sorted
  // The contents of `files`, in the same order: selection reads every file whole, and keeping
  // the bytes lets the parser start without reading them again.
  std::vector<std::string> sources;
};

[[nodiscard]] errors::Result<LocatedPackage> Locate(const LocateContext& ctx,
                                                    std::string_view importPath,
                                                    std::string_view srcDir);

// Reads the package in `dir` under `build`; fails when the directory cannot be read, or no
// file or conflicting files are selected. `importPath` is recorded as given.
[[nodiscard]] errors::Result<LocatedPackage> ImportDir(const BuildContext& build, std::string dir,
                                                       std::string importPath);

// The whole contents of the file at `path`; the error keeps the system code.
[[nodiscard]] errors::Result<std::string> ReadFile(const std::string& path);

}  // namespace gosource
