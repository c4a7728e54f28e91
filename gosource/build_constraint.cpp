// Build constraint lines: "//go:build" boolean expressions and the older "// +build" lists.
#include <optional>
#include <string>
#include <vector>

#include "gosource/build.hpp"
#include "gosource/internal/build_header.hpp"

namespace gosource {
namespace detail {
namespace {

bool isTagByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Evaluates `||`, `&&`, `!`, parentheses and tags as it reads them, without recursion: the go
// command accepts any nesting a line can hold, tens of thousands of parentheses included, so
// each open parenthesis is a frame on a stack of its own rather than on the thread's stack.
class ExprParser {
 public:
  ExprParser(const BuildContext& ctx, std::string_view text) : ctx_(ctx), text_(text) {}

  errors::Result<bool> parse() {
    std::vector<Frame> frames(1);
    while (true) {
      std::optional<bool> operand = readOperand(frames);
      if (!err_.empty()) return errors::New(err_);
      if (!operand) continue;  // an open parenthesis: a new frame waits for its operand
      // Close every group the operand completes, innermost first.
      bool value = *operand;
      while (true) {
        Frame& frame = frames.back();
        value = value != frame.negate;
        frame.negate = false;
        frame.conjunction = frame.conjunction && value;
        if (take("&&")) break;
        if (take("||")) {
          frame.disjunction = frame.disjunction || frame.conjunction;
          frame.conjunction = true;
          break;
        }
        value = frame.disjunction || frame.conjunction;
        if (frames.size() == 1) {
          if (!atEnd()) return errors::New("unexpected token " + std::string(1, peek()));
          return value;
        }
        if (!take(")")) return errors::New("missing close paren");
        frames.pop_back();
      }
    }
  }

 private:
  // One expression being read: a disjunction of conjunctions, the current one still open.
  struct Frame {
    bool disjunction = false;  // of the conjunctions before the current one
    bool conjunction = true;   // of the operands of the current conjunction so far
    bool negate = false;       // a "!" stands before the next operand
  };

  // A "!" and a tag, or a "!" and an open parenthesis (pushing a frame, no value yet).
  std::optional<bool> readOperand(std::vector<Frame>& frames) {
    if (take("!")) {
      if (peek() == '!') return fail("double negation not allowed");
      frames.back().negate = true;
    }
    if (take("(")) {
      frames.emplace_back();
      return std::nullopt;
    }
    if (atEnd()) return fail("unexpected end of expression");
    char c = peek();
    size_t start = pos_;
    while (pos_ < text_.size() && isTagByte(text_[pos_])) ++pos_;
    if (pos_ == start) return fail("unexpected token " + std::string(1, c));
    return MatchTag(ctx_, text_.substr(start, pos_ - start));
  }

  // The next byte after blanks; a NUL byte is a byte like any other, not the end.
  char peek() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  bool atEnd() {
    peek();
    return pos_ == text_.size();
  }
  bool take(std::string_view op) {
    peek();
    if (text_.substr(pos_).starts_with(op)) {
      pos_ += op.size();
      return true;
    }
    return false;
  }
  std::nullopt_t fail(std::string message) {
    err_ = std::move(message);
    return std::nullopt;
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
