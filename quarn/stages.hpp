// The driver's seam to the stages that other parts of the framework provide: help and document
// generation, configuration loading and result printing.
//
// `stages()` holds each stage that is built and connected (stages.cpp). A stage that is not
// connected is empty; the driver then stops the run with "internal error: %s not connected"
// and status 1 instead of pretending the stage ran.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/commandline.hpp"
#include "quarn/config.hpp"
#include "quarn/quarn.hpp"
#include "reflect/reflect.hpp"

namespace quarn::detail {

struct Stages {
  std::function<errors::Error(std::ostream& out, const Cmd& cmd,
                              const std::vector<std::string>& fullCommand, const Config& conf)>
      showHelp;
  std::function<errors::Error(std::ostream& out, const Cmd& tree, const Config& conf)> generateMan;
  std::function<errors::Error(std::ostream& out, const Cmd& tree, const Config& conf, int level)>
      generateMarkdown;
  std::function<errors::Result<ConfigValues>(const Cmd& cmd, const CommandLine& cl,
                                             const Config& conf)>
      readConfig;
  std::function<errors::Error(std::ostream& out, const std::vector<reflect::Value>& results)>
      printOutput;
};

const Stages& stages();

}  // namespace quarn::detail
