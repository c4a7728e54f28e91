// Writing the registry source: a Go file whose package initialiser registers every entry.
//
// The file reads, byte for byte:
//   package NAME
//   import "<registry library module path>"
//   func init() {
//   lorekeep.Register("key", "value")      one line per entry, keys in ascending byte order
//   }                                       without a final line break
// Keys and values are written as Go interpreted string literals the way Go's strconv.Quote
// writes them, so a compiled file registers them unchanged.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "errors/errors.hpp"
#include "lorekeep/generate/docs.hpp"

namespace lorekeep::generate {

// The first failed write ends the output and is returned; the file is then incomplete.
[[nodiscard]] errors::Error format(std::ostream& w, std::string_view packageName,
                                   const DocMap& docs);

// `text` as a double-quoted Go string literal: backslash and quote escaped, \a \b \f \n \r \t
// \v for those controls, \xNN for other ASCII controls and for bytes that are not UTF-8,
// \uNNNN or \UNNNNNNNN for other non-printable characters; printable characters unchanged.
std::string quoteGo(std::string_view text);

}  // namespace lorekeep::generate
