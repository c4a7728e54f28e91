/*
 * Treats slash-separated paths as plain text: cleaning, joining, cutting and comparing them, and
 * judging import paths. Joining and cutting build a string and leave CleanPath to normalise it,
 * while WithinPath compares bytes as given. The import path check cleans nothing; it splits at
 * slashes and puts each piece through the helpers in the unnamed namespace.
 */
#include "gosource/path.hpp"

#include <algorithm>

#include <vector>

namespace gosource {

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> elems;
  size_t dotdots = 0;  // leading ".." elements of a relative path, which cannot be removed
  // A trailing slash leaves start equal to the size, giving one last empty element that is
  // skipped; after the final element start is size + 1 and the loop ends.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view elem = path.substr(start, end - start);
    start = end + 1;
    if (elem.empty() || elem == ".") continue;
    if (elem == "..") {
      // Only elements past the kept ".." ones can be removed: "a/../.." pushes and pops "a", then
      // keeps the second "..".
      if (elems.size() > dotdots) {
        elems.pop_back();
      } else if (!rooted) {
        elems.push_back(elem);
        ++dotdots;
      }
      continue;
    }
    elems.push_back(elem);
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < elems.size(); ++i) {
    if (i > 0) out += '/';
    out += elems[i];
  }
  return out.empty() ? "." : out;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return "";
  if (a.empty()) return CleanPath(b);
  if (b.empty()) return CleanPath(a);
  std::string joined(a);
  joined += '/';
  joined += b;
  return CleanPath(joined);
}

std::string ParentPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Keeping the slash makes "/usr" give "/"; without it the empty rest would clean to ".".
  return CleanPath(path.substr(0, slash + 1));
}

bool WithinPath(std::string_view path, std::string_view root) {
  if (!path.starts_with(root)) return false;
  // The size test comes first so that the index stays in range. The slash test keeps "/ab" out of
  // "/a"; "/" already ends in its slash.
  return path.size() == root.size() || root == "/" || path[root.size()] == '/';
}

namespace {

bool isImportPathByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '+';
}

bool equalFold(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool isValidElement(std::string_view elem) {
  if (elem.empty() || elem.back() == '.') return false;  // all dots end in one too
  if (!std::all_of(elem.begin(), elem.end(), isImportPathByte)) return false;
  // Only the part before the first dot counts, so "con.d" is refused as "con", while ".hidden"
  // leaves an empty name that matches nothing.
  std::string_view shortName = elem.substr(0, elem.find('.'));
  static constexpr std::string_view reserved[] = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  for (std::string_view name : reserved) {
    if (equalFold(name, shortName)) return false;
  }
  std::size_t tilde = shortName.rfind('~');
  // A final '~' is let through here; its empty suffix would otherwise pass all_of as digits.
  if (tilde != std::string_view::npos && tilde + 1 < shortName.size()) {
    std::string_view suffix = shortName.substr(tilde + 1);
    if (std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsValidImportPath(std::string_view path) {
  if (path.empty() || path.front() == '-') return false;
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    // With no slash left, the huge count makes substr take the rest. Leading, doubled and trailing
    // slashes yield an empty element, which is refused.
    if (!isValidElement(path.substr(start, slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace gosource
