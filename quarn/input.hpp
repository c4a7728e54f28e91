// Input validation: every text gathered for one invocation is checked against the selected
// command's implementation before anything is converted, so that argument construction cannot
// fail. The checks run in a fixed order (configuration values, environment values, command-line
// options, positional arguments) and the first violation is returned.
#pragma once

#include "errors/errors.hpp"
#include "quarn/commandline.hpp"
#include "quarn/config.hpp"
#include "quarn/env.hpp"
#include "quarn/quarn.hpp"

namespace quarn::detail {

// REQUIRES: `cmd` has an implementation and passed tree validation.
errors::Error validateInput(const Cmd& cmd, const Config& conf, const ConfigValues& c, const Env& e,
                            const CommandLine& cl);

}  // namespace quarn::detail
