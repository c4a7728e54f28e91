#include <cstdint>
#include <optional>
#include <string>

#include "gosource/internal/build_header.hpp"
#include "gosource/lexer.hpp"

namespace gosource::detail {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits off the next line (without its "\n") from `rest`.
std::string_view nextLine(std::string_view& rest) {
  size_t nl = rest.find('\n');
  std::string_view line = rest.substr(0, nl);
  rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  return line;
}

struct Leading {
  std::string_view plusBuildBlock;
  std::string_view goBuild;
  bool repeatedGoBuild = false;
};

// Walks the lines before the first one holding code. Blank lines move the end of the
// "+build" block only while every line so far has been a line comment.
Leading scanLeading(std::string_view content) {
  Leading out;
  size_t end = 0;
  bool ended = false;
  bool inBlock = false;
  std::string_view rest = content;
  while (!rest.empty()) {
    std::string_view line = TrimSpace(nextLine(rest));
    if (line.empty() && !ended) {
      end = content.size() - rest.size();
      continue;
    }
    if (!line.starts_with("//")) ended = true;
    if (!inBlock && IsGoBuildLine(line)) {
      if (!out.goBuild.empty()) out.repeatedGoBuild = true;
      out.goBuild = line;
    }
    bool code = false;
    while (!line.empty()) {
      if (inBlock) {
        size_t close = line.find("*/");
        if (close == std::string_view::npos) break;
        inBlock = false;
        line = TrimSpace(line.substr(close + 2));
      } else if (line.starts_with("//")) {
        break;
      } else if (line.starts_with("/*")) {
        inBlock = true;
        line = TrimSpace(line.substr(2));
      } else {
        code = true;
        break;
      }
    }
    if (code) break;
  }
  out.plusBuildBlock = content.substr(0, end);
  return out;
}

// Reads `import "path"` from the comment after a package clause, as import comments are
// written; sets `bad` when the comment is one but its path cannot be read.
std::optional<std::string> importComment(std::string_view comment, bool& bad) {
  comment = comment.starts_with("//") ? comment.substr(2) : comment.substr(2, comment.size() - 4);
  comment = TrimSpace(comment);
  if (!comment.starts_with("import") || comment.size() < 7 ||
      (comment[6] != ' ' && comment[6] != '\t')) {
    return std::nullopt;
  }
  std::string_view path = TrimSpace(comment.substr(6));
  bool quoted = path.size() >= 2 && (path.front() == '"' || path.front() == '`') &&
                path.back() == path.front();
  if (!quoted || path.find('\\') != std::string_view::npos) {
    bad = true;
    return std::nullopt;
  }
  return std::string(path.substr(1, path.size() - 2));
}

// The next token that is neither a comment nor a semicolon.
Token significant(Lexer& lexer) {
  Token token = lexer.next();
  while (token.kind == Tok::Comment || token.kind == Tok::Semicolon) token = lexer.next();
  return token;
}

// One import spec from `token` on: an optional name, then the path; whether it imports "C".
// Returns false when the import is malformed.
bool importSpec(Lexer& lexer, Token& token, bool& importsC) {
  if (token.kind == Tok::Ident || token.kind == Tok::Period) token = significant(lexer);
  if (token.kind != Tok::String) return false;
  importsC |= token.text == "\"C\"" || token.text == "`C`";
  token = significant(lexer);
  return true;
}

}  // namespace

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsGoBuildLine(std::string_view line) {
  constexpr std::string_view prefix = "//go:build";
  if (!line.starts_with(prefix)) return false;
  std::string_view rest = line.substr(prefix.size());
  return rest.empty() || rest.front() == ' ' || rest.front() == '\t';
}

bool IsPlusBuildLine(std::string_view line) {
  if (!line.starts_with("//")) return false;
  std::string_view rest = TrimSpace(line.substr(2));
  constexpr std::string_view prefix = "+build";
  if (!rest.starts_with(prefix)) return false;
  rest.remove_prefix(prefix.size());
  return rest.empty() || rest.front() == ' ' || rest.front() == '\t';
}

errors::Result<HeaderScan> ScanHeader(std::string_view filename, std::string_view content) {
  Leading leading = scanLeading(content);
  if (leading.repeatedGoBuild) return errors::New("multiple //go:build comments");
  HeaderScan scan{leading.plusBuildBlock, leading.goBuild, {}};

  Lexer lexer(filename, content);
  Token token = significant(lexer);
  if (token.kind != Tok::Package) return scan;
  token = lexer.next();
  if (token.kind != Tok::Ident) return scan;
  scan.header.packageName = std::string(token.text);
  const std::uint32_t line = token.pos.line;
  for (token = lexer.next(); token.pos.line == line; token = lexer.next()) {
    if (token.kind == Tok::Semicolon) continue;
    if (token.kind != Tok::Comment) break;
    bool bad = false;
    if (auto path = importComment(token.text, bad)) {
      scan.header.importComment = std::move(*path);
    } else if (bad) {
      return errors::New(std::string(filename) + ":" + std::to_string(line) +
                         ": cannot parse import comment");
    }
    break;
  }

  if (token.kind == Tok::Comment || token.kind == Tok::Semicolon) token = significant(lexer);
  while (token.kind == Tok::Import) {
    token = significant(lexer);
    if (token.kind != Tok::LParen) {
      if (!importSpec(lexer, token, scan.header.importsC)) return scan;
      continue;
    }
    token = significant(lexer);
    while (token.kind != Tok::RParen) {
      if (!importSpec(lexer, token, scan.header.importsC)) return scan;
    }
    token = significant(lexer);
  }
  return scan;
}

}  // namespace gosource::detail

namespace gosource {
namespace {

bool isGeneratedLine(std::string_view line) {
  constexpr std::string_view prefix = "// Code generated ", suffix = " DO NOT EDIT.";
  std::string withoutCR;
  if (line.find('\r') != std::string_view::npos) {
    withoutCR = line;
    std::erase(withoutCR, '\r');
    line = withoutCR;
  }
  return line.size() >= prefix.size() + suffix.size() && line.starts_with(prefix) &&
         line.ends_with(suffix);
}

}  // namespace

bool IsGenerated(std::string_view content) {
  Lexer lexer("", content);
  for (Token token = lexer.next(); token.kind == Tok::Comment || token.kind == Tok::Semicolon;
       token = lexer.next()) {
    if (token.kind == Tok::Semicolon) continue;
    // A block comment counts line by line, as a line comment inside it would.
    for (std::string_view rest = token.text; !rest.empty();) {
      size_t nl = rest.find('\n');
      std::string_view line = rest.substr(0, nl);
      if (isGeneratedLine(line)) return true;
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    }
  }
  return false;
}

}  // namespace gosource
