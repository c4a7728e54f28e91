// Printing of an implementation's results on standard output.
//
// Each result is written by what it is: a byte-stream reader (a type derived from std::istream,
// behind any pointer layers) is copied through unchanged with nothing added; a value whose type
// has `std::string String() const` prints that text and a line end; booleans, integers, floats,
// strings and unsafe pointers (also behind pointers) print in their default text form and a
// line end, a pointer as its address (0x...) or "<nil>"; everything else goes through the value
// printer (scrivel::Fprintwt), then a line end. A result of the empty interface (reflect::Any)
// is printed as the value it holds, and as the printer's nil when it holds none.
//
// The first failing write or copy ends the printing with "error copying output: %w"; the later
// results are not written. A null reader copies nothing.
#pragma once

#include <ostream>
#include <vector>

#include "errors/errors.hpp"
#include "reflect/reflect.hpp"

namespace quarn {

namespace detail {
[[nodiscard]] errors::Error printOutput(std::ostream& w, const std::vector<reflect::Value>& o);
}  // namespace detail

// Hands everything `w` still buffers to the system and reports whether any write to it failed
// since it was made, by whoever wrote (results, help, the implementation's own writer):
// "error writing output: %w" with the system's reason when one is known.
[[nodiscard]] errors::Error flushOutput(std::ostream& w);

}  // namespace quarn
