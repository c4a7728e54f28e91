/*
 * Divides a documentation entry into its text and the parameter line that may end it, and reads
 * the parameter names back out of that line. isParameterLine is the strict gate: splitDocs puts
 * only the last line of a value to it, and functionParams works on what splitDocs let through, so
 * it cuts at fixed offsets without checking the syntax again.
 */
#include "lorekeep/internal/entry.hpp"

namespace lorekeep::internal {

namespace {

bool isIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierPart(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

// The length of the identifier at the start of `s`; 0 when there is none.
std::size_t identifierLength(std::string_view s) {
  if (s.empty() || !isIdentifierStart(s[0])) return 0;
  std::size_t n = 1;
  while (n < s.size() && isIdentifierPart(s[n])) ++n;
  return n;
}

std::string_view trimSpace(std::string_view s) {
  constexpr std::string_view space = " \t\n\v\f\r";
  auto first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

bool isParameterLine(std::string_view line) {
  constexpr std::string_view open = "func(";
  if (!line.starts_with(open) || !line.ends_with(')') || line.size() < open.size() + 1) {
    return false;
  }
  std::string_view names = line.substr(open.size(), line.size() - open.size() - 1);
  if (names.empty()) return true;
  while (true) {
    std::size_t n = identifierLength(names);
    if (n == 0) return false;
    names.remove_prefix(n);
    if (names.empty()) return true;
    if (!names.starts_with(", ")) return false;
    // Another name must follow the separator: in "func(a, )" nothing is left here, so the next
    // round measures length 0 and rejects the line.
    names.remove_prefix(2);
  }
}

SplitEntry splitDocs(std::string_view value) {
  auto newline = value.rfind('\n');
  std::size_t lastLine = newline == std::string_view::npos ? 0 : newline + 1;
  std::string_view line = value.substr(lastLine);
  if (!isParameterLine(line)) return {value, {}};
  // The newline before the parameter line goes to neither part: "Adds.\n\nfunc(a)" gives the docs
  // "Adds.\n".
  return {value.substr(0, newline == std::string_view::npos ? 0 : newline), line};
}

std::vector<std::string> functionParams(std::string_view value) {
  std::string_view line = splitDocs(value).paramLine;
  std::vector<std::string> names;
  // "func()" has 6 characters, so a shorter or equal line names nothing; past this point it would
  // yield one empty name.
  if (line.size() < 7) return names;
  // Cuts off "func(" and ")": "func(a, b)" has 10 characters, so 4 are taken from offset 5, "a,
  // b".
  std::string_view list = line.substr(5, line.size() - 6);
  while (true) {
    auto comma = list.find(',');
    names.emplace_back(trimSpace(list.substr(0, comma)));
    if (comma == std::string_view::npos) return names;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace lorekeep::internal
