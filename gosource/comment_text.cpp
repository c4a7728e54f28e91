// Rendering of comment groups as documentation text.
#include <string>
#include <string_view>
#include <vector>

#include "gosource/doc.hpp"

namespace gosource {
namespace {

// Tool directives that documentation leaves out: "//line ", "//extern ", "//export " and
// "//word:..." lines such as "//go:generate" (given without the "//").
bool isDirective(std::string_view text) {
  for (std::string_view prefix : {"line ", "extern ", "export "}) {
    if (text.starts_with(prefix)) return true;
  }
  std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon + 1 >= text.size()) return false;
  for (std::size_t i = 0; i <= colon + 1; ++i) {
    char c = text[i];
    if (i != colon && !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string_view trimTrailingBlanks(std::string_view line) {
  std::size_t end = line.find_last_not_of(" \t\n\r");
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// Appends the lines of `text` to `lines`, trailing blanks trimmed.
void appendLines(std::string_view text, std::vector<std::string>& lines) {
  while (true) {
    std::size_t end = text.find('\n');
    std::string line(trimTrailingBlanks(text.substr(0, end)));
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string commentText(const CommentGroup* group) {
  if (!group) return {};
  std::vector<std::string> lines;
  for (const Comment& comment : group->list) {
    std::string_view text = comment.text;
    if (text[1] == '/') {
      text.remove_prefix(2);
      if (!text.empty() && text[0] == ' ') {
        text.remove_prefix(1);
      } else if (isDirective(text)) {
        continue;
      }
    } else {
      text = text.substr(2, text.size() - 4);
    }
    appendLines(text, lines);
  }

  std::string out;
  bool previousBlank = true;  // so that leading blank lines are dropped
  bool pendingBlank = false;
  for (const std::string& line : lines) {
    if (line.empty()) {
      if (!previousBlank) pendingBlank = true;
      previousBlank = true;
      continue;
    }
    if (pendingBlank) out += '\n';
    pendingBlank = false;
    out += line;
    out += '\n';
    previousBlank = false;
  }
  return out;
}

}  // namespace gosource
