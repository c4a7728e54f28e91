/*
 * Checks how comment groups turn into text and how a parsed package turns into its documentation
 * view. The view tests feed Go source held in strings through parsePackage and newDocPackage; two
 * of them flatten the whole view with outline and compare it as one string, so a wrong order, a
 * lost entry or a wrong receiver shows up as a difference. The other two look at single methods
 * under very deep nesting. The view points into its Package, so the tests keep the package in a
 * local variable until their checks are done.
 */
#include "gosource/doc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gosource/internal/large_stack.hpp"
#include "gosource/parser.hpp"

namespace gosource {
namespace {

TEST(CommentText, RendersAsGoDoes) {
  struct Case {
    std::vector<std::string_view> comments;
    std::string text;
  };
  // One space after "//" is dropped, so two spaces leave one, while a block comment keeps its
  // first space. A colon directive needs a lower-case word and more text after the colon, hence
  // "//Go:generate" and "//x:" stay as text. A group with nothing left gives "" and not a lone
  // newline.
  const Case cases[] = {
      {{"// Hello."}, "Hello.\n"},
      {{"//Tight."}, "Tight.\n"},
      {{"//  Indented."}, " Indented.\n"},
      {{"//", "// A", "//", "//", "// B", "//"}, "A\n\nB\n"},
      {{"// trailing   \t"}, "trailing\n"},
      {{"// crlf\r"}, "crlf\n"},
      {{"/* block\r\n   text */"}, " block\n   text\n"},
      {{"/*\n\n inner\n\n\n more\n*/"}, " inner\n\n more\n"},
      {{"//go:generate stringer", "// Kept."}, "Kept.\n"},
      {{"//nolint:errcheck", "//line x.go:1", "//extern f", "//export F", "// Doc."}, "Doc.\n"},
      {{"// go:generate is text when spaced"}, "go:generate is text when spaced\n"},
      {{"//Go:generate"}, "Go:generate\n"},
      {{"//x:"}, "x:\n"},
      {{"//go:build linux"}, ""},
      {{"//"}, ""},
  };
  for (const auto& c : cases) {
    CommentGroup group;
    for (auto text : c.comments) group.list.push_back(Comment{{}, text});
    EXPECT_EQ(commentText(&group), c.text) << c.comments.front();
  }
  EXPECT_EQ(commentText(nullptr), "");
}

// Keeps the files in the order given, so a test can pass them unsorted and see whether
// newDocPackage sorts them. The package name is taken from the last file, so the sources of one
// call should share a package clause.
Package parsePackage(std::vector<std::pair<std::string, std::string>> files) {
  Package package;
  for (auto& [name, source] : files) {
    auto file = parseFile(name, source);
    EXPECT_TRUE(file.ok()) << file.error().message();
    package.name = std::string(file->packageName.name);
    package.files.push_back(std::move(file.value()));
  }
  return package;
}

// The dash brings its own newline because a non-empty doc already ends with one; either way the
// entry closes its line.
std::string orDash(const std::string& doc) { return doc.empty() ? "-\n" : doc; }

// "name: doc" lines of every entry of the view, nested entries indented, "-" for no doc.
std::string outline(const DocPackage& doc) {
  std::string out = "package " + doc.name + ": " + doc.doc;
  auto values = [&](const std::vector<DocValue>& list, std::string_view kind,
                    std::string_view indent) {
    for (const auto& value : list) {
      out.append(indent).append(kind);
      for (auto name : value.names) out.append(" ").append(name);
      out += ": " + orDash(value.doc);
    }
  };
  auto funcs = [&](const std::vector<DocFunc>& list, std::string_view kind,
                   std::string_view indent) {
    for (const auto& func : list) {
      out.append(indent).append(kind).append(" ");
      if (!func.recv.empty()) out += "(" + func.recv + ") ";
      out += std::string(func.name);
      // Level 0 is left out, so declared methods print plainly and a "level" in the expected text
      // marks a promoted one.
      if (func.level > 0) out += " level " + std::to_string(func.level);
      out += ": " + orDash(func.doc);
    }
  };
  // Nothing is sorted here: entries are printed in the order the view holds them, so the expected
  // strings check that order too.
  values(doc.consts, "const", "");
  values(doc.vars, "var", "");
  funcs(doc.funcs, "func", "");
  for (const auto& type : doc.types) {
    out += "type " + std::string(type.name) + ": " + orDash(type.doc);
    values(type.consts, "const", "  ");
    values(type.vars, "var", "  ");
    funcs(type.funcs, "func", "  ");
    funcs(type.methods, "method", "  ");
  }
  return out;
}

// The constants after the first repeat its type implicitly, so the whole group belongs to Kind.
// New belongs to T although it also returns error, which is no type of this package, and helper
// returns int and so stays with the package. G1 has to borrow the group's comment; G2 must keep
// its own.
const std::pair<std::string, std::string> kFileB = {"b.go", R"(// Package p, second part.
package p

// Kind enumerates.
type Kind int

// Kinds.
const (
	_ Kind = iota
	KindA
	kindHidden
	KindB
)

// Version is loose.
const Version = "1"

// New makes a T.
func New() (*T, error) { return nil, nil }

// NewKinds lists kinds.
func NewKinds() []Kind { return nil }

func helper() int { return 0 }

// Grouped doc.
type (
	G1 int
	// G2 has its own.
	G2 int
)
)"};

// The blank line after the build constraint keeps it apart from the package comment. T declares
// Hello itself and embeds inner, which has one as well, so the promoted one must lose. Exported is
// embedded too, but being an exported type it keeps Visible to itself.
const std::pair<std::string, std::string> kFileA = {"a.go", R"(//go:build linux

// Package p documents.
package p

// T embeds.
type T struct {
	inner
	*Exported
}

type inner struct{ deep }

// Hello from inner.
func (inner) Hello() {}

// Ptr from inner.
func (*inner) Ptr() {}

type deep struct{}

// Deep is two levels down.
func (deep) Deep() {}

// Exported is embedded too.
type Exported struct{}

// Shown only under Exported.
func (*Exported) Visible() {}

// Own beats promoted.
func (t *T) Hello() {}

func (t T) hidden() {}
)"};

TEST(DocPackage, ExportedView) {
  // b.go goes in first, yet the filenames and the joined package comment must come out with a.go
  // first.
  Package package = parsePackage({kFileB, kFileA});
  DocPackage doc = newDocPackage(package, "example.com/p");
  EXPECT_EQ(doc.importPath, "example.com/p");
  EXPECT_EQ(doc.filenames, (std::vector<std::string_view>{"a.go", "b.go"}));
  EXPECT_EQ(outline(doc), R"(package p: Package p documents.

Package p, second part.
const Version: Version is loose.
type Exported: Exported is embedded too.
  method (*Exported) Visible: Shown only under Exported.
type G1: Grouped doc.
type G2: G2 has its own.
type Kind: Kind enumerates.
  const KindA KindB: Kinds.
  func NewKinds: NewKinds lists kinds.
type T: T embeds.
  func New: New makes a T.
  method (*T) Hello: Own beats promoted.
  method (*T) Ptr level 1: Ptr from inner.
)") << "types embedded below an unexported one are not followed when only exports are shown";
}

TEST(DocPackage, AllDeclarationsView) {
  Package package = parsePackage({kFileA, kFileB});
  DocPackage doc = newDocPackage(package, "example.com/p", DocMode::All);
  // Upper-case names sort before lower-case ones, so hidden follows Ptr and deep follows T. Deep
  // appears three times, with its level counted from the type it is listed under: 2 for T, 1 for
  // inner and none for deep itself.
  EXPECT_EQ(outline(doc), R"(package p: Package p documents.

Package p, second part.
const Version: Version is loose.
func helper: -
type Exported: Exported is embedded too.
  method (*Exported) Visible: Shown only under Exported.
type G1: Grouped doc.
type G2: G2 has its own.
type Kind: Kind enumerates.
  const _ KindA kindHidden KindB: Kinds.
  func NewKinds: NewKinds lists kinds.
type T: T embeds.
  func New: New makes a T.
  method (T) Deep level 2: Deep is two levels down.
  method (*T) Hello: Own beats promoted.
  method (*T) Ptr level 1: Ptr from inner.
  method (T) hidden: -
type deep: -
  method (deep) Deep: Deep is two levels down.
type inner: -
  method (inner) Deep level 1: Deep is two levels down.
  method (inner) Hello: Hello from inner.
  method (*inner) Ptr: Ptr from inner.
)");
}

TEST(DocPackage, ReceiversAsDeepAsTheParserTakes) {
  // Ten stars short of kMaxNesting, so the source must still parse and the receiver text must come
  // back with its full run of stars.
  const std::string stars(kMaxNesting - 10, '*');
  Package package = parsePackage(
      {{"a.go", "package p\ntype T int\n// M is deep.\nfunc (t " + stars + "T) M() {}\n"}});
  DocPackage doc = newDocPackage(package, "example.com/p");
  // These are ASSERTs because the lines below index the first element, which would be out of range
  // in an empty list.
  ASSERT_EQ(doc.types.size(), 1u);
  ASSERT_EQ(doc.types[0].methods.size(), 1u);
  EXPECT_EQ(doc.types[0].methods[0].recv, stars + "T");
}

// A chain of embedded types longer than a small stack could follow frame by frame; the types
// below T0 are unexported, so their methods show under it.
TEST(DocPackage, LongChainsOfEmbeddedTypes) {
  constexpr int kLength = 1000;
  auto name = [](int i) { return (i == 0 ? "T" : "t") + std::to_string(i); };
  std::string source = "package p\n";
  for (int i = 0; i < kLength; ++i) {
    // Type i embeds type i + 1, giving T0, t1 and so on up to t1000, which is declared after the
    // loop and ends the chain.
    source += "type " + name(i) + " struct{ " + name(i + 1) + " }\n";
  }
  source += "type " + name(kLength) + " struct{}\n// M is at the end.\nfunc (*" + name(kLength) +
            ") M() {}\n";
  Package package = parsePackage({{"a.go", source}});
  // Declared outside the lambda so that the result is still there once the run has ended. The size
  // passed is 128 << 10, or 131072, for a chain of 1000 embeddings.
  DocPackage doc;
  ASSERT_TRUE(detail::runOnLargeStack(std::size_t{128} << 10, [&] {
                doc = newDocPackage(package, "example.com/p", DocMode::All);
              }).ok());
  auto first = std::find_if(doc.types.begin(), doc.types.end(),
                            [](const DocType& type) { return type.name == "T0"; });
  ASSERT_NE(first, doc.types.end());
  ASSERT_EQ(first->methods.size(), 1u);
  // M is declared on *t1000 but must show the outer type as its receiver. t1 is one level below
  // T0, so t1000 is at level 1000, which is kLength.
  EXPECT_EQ(first->methods[0].recv, "*T0");
  EXPECT_EQ(first->methods[0].level, kLength);
}

}  // namespace
}  // namespace gosource
