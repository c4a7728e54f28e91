// Questions about configuration sources that the validation, input and help stages share.
#pragma once

#include "quarn/quarn.hpp"

namespace quarn::detail {

// Whether `conf`, or a member of its merge lists at any depth, is the config-from-option source;
// the command then gets the reserved `config` option.
bool hasConfigFromOption(const Config& conf);
// The version the program declared among its sources (`Version`), or "".
std::string_view versionOf(const Config& conf);

}  // namespace quarn::detail
