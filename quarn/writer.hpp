// A writer over a std::ostream on which the first error sticks: once a write has failed, every
// later write does nothing, and the caller collects that first error at the end. Layouts that
// write many small pieces (the help text) check once instead of after every piece.
#pragma once

#include <ostream>
#include <string_view>

#include "errors/errors.hpp"

namespace quarn::detail {

class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}

  // Writes `text` unchanged, unless an earlier write failed.
  void write(std::string_view text);

  bool ok() const { return error_.ok(); }
  // The first failure, or none.
  const errors::Error& error() const { return error_; }

 private:
  std::ostream& out_;
  errors::Error error_;
};

}  // namespace quarn::detail
