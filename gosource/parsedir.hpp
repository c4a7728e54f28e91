// Parsing the selected source files of a package directory.
//
// `ParseFiles` parses, with comments, the files `names` of `dir` (their contents given in
// `sources`, in the same order, as the package locator read them), in file-name order, and
// groups them by their package clause's name. It stops at the first file that cannot be parsed
// and returns that error ("file:line:col: ..." for syntax errors). The result is sorted by
// package name; each package's files by name. Every file takes ownership of its source text.
#pragma once

#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"

namespace gosource {

// REQUIRES: `names` is sorted and as long as `sources`.
[[nodiscard]] errors::Result<std::vector<Package>> ParseFiles(const std::string& dir,
                                                              const std::vector<std::string>& names,
                                                              std::vector<std::string> sources);

}  // namespace gosource
