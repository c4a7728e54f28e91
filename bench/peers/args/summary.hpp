// The one line that every version of the small argument-reading program prints, so that the
// three versions can be checked against each other on the same arguments.
#pragma once

#include <string>
#include <vector>

namespace peers {

inline std::string summary(bool verbose, int port, const std::vector<std::string>& tags,
                           const std::string& arg) {
  std::string line = "verbose=";
  line += verbose ? "true" : "false";
  line += " port=" + std::to_string(port);
  line += " tags=" + std::to_string(tags.size());
  line += " last-tag=" + (tags.empty() ? std::string("-") : tags.back());
  line += " arg=" + arg + "\n";
  return line;
}

}  // namespace peers
