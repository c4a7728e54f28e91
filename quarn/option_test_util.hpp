// Option occurrences as the command-line reader makes them, for tests of the stages after it.
#pragma once

#include <string>
#include <utility>

#include "quarn/commandline.hpp"

namespace quarn::testing {

// An option with a text value, as --name=value or -n value gives it.
inline detail::Option textOption(std::string name, std::string value, bool shortForm = false) {
  return detail::Option{
      .name = std::move(name), .value = {.str = std::move(value)}, .shortForm = shortForm};
}

// An option without a value, read as boolean true.
inline detail::Option flagOption(std::string name, bool shortForm = false) {
  return detail::Option{
      .name = std::move(name), .value = {.isBool = true, .boolean = true}, .shortForm = shortForm};
}

}  // namespace quarn::testing
