// Build selection: which Go source files of a package directory the default build of the host
// compiles.
//
// A `BuildContext` is the configuration the go command uses when nothing overrides it: the
// operating system and architecture of the machine this library was compiled for, cgo enabled
// (unless CGO_ENABLED=0 in the environment, as the go command honours), the "gc" compiler, the
// tool tags of the default experiments and the release tags go1.1 ... go1.N of the toolchain
// found under the given root.
//
// A file is selected when it
//   - ends in ".go", but not in "_test.go", and does not start with "_" or ".";
//   - has no GOOS/GOARCH file-name suffix that names another system (name_linux.go,
//     name_amd64.go, name_linux_amd64.go; only known system and architecture names count);
//   - satisfies its `//go:build` line or, when it has none, all of its `// +build` lines
//     (both only in the comment block before the package clause; `// +build` lines only when
//     a blank line separates them from the package clause);
//   - does not import "C" while cgo is disabled (with cgo enabled, cgo files are selected
//     like any other file);
//   - does not declare the package "documentation" (such files only carry documentation).
// Files with a syntax fault in their package clause or imports are selected; the parser reports
// the fault with its position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"

namespace gosource {

struct BuildContext {
  std::string goos;
  std::string goarch;
  std::string compiler = "gc";
  bool cgo = true;
  std::vector<std::string> toolTags;     // "goexperiment.regabiargs", ...
  std::vector<std::string> releaseTags;  // "go1.1" ... "go1.N"
  std::vector<std::string> buildTags;    // what -tags would add; empty by default
};

// The default configuration of the host with the release tags of the toolchain at `goroot`
// (read from its VERSION file or, failing that, from its goversion source; none when neither
// can be read).
BuildContext HostBuildContext(std::string_view goroot);

// Whether the build tag `tag` is satisfied by `ctx`.
bool MatchTag(const BuildContext& ctx, std::string_view tag);

// Whether the GOOS/GOARCH suffixes of `filename` (if any) match `ctx`.
bool MatchFileName(const BuildContext& ctx, std::string_view filename);

// Evaluates a build constraint line, "//go:build expr" or "// +build terms", against `ctx`;
// fails when the line is not well-formed.
[[nodiscard]] errors::Result<bool> MatchConstraintLine(const BuildContext& ctx,
                                                       std::string_view line);

// What the leading part of a Go file tells the build.
struct FileHeader {
  std::string packageName;    // empty when no package clause could be read
  std::string importComment;  // the `// import "path"` comment of the package clause, unquoted
  bool importsC = false;
};

// The selection decision for one file of a package directory.
struct FileSelection {
  bool selected = false;
  FileHeader header;  // filled when the file name alone did not exclude the file
};

// Decides whether the file `filename` with `content` is built under `ctx`; fails when its build
// constraints or its import comment cannot be read.
[[nodiscard]] errors::Result<FileSelection> SelectFile(const BuildContext& ctx,
                                                       std::string_view filename,
                                                       std::string_view content);

// Whether a directory entry of this name can be a selected source file at all; lets callers
// skip reading files that cannot be selected.
bool IsCandidateFileName(std::string_view filename);

// Whether a Go source file says that a program wrote it: a comment before the package clause
// holds a line that is exactly "// Code generated <anything> DO NOT EDIT." (carriage returns
// aside, as Go drops them from comments). Such files are built like any other; tools that read
// sources for what people wrote leave them out.
bool IsGenerated(std::string_view content);

}  // namespace gosource
