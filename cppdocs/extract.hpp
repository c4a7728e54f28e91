// Reads the doc comments of C++ sources with the compiler front end (libclang) and turns them
// into documentation registry entries whose keys are the names the framework looks up: the
// run-time names that `reflect::named` gives functions (`ns1/ns2.F`, `ns1/ns2.T.M`), the names
// of record types (`ns.Options`) and of their fields (`ns.Options.Port`).
//
// Documented are the functions, the records, their fields and their methods declared in the
// files of the scope, outside templates. A comment documents a declaration when it is a doc
// comment (comment.hpp) on lines of its own and its last line is directly above the
// declaration. Values have the format of the Go generator's: a record's or field's text; a
// function's text, a line end and its parameter line "func(a, b)" (a function with an unnamed
// parameter gets "func()", so the help never mixes names with made-up ones).
//
// Several declarations with one key (overloads, a function declared in a header and defined in
// a source) give one entry: the first one read, unless it leaves parameters unnamed and a later
// one names them all.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "errors/errors.hpp"

namespace cppdocs {

struct ExtractOptions {
  // Parsed one by one as translation units.
  std::vector<std::string> sources{};
  // Files, and directories with every file below them, whose declarations are documented.
  std::vector<std::string> scope{};
  // Given to the front end as they are: include paths, definitions, the language standard.
  std::vector<std::string> compilerArgs{};
};

struct Extraction {
  std::map<std::string, std::string> entries{};
  // Every file the translation units read, sources and included headers.
  std::vector<std::string> inputs{};
};

// Fails with the front end's first error ("file:line:column: error: text") when a source does
// not parse, or "cannot parse FILE" when it cannot be read at all.
[[nodiscard]] errors::Result<Extraction> extract(const ExtractOptions& options);

}  // namespace cppdocs
