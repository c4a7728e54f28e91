// The Go declaration parser.
//
// `parseFile` reads a whole source file: the package clause, imports and every top-level
// declaration, with comments attached (see ast.hpp). It parses type expressions in full, skips
// function bodies and initialiser expressions as balanced token runs, and stops at the first
// syntax error, returned as "file:line:col: message". Nesting is bounded, so no input exhausts
// the stack; any byte sequence gives either a `File` or an error.
#pragma once

#include <string>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"

namespace gosource {

[[nodiscard]] errors::Result<File> parseFile(std::string filename, std::string source);

// The deepest nesting of types and brackets that `parseFile` accepts.
inline constexpr int kMaxNesting = 1000;

}  // namespace gosource
