// Shell completion, written from the documentation model like the help.
//
// The protocol between a shell script and the program: the script runs the program with the
// variable quarngenerate=complete and, as arguments, the words after the program's name up to
// the cursor, the last one being the word under the cursor (empty when the cursor follows a
// blank). The program prints one candidate a line, "VALUE" or "VALUE<TAB>DESCRIPTION", and
// last a directive line: ":" followed by blank-separated words, "files" (the shell completes
// file names too) and "nospace" (no blank after a candidate). A candidate never holds a
// control character; a description is one line. Nothing else is read: no configuration file
// is opened and no implementation runs.
//
// quarngenerate=bash, zsh or fish prints the script of that shell, which registers the
// completion of the program under the name it was started by and asks the program itself at
// every tab, so the script never goes stale.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/quarn.hpp"

namespace quarn::detail {

// Whether `format` names a completion output: "complete", "bash", "zsh" or "fish".
bool isCompletionFormat(std::string_view format);

// The candidates of `words` (as the protocol passes them; none: one empty word) in `tree`,
// prepared by the driver.
Completion complete(const Cmd& tree, const Config& conf, const std::vector<std::string>& words);

// Writes a completion in the protocol's form.
[[nodiscard]] errors::Error writeCompletion(std::ostream& out, const Completion& completion);

// Writes the script of `shell` ("bash", "zsh", "fish") for the program started as `command`
// (the file name, as the shell sees it typed).
[[nodiscard]] errors::Error writeCompletionScript(std::ostream& out, std::string_view shell,
                                                  std::string_view command);

// Runs the completion output `format` for the process arguments `args` (program path first).
[[nodiscard]] errors::Error generateCompletion(std::ostream& out, const Cmd& tree,
                                               const Config& conf, std::string_view format,
                                               const std::vector<std::string>& args);

}  // namespace quarn::detail
