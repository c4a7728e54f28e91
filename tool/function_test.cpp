// Finding the function in its package's sources before anything is built.
#include "tool/internal/function.hpp"

#include <gtest/gtest.h>

#include "lorekeep/generate/options.hpp"
#include "lorekeep/generate/packages.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools::detail {
namespace {

using testing::TempDir;
using testing::writeFile;

// The tests compare signatures cut from this text character by character, including the tab before
// times, so reformatting it breaks their expectations. The brace in Bare's tag and the struct
// types around it are there to mislead a scan that merely looks for the first brace.
constexpr const char* fixture = R"(// Package p is a fixture.
package p

// ToUpper shouts.
func ToUpper(s string,
	times int) (string, error) { return s, nil }

func Bare(x struct{ A int "tag{" }) struct{ B int } { return struct{ B int }{} }

func Map[T any](v T) T { return v }

func hidden() {}

type Buffer struct{}

// Len counts.
func (b *Buffer) Len() int { return 0 }

func (b Buffer) Cap() int { return 0 } // a line comment

type List[T any] []T

func (l List[T]) Len() int { return len(l) }

const Limit = 3

var Hook = func() {}
)";

// Runs inspectFunction on real files: the fixture is written to a directory and located and parsed
// from there, so the tests cover the parser and the documentation as well as the lookup.
class InspectFunction : public ::testing::Test {
 protected:
  // Written before each test, which lets a test replace p.go without affecting the others.
  void SetUp() override { writeFile(tmp.path() / "p.go", fixture); }

  // The directory is given the import path ex.com/p, which is why the documentation keys and
  // messages begin with it.
  errors::Result<std::optional<FunctionSource>> inspect(const std::string& member) {
    auto located = gosource::ImportDir(
        lorekeep::generate::locateContext(lorekeep::generate::initOptions()).build,
        tmp.path().string(), "ex.com/p");
    // ASSERT_TRUE cannot be used here, since it returns without a value and this function must
    // return one.
    EXPECT_TRUE(located.ok()) << located.error().message();
    return inspectFunction(std::move(located).value(),
                           FunctionName{"ex.com/p", member, "target." + member});
  }

  TempDir tmp;
};

TEST_F(InspectFunction, ResolvesWhatTheMainFileCalls) {
  struct Case {
    std::string member, expression, key, entry;
  } cases[] = {
      {"ToUpper", "target.ToUpper", "ex.com/p.ToUpper",
       "func ToUpper(s string,\n\ttimes int) (string, error)\n\nToUpper shouts.\n\nfunc(s, times)"},
      {"Bare", "target.Bare", "ex.com/p.Bare",
       "func Bare(x struct{ A int \"tag{\" }) struct{ B int }\n\nfunc(x)"},
      // A pointer receiver is reached through a fresh zero value, a value receiver takes the
      // value as its parameter.
      {"Buffer.Len", "new(target.Buffer).Len", "ex.com/p.Buffer.Len",
       "func (b *Buffer) Len() int\n\nLen counts.\n\nfunc()"},
      {"Buffer.Cap", "target.Buffer.Cap", "ex.com/p.Buffer.Cap",
       "func (b Buffer) Cap() int\n\nfunc()"},
      {"Hook", "target.Hook", "", ""},
  };
  for (const auto& c : cases) {
    auto source = inspect(c.member);
    ASSERT_TRUE(source.ok()) << c.member << ": " << source.error().message();
    ASSERT_TRUE(source->has_value()) << c.member;
    EXPECT_EQ((*source)->expression, c.expression) << c.member;
    // Hook is a variable and gets no declaration, so its empty key skips this comparison.
    if (!c.key.empty()) {
      EXPECT_EQ((*source)->docs[c.key], c.entry) << c.member;
    }
    // Checked for each member, Hook included: the whole package's documentation comes along, not
    // just the function's entry.
    EXPECT_EQ((*source)->docs["ex.com/p"], "Package p is a fixture.\n") << c.member;
  }
}

// The suggestions come about differently: toupper matches but for case, while ToUpperr, Bufer and
// Lem are one edit away. Nothing and Size are too far from any exported name, so their messages
// end without one. Buffer.Len.X has one dot too many and gets no suggestion.
TEST_F(InspectFunction, RefusesInOneLine) {
  struct Case {
    std::string member, error;
  } cases[] = {
      {"ToUpperr", "ex.com/p has no function ToUpperr; did you mean ToUpper?"},
      {"toupper", "ex.com/p has no function toupper; did you mean ToUpper?"},
      {"Nothing", "ex.com/p has no function Nothing"},
      {"Map", "ex.com/p.Map is generic: a function needs its type arguments before it can run"},
      {"List.Len",
       "ex.com/p.List is generic: a function needs its type arguments before it can run"},
      {"hidden", "ex.com/p.hidden is not exported"},
      {"Buffer", "ex.com/p.Buffer is a type, not a function"},
      {"Limit", "ex.com/p.Limit is a constant, not a function"},
      {"Bufer.Len", "ex.com/p has no type Bufer; did you mean Buffer?"},
      {"Buffer.Size", "ex.com/p.Buffer has no method Size"},
      {"Buffer.Lem", "ex.com/p.Buffer has no method Lem; did you mean Len?"},
      {"Buffer.Len.X", "ex.com/p has no function Buffer.Len.X"},
  };
  for (const auto& c : cases) {
    auto source = inspect(c.member);
    ASSERT_FALSE(source.ok()) << c.member;
    EXPECT_EQ(source.error().message(), c.error);
  }
}

TEST_F(InspectFunction, APackageThatDoesNotParseIsNoVerdict) {
  // Replaces the fixture that SetUp wrote with a file that has a syntax error. The result must
  // then be a success holding no value, which callers can tell from a refusal.
  writeFile(tmp.path() / "p.go", "package p\nfunc (\n");
  auto source = inspect("ToUpper");
  ASSERT_TRUE(source.ok()) << source.error().message();
  EXPECT_FALSE(source->has_value());
}

TEST(ClosestName, OnlyWhatIsCloseEnoughToBeMeant) {
  // ToUpper is itself the beginning of ToUpperSpecial, and "To" begins three of the names, so a
  // beginning alone often does not settle the choice. "Tit" and "ToUpperSpeci" are each two edits
  // short of their name and are found by distance before beginnings are tried.
  const std::vector<std::string_view> names = {"ToUpper", "ToUpperSpecial", "ToLower", "Title"};
  struct Case {
    std::string word;
    std::optional<std::string> closest;
  } cases[] = {
      {"ToUpperr", "ToUpper"},
      {"toupper", "ToUpper"},
      {"ToLowr", "ToLower"},
      {"ToUpperSpec", "ToUpperSpecial"},  // three edits away, but a prefix of it alone
      {"To", std::nullopt},               // a prefix of several
      {"ToUpperSpeci", "ToUpperSpecial"},
      {"Tit", "Title"},
      {"Nothing", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(closestName(c.word, names), c.closest) << c.word;
  // A long word costs no more than its first rows.
  EXPECT_EQ(closestName(std::string(100000, 'x'), names), std::nullopt);
}

// The sources stop the scan in different ways: at a body's brace, a comment, a line break outside
// brackets, or the end of the text. The brace inside the json tag must neither end the scan nor
// count as open, and "func F(" comes back as it is because its bracket is never closed.
TEST(DeclarationText, EndsWithTheSignature) {
  struct Case {
    std::string source, text;
  } cases[] = {
      {"func F() {}", "func F()"},
      {"func F(a, b int) (int, error) // why\n", "func F(a, b int) (int, error)"},
      {"func F() interface{ M() } { return nil }", "func F() interface{ M() }"},
      {"func F(s []string, m map[string]int)\nfunc G()", "func F(s []string, m map[string]int)"},
      {"func F(x struct {\n\tA int `json:\"{\"`\n}) {}",
       "func F(x struct {\n\tA int `json:\"{\"`\n})"},
      {"func F(", "func F("},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(declarationText(c.source, 0), c.text) << c.source;
  // An offset past the end gives an empty text and does not throw.
  EXPECT_EQ(declarationText("xx", 10), "");
}

}  // namespace
}  // namespace quarn::tools::detail
