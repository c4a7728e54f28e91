#include <string>
#include <vector>

#include "quarn/help/help.hpp"
#include "quarn/utf8.hpp"

namespace quarn::detail {

std::string paragraphs(std::string_view s) {
  std::vector<std::string> done;
  std::string current;
  bool hasLines = false;
  while (true) {
    auto newline = s.find('\n');
    std::string_view line = utf8::trimSpace(s.substr(0, newline));
    if (!line.empty()) {
      if (hasLines) current += ' ';
      current += line;
      hasLines = true;
    } else if (hasLines) {
      done.push_back(std::move(current));
      current.clear();
      hasLines = false;
    }
    if (newline == std::string_view::npos) break;
    s.remove_prefix(newline + 1);
  }
  // The last paragraph counts even when empty: that is what keeps a trailing line break visible.
  done.push_back(std::move(current));
  std::string out;
  for (std::size_t i = 0; i < done.size(); ++i) {
    if (i > 0) out += "\n\n";
    out += done[i];
  }
  return out;
}

}  // namespace quarn::detail
