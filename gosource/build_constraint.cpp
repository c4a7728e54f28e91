// Build constraint lines: "//go:build" boolean expressions and the older "// +build" lists.
#include <string>

#include "gosource/build.hpp"
#include "gosource/internal/build_header.hpp"

namespace gosource {
namespace detail {
namespace {

bool isTagByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Recursive descent over `||`, `&&`, `!`, parentheses and tags, evaluating as it goes. Depth is
// bounded by the line's length, which is at most one source line.
class ExprParser {
 public:
  ExprParser(const BuildContext& ctx, std::string_view text) : ctx_(ctx), text_(text) {}

  errors::Result<bool> parse() {
    bool value = orExpr();
    if (err_.empty() && peek() != '\0') fail("unexpected token " + std::string(1, peek()));
    if (!err_.empty()) return errors::New(err_);
    return value;
  }

 private:
  char peek() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  bool take(std::string_view op) {
    peek();
    if (text_.substr(pos_).starts_with(op)) {
      pos_ += op.size();
      return true;
    }
    return false;
  }
  void fail(std::string message) {
    if (err_.empty()) err_ = std::move(message);
  }

  bool orExpr() {
    bool value = andExpr();
    while (err_.empty() && take("||")) value = andExpr() || value;
    return value;
  }
  bool andExpr() {
    bool value = notExpr();
    while (err_.empty() && take("&&")) value = notExpr() && value;
    return value;
  }
  bool notExpr() {
    if (take("!")) {
      if (peek() == '!') {
        fail("double negation not allowed");
        return false;
      }
      return !notExpr();
    }
    return atom();
  }
  bool atom() {
    if (take("(")) {
      bool value = orExpr();
      if (err_.empty() && !take(")")) fail("missing close paren");
      return value;
    }
    char c = peek();
    if (c == '\0') {
      fail("unexpected end of expression");
      return false;
    }
    size_t start = pos_;
    while (pos_ < text_.size() && isTagByte(text_[pos_])) ++pos_;
    if (pos_ == start) {
      fail("unexpected token " + std::string(1, c));
      return false;
    }
    return MatchTag(ctx_, text_.substr(start, pos_ - start));
  }

  const BuildContext& ctx_;
  std::string_view text_;
  size_t pos_ = 0;
  std::string err_;
};

bool validTag(std::string_view tag) {
  if (tag.empty()) return false;
  for (char c : tag) {
    if (!isTagByte(c)) return false;
  }
  return true;
}

// Space-separated alternatives, each a comma-separated conjunction of possibly negated tags.
// A line without terms stands for the tag "ignore", as the go command reads it.
errors::Result<bool> plusBuild(const BuildContext& ctx, std::string_view terms) {
  bool any = false, value = false;
  while (true) {
    terms = TrimSpace(terms);
    if (terms.empty()) break;
    size_t end = terms.find_first_of(" \t");
    std::string_view field = terms.substr(0, end);
    terms = end == std::string_view::npos ? std::string_view() : terms.substr(end);
    const std::string_view whole = field;
    bool all = true;
    while (true) {
      size_t comma = field.find(',');
      std::string_view term = field.substr(0, comma);
      bool negated = term.starts_with("!");
      if (negated) term.remove_prefix(1);
      if (!validTag(term)) return errors::New("invalid tag: " + std::string(whole));
      all = all && (MatchTag(ctx, term) != negated);
      if (comma == std::string_view::npos) break;
      field.remove_prefix(comma + 1);
    }
    any = true;
    value = value || all;
  }
  return any ? value : MatchTag(ctx, "ignore");
}

}  // namespace
}  // namespace detail

errors::Result<bool> MatchConstraintLine(const BuildContext& ctx, std::string_view line) {
  line = detail::TrimSpace(line);
  if (detail::IsGoBuildLine(line)) {
    return detail::ExprParser(ctx, line.substr(std::string_view("//go:build").size())).parse();
  }
  if (detail::IsPlusBuildLine(line)) {
    std::string_view rest = detail::TrimSpace(line.substr(2));
    return detail::plusBuild(ctx, rest.substr(std::string_view("+build").size()));
  }
  return errors::New("not a build constraint line: " + std::string(line));
}

}  // namespace gosource
