// Reading registry entry values: the documentation part and the trailing parameter line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorekeep::internal {

struct SplitEntry {
  std::string_view docs;
  std::string_view paramLine;  // empty when the last line is not a parameter line
};

// Whether `line` is exactly "func(" + zero or more ASCII identifiers separated by ", " + ")".
bool isParameterLine(std::string_view line);

// Views into `value`: everything before a trailing parameter line, and that line; the whole value
// as documentation when its last line is no parameter line.
SplitEntry splitDocs(std::string_view value);

// The names that the parameter line of `value` lists.
std::vector<std::string> functionParams(std::string_view value);

}  // namespace lorekeep::internal
