// Shared by the integer and float scanners: the outcome of reading a number, kept apart from
// the error value so that the canScan predicates never build a message.
#pragma once

#include <string_view>

#include "errors/errors.hpp"

namespace quarn::detail {

enum class ScanStatus { ok, invalid, outOfRange };

template <class T>
struct Scanned {
  T value;
  ScanStatus status;
};

// The error for a failed status: "invalid WHAT: TEXT" or "WHAT out of range: TEXT".
errors::Error scanFailure(ScanStatus status, std::string_view what, std::string_view s);

}  // namespace quarn::detail
