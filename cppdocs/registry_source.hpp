// The C++ source that registers documentation entries before main: one namespace-scope
// `lorekeep::Registration` holding every entry in ascending key order, keys and values written
// as string literals that compile back to exactly the same bytes.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/errors.hpp"

namespace cppdocs {

// `text` as a C++ string literal: printable ASCII as it is, the double quote and the
// backslash escaped, line ends and tabs as \n and \t, every other byte as a three-digit octal
// escape (which no following digit can extend). A literal is split after each line end, as
// adjacent literals on lines of their own, indented by `indent`.
std::string cppStringLiteral(std::string_view text, std::string_view indent = "");

// Writes the source; `origin` names what it was generated from, for its heading comment.
// Returns the first write error.
[[nodiscard]] errors::Error writeRegistrySource(std::ostream& out, std::string_view origin,
                                                const std::map<std::string, std::string>& entries);

}  // namespace cppdocs
