// The Go declaration parser.
//
// `parseFile` reads a whole source file: the package clause, imports and every top-level
// declaration, with comments attached (see ast.hpp). It parses everything, function bodies and
// initialiser expressions included, and stops at the first syntax error, returned as
// "file:line:col: message" in the words of Go's parser. Nesting is bounded as Go bounds it, and
// a file nested deeper than the caller's stack allows is parsed on a thread with a stack large
// enough; any byte sequence gives either a `File` or an error.
#pragma once

#include <string>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"

namespace gosource {

[[nodiscard]] errors::Result<File> parseFile(std::string filename, std::string source);

// The deepest nesting that `parseFile` accepts, counted as Go's parser counts it: a level for
// every type, statement, unary expression, and every operator and suffix of a chain.
inline constexpr int kMaxNesting = 100000;

// The deepest nesting of scopes (blocks, function literals, struct, interface and function
// types, control clauses) that `parseFile` accepts, as Go's parser accepts it.
inline constexpr int kMaxScopeDepth = 1000;

}  // namespace gosource
