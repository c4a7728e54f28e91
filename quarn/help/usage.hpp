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

// "--name, -n string [*] [b]": long and short forms, the placeholder of the value, then the
// repeatable and boolean markers.
std::string optionLabel(const DocOption& option);

// "one of: a, b; default: 1; env: APP_NAME": what the option takes beyond its kind, the value it
// has when not given, and the variable that sets it; empty when there is nothing to say.
std::string optionFacts(const DocOption& option);

}  // namespace quarn::detail
