#include <iostream>
#include <string>
#include <vector>

#include "tool/internal/child.hpp"
#include "tool/internal/signals.hpp"
#include "tool/internal/tail.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {

namespace {

// Runs the program in `commandDir` with `env` added. Its standard error is the go command's
// build diagnostics as much as the program's, so it is shown only when the run failed.
errors::Error execCommandDir(std::ostream& out, const std::string& commandDir,
                             const std::vector<std::string>& env) {
  detail::SignalExit signalExit;
  detail::TailStream err;
  // A directory whose name begins with "-" would reach the go command as a flag.
  std::string dir = commandDir.starts_with('-') ? "./" + commandDir : commandDir;
  auto e = detail::execc(nullptr, out, err, "go run", std::vector{dir}, env);
  if (e) std::cerr << err.text() << std::flush;
  return e;
}

}  // namespace

errors::Error Man(std::ostream& out, const std::string& commandDir) {
  return execCommandDir(out, commandDir, {"quarngenerate=man"});
}

errors::Error Markdown(std::ostream& out, const std::string& commandDir) {
  return execCommandDir(out, commandDir, {"quarngenerate=markdown"});
}

}  // namespace quarn::tools
