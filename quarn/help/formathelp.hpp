// The help text of one command: plain, unwrapped text in a fixed order of sections (command
// line, synopsis, description, options with their legend, subcommands, and the explanations of
// environment variables and configuration files with examples built from the first option).
//
// Contract: texts from the model are written unchanged, never read as patterns. Only writes can
// fail; the first failed write ends the output and its error is returned.
#pragma once

#include <ostream>

#include "errors/errors.hpp"
#include "quarn/help/doc.hpp"

namespace quarn::detail {

[[nodiscard]] errors::Error formatHelp(std::ostream& out, const Doc& doc);

}  // namespace quarn::detail
