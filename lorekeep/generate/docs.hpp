// Documentation entries taken from parsed packages, keyed by symbol path.
//
// Keys: the import path for the package; import path, ".", name for package-level constants,
// variables, types and functions; import path, type, method for methods; import path, type and
// field names for record fields, one more name per level of inline record types. Values: the
// documentation text as Go renders comment text; for functions and methods the text, "\n" and
// a parameter line "func(a, b)" listing the parameter names.
//
// Every name of the package counts, unexported ones included; constants, variables and
// functions that the documentation view associates with a type are registered at package level.
//
// A package named main stands for its import path as "main": Go names the functions and types
// of a program's main package that way at run time, whatever its module path, and the help
// looks entries up by those names. So the main packages of two programs share keys; a program
// compiles the registry of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/doc.hpp"
#include "lorekeep/generate/packages.hpp"

namespace lorekeep::generate {

// Sorted by key bytes, which is the order the generated file lists them in.
using DocMap = std::map<std::string, std::string>;

// Adds the entries of `from` to `into`, those of `from` winning on equal keys; moves the
// entries rather than copying them.
void merge(DocMap& into, DocMap from);

// The entries of every cleaned symbol path: a package path takes the whole package, any other
// path exactly its declaration, failing with "symbol not found: %s" when the package has none.
[[nodiscard]] errors::Result<DocMap> takeDocs(const ParsedPackages& parsed,
                                              const std::vector<std::string>& paths);

// Every entry of a package's documentation view.
DocMap packageDocs(const gosource::DocPackage& view);

// The entry of one declaration; `path` is the symbol path with its import path first.
std::optional<std::string> symbolDocs(const gosource::DocPackage& view, std::string_view path);

// The view of a package with every declaration, associated declarations lifted to package level.
gosource::DocPackage docView(const gosource::Package& pkg, const std::string& importPath);

}  // namespace lorekeep::generate
