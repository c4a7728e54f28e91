#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tool/internal/child.hpp"
#include "tool/internal/signals.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {

namespace {

// Runs the program in `commandDir` with `env` added. Its standard error is the go command's
// build diagnostics as much as the program's, so it is shown only when the run failed.
errors::Error execCommandDir(std::ostream& out, const std::string& commandDir,
                             const std::vector<std::string>& env) {
  detail::SignalExit signalExit;
  std::ostringstream err;
  auto e = detail::execc(nullptr, out, err, "go run", std::vector{commandDir}, env);
  if (e) std::cerr << err.str() << std::flush;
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
