// Arbitrary build constraint expressions, as deep and long as the input allows: the "//go:build"
// line must evaluate without exhausting the stack, and the value of an expression that parses
// must agree with the same expression in parentheses and negated. The raw input goes through as a
// whole line too, where it may be a "// +build" line.
#include <cstdlib>
#include <string>
#include <string_view>

#include "gosource/build.hpp"
#include "gosource/internal/build_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // One line: a line end would end the constraint where the file reader reads it.
  if (input.find_first_of("\r\n") != std::string_view::npos) return 0;
  static const gosource::BuildContext ctx = [] {
    gosource::BuildContext c;
    c.goos = "linux";
    c.goarch = "amd64";
    c.cgo = true;
    return c;
  }();
  (void)gosource::MatchConstraintLine(ctx, input);

  // The line loses its blanks at both ends; the group must hold what the line holds.
  std::string expr(gosource::detail::TrimSpace(input));
  auto plain = gosource::MatchConstraintLine(ctx, "//go:build " + expr);
  auto grouped = gosource::MatchConstraintLine(ctx, "//go:build (" + expr + ")");
  auto negated = gosource::MatchConstraintLine(ctx, "//go:build !(" + expr + ")");
  // An expression that fails may parse in parentheses ("a) || (b" does), not the other way.
  if (!plain.ok()) return 0;
  if (!grouped.ok() || !negated.ok() || *plain != *grouped || *plain == *negated) std::abort();
  return 0;
}
