// What the runner learns of a function from its package's sources before anything is built:
// whether the package declares it, how the generated main reaches it, and the documentation its
// help shows.
//
// The package is located and parsed with the tool's own Go toolkit, as the registry generator
// does. A package the toolkit cannot locate or parse is no verdict (the go command may still
// know better, and reports its own failure); a package that parses and lacks the function is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/locate.hpp"
#include "lorekeep/generate/docs.hpp"
#include "tool/internal/module.hpp"

namespace quarn::tools::detail {

struct FunctionSource {
  // What the main file hands to the framework: `target.F`, `target.T.M` for a method of a value
  // receiver, `new(target.T).M` for a pointer receiver (reached through a fresh zero value).
  std::string expression;
  // The registry entries of the whole package, the function's own beginning with its
  // declaration as written (`func Repeat(s string, count int) string`).
  lorekeep::generate::DocMap docs;
};

// Checks `name` against the parsed package `located` (already read by the locator). Fails with
// "PKG has no function F", "PKG has no type T", "PKG.T has no method M" (each followed by "; did
// you mean X?" when one name is close), "PKG.F is a type, not a function", "PKG.F is not
// exported" or "PKG.F is generic: ...". A package that does not parse gives no verdict: empty.
[[nodiscard]] errors::Result<std::optional<FunctionSource>> inspectFunction(
    gosource::LocatedPackage located, const FunctionName& name);

// A declaration's text as written, from its "func" keyword at `offset` to the end of its
// signature: the body's brace, a comment or the line end outside any brackets.
std::string declarationText(std::string_view source, std::size_t offset);

// The candidate closest to `word` when one is close enough to be meant: the same up to case, a
// unique prefix of it, or at most two edits away (the first such in `candidates` order).
std::optional<std::string> closestName(std::string_view word,
                                       const std::vector<std::string_view>& candidates);

}  // namespace quarn::tools::detail
