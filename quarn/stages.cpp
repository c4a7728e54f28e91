// Which provided stages the driver reaches; see stages.hpp.
#include "quarn/stages.hpp"

#include "quarn/help.hpp"

namespace quarn::detail {

const Stages& stages() {
  // Not connected yet: configuration loading, result printing.
  static const Stages connected = [] {
    Stages s;
    s.showHelp = showHelp;
    s.generateMan = generateMan;
    s.generateMarkdown = generateMarkdown;
    return s;
  }();
  return connected;
}

}  // namespace quarn::detail
