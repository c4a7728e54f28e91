// Parsing every source file of a package directory that a filter admits.
//
// `ParseDir` parses, with comments, the files of `dir` whose names end in ".go" and pass
// `include`, in file-name order, and groups them by their package clause's name. It stops at
// the first file that cannot be read or parsed and returns that error ("file:line:col: ..."
// for syntax errors). The result is sorted by package name; each package's files by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"

namespace gosource {

[[nodiscard]] errors::Result<std::vector<Package>> ParseDir(
    const std::string& dir, const std::function<bool(std::string_view)>& include);

}  // namespace gosource
