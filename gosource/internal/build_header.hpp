// Helpers shared by the build selection's phase files; not for use outside gosource.
#pragma once

#include <string_view>

#include "errors/errors.hpp"
#include "gosource/build.hpp"

namespace gosource::detail {

// The parts of a file before its declarations that decide its build.
struct HeaderScan {
  // The leading run of line comments and blank lines that ends with a blank line: the only
  // place where "// +build" lines count.
  std::string_view plusBuildBlock;
  // The "//go:build" line of the leading comments, trimmed; empty when there is none.
  std::string_view goBuild;
  FileHeader header;
};

// Reads the leading comments, the package clause and the import declarations. Only a second
// "//go:build" line and an unreadable import comment fail; other syntax faults end the scan
// and are left to the parser.
[[nodiscard]] errors::Result<HeaderScan> ScanHeader(std::string_view filename,
                                                    std::string_view content);

// Whether a trimmed line is a "//go:build" or a "// +build" line.
bool IsGoBuildLine(std::string_view line);
bool IsPlusBuildLine(std::string_view line);

std::string_view TrimSpace(std::string_view s);

}  // namespace gosource::detail
