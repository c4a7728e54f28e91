#include "cppdocs/comment.hpp"

#include <vector>

#include "gosource/ast.hpp"
#include "gosource/doc.hpp"

namespace cppdocs {

namespace {

std::string_view trimLeft(std::string_view s) {
  std::size_t start = s.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    std::size_t end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end + 1);
  }
}

// One line of a "/** */" block without its leading "*", if it has one.
std::string_view blockLine(std::string_view line) {
  std::string_view rest = trimLeft(line);
  if (rest.starts_with('*')) return rest.substr(1);
  return line;
}

}  // namespace

bool isDocComment(std::string_view raw) {
  if (raw.starts_with("//")) return true;
  return raw.starts_with("/**") && raw.size() >= 5 && raw != "/**/";
}

std::string docText(std::string_view raw) {
  // Every line becomes a Go line comment ("//" and the text), so the Go rules clean it.
  std::vector<std::string> goLines;
  if (raw.starts_with("/*")) {
    std::string_view body = raw.substr(3, raw.size() >= 5 ? raw.size() - 5 : 0);
    bool first = true;
    for (std::string_view line : lines(body)) {
      std::string_view text = first ? line : blockLine(line);
      first = false;
      goLines.push_back("//" + std::string(text));
    }
  } else {
    for (std::string_view line : lines(raw)) {
      std::string_view text = trimLeft(line);
      if (text.starts_with("///")) text.remove_prefix(1);
      // A line that a backslash continued into has no marker of its own.
      goLines.push_back(text.starts_with("//") ? std::string(text) : "//" + std::string(text));
    }
  }
  gosource::CommentGroup group;
  for (const std::string& line : goLines) group.list.push_back({.pos = {}, .text = line});
  return gosource::commentText(&group);
}

}  // namespace cppdocs
