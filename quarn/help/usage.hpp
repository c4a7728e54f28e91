// The one-line texts that the help, the manual page and the markdown document share: usage
// lines of a command and the label of an option.
#pragma once

#include <string>

#include "quarn/help/doc.hpp"

namespace quarn::detail {

// "cmd [options ...] a b...": the command, the options marker, the argument names, the
// variadic marker and, for variadic commands, the bounds on the number of arguments.
std::string usageLine(const Synopsis& synopsis);

// "cmd <subcommand> [options or args...]".
std::string subcommandUsageLine(const Synopsis& synopsis);

// "--name, -n [*] [b]": long and short forms, then the repeatable and boolean markers.
std::string optionLabel(const DocOption& option);

}  // namespace quarn::detail
