// Lexical handling of slash-separated paths, as Go's path functions do it: no file system
// access, so results do not depend on symbolic links.
#pragma once

#include <string>
#include <string_view>

namespace gosource {

// The shortest equivalent path: repeated slashes collapse, "." elements vanish, ".." removes
// the element before it (and vanishes at the root); "." for a result that would be empty.
std::string CleanPath(std::string_view path);

// The elements joined with "/" and cleaned; empty elements are ignored, and the result is ""
// when all are empty.
std::string JoinPath(std::string_view a, std::string_view b);

// The path without its last element, cleaned: "." for a path without a slash, "/" for "/".
std::string ParentPath(std::string_view path);

// Whether `path` is `root` or lies below it (both clean).
bool WithinPath(std::string_view path, std::string_view root);

// Whether the go command accepts `path` as an import path: slash-separated non-empty elements
// of ASCII letters, digits and "-._~+", none all dots or ending in a dot, no leading "-", no
// element that names a reserved Windows device or looks like a Windows short name. Absolute
// and relative paths are refused with the rest.
bool IsValidImportPath(std::string_view path);

}  // namespace gosource
