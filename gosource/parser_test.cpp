/*
 * Feeds Go source text to `parseFile` and checks the resulting tree, the comments attached to it,
 * or the exact error message. Type trees are compared as text: `render` and `renderFields` call
 * each other to turn a parsed type back into Go syntax, so one expected string covers a whole
 * tree. Tests of valid sources mostly go through `parse`, which unwraps the result; those that
 * expect errors or accept either outcome call `parseFile` themselves. The tables share a pattern:
 * a local struct pairs a source with what it should give, and a loop runs the entries and labels a
 * failed check with the entry at fault.
 */
#include "gosource/parser.hpp"

#include <gtest/gtest.h>

#include <string>

#include "gosource/doc.hpp"

namespace gosource {
namespace {

// A type expression written back in Go syntax, parameter names included, so that a test can
// state the whole tree in one string.
std::string render(const Type& type);

// Joins the fields with `separator`: ", " for parameters, results and receivers, "; " for struct
// and interface members and type parameters. Names that share a type are one field, so `a, b int`
// is a single entry with two names. An empty list gives an empty string.
std::string renderFields(const std::vector<Field>& fields, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += separator;
    const Field& field = fields[i];
    for (std::size_t n = 0; n < field.names.size(); ++n) {
      out += (n > 0 ? ", " : "") + std::string(field.names[n].name);
    }
    // An interface method is a field with a name and a type of kind Func, just like a parameter `f
    // func()`. The separator tells the two apart, because parameter lists are joined with ", ".
    bool method = !field.names.empty() && field.type->kind == TypeKind::Func && separator == "; " &&
                  out.find("struct") == std::string::npos;
    // A field without names, such as an embedded `T` or the `int` in `func(int, string)`, is its
    // type alone with no space ahead. A method gets no space either: `M` followed by `func(x int)
    // string` less its first four characters gives `M(x int) string`.
    if (!field.names.empty() && !method) out += " ";
    std::string type = render(*field.type);
    out += method ? type.substr(4) : type;  // a method drops the "func" keyword
    // The tag is the source text with its own quotes or backquotes, so nothing but a space is
    // added here.
    if (!field.tag.empty()) out += " " + std::string(field.tag);
  }
  return out;
}

// Recurses through `elem`, `key`, `args` and the field lists, adding only fixed punctuation.
// Spacing is therefore normalised: `struct{ a, b int; T }` comes back as `struct{a, b int; T}`,
// and expected strings have to be written in that form.
std::string render(const Type& type) {
  switch (type.kind) {
    case TypeKind::Name:
      return type.qualifier.empty() ? std::string(type.name)
                                    : std::string(type.qualifier) + "." + std::string(type.name);
    case TypeKind::Pointer:
      return "*" + render(*type.elem);
    case TypeKind::Slice:
      return "[]" + render(*type.elem);
    case TypeKind::Array:
      // The length is kept as source text and not as a tree, so `[N * 2 + len(x)]int` comes back
      // with the spaces it was written with.
      return "[" + std::string(type.length) + "]" + render(*type.elem);
    case TypeKind::Map:
      return "map[" + render(*type.key) + "]" + render(*type.elem);
    case TypeKind::Chan:
      // No parentheses are added around the element. In `chan (<-chan int)` they come from a Paren
      // node of their own, so a parser that dropped that node would fail the comparison.
      return std::string(type.dir == ChanDir::Recv   ? "<-chan "
                         : type.dir == ChanDir::Send ? "chan<- "
                                                     : "chan ") +
             render(*type.elem);
    case TypeKind::Func: {
      std::string out = "func(" + renderFields(type.fields, ", ") + ")";
      // Only a single result without a name goes bare, as in `func() int`. A named result or
      // several results get parentheses, as in `(n int, err error)`, and a function without
      // results gets nothing.
      if (type.results.size() == 1 && type.results[0].names.empty()) {
        out += " " + render(*type.results[0].type);
      } else if (!type.results.empty()) {
        out += " (" + renderFields(type.results, ", ") + ")";
      }
      return out;
    }
    case TypeKind::Struct:
      return "struct{" + renderFields(type.fields, "; ") + "}";
    case TypeKind::Interface:
      return "interface{" + renderFields(type.fields, "; ") + "}";
    case TypeKind::Instance: {
      // For an instance, `elem` is the generic type and `args` are its type arguments:
      // `Map[string, List[int]]` has the element `Map` and two arguments, the second an instance
      // itself.
      std::string out = render(*type.elem) + "[";
      for (std::size_t i = 0; i < type.args.size(); ++i)
        out += (i ? ", " : "") + render(type.args[i]);
      return out + "]";
    }
    case TypeKind::Union: {
      std::string out;
      for (std::size_t i = 0; i < type.args.size(); ++i)
        out += (i ? " | " : "") + render(type.args[i]);
      return out;
    }
    case TypeKind::Tilde:
      return "~" + render(*type.elem);
    case TypeKind::Ellipsis:
      return "..." + render(*type.elem);
    case TypeKind::Paren:
      return "(" + render(*type.elem) + ")";
  }
  // Reached only by a kind that no case above handles. The switch has no default, so a new kind
  // needs a case here; until then its types render as "?" and fail their comparison.
  return "?";
}

// For sources that are expected to parse. The file name is fixed as `t.go`, and the source is
// moved into the parser.
File parse(std::string source) {
  auto result = parseFile("t.go", std::move(source));
  // The message is streamed only when the check fails, so `error()` is not called on a successful
  // result.
  EXPECT_TRUE(result.ok()) << result.error().message();
  // The `File` is moved out of a result that ends with this function. Tests go on to read string
  // views from the tree, so the text behind them has to live as long as the `File` does.
  return std::move(result.value());
}

// Each entry is parsed as the right side of `type T` and rendered again. Most strings come back
// unchanged; the struct and interface entries lose the spaces just inside their braces.
TEST(Parser, TypeExpressions) {
  struct Case {
    std::string decl;  // after "type T "
    std::string rendered;
  };
  const Case cases[] = {
      {"int", "int"},
      {"*pkg.T", "*pkg.T"},
      {"[]byte", "[]byte"},
      {"[4]int", "[4]int"},
      {"[N * 2 + len(x)]int", "[N * 2 + len(x)]int"},
      {"map[string][]*T", "map[string][]*T"},
      {"chan int", "chan int"},
      {"chan<- chan int", "chan<- chan int"},
      {"<-chan <-chan int", "<-chan <-chan int"},
      {"chan (<-chan int)", "chan (<-chan int)"},
      {"func(a, b int, s ...string) (n int, err error)",
       "func(a, b int, s ...string) (n int, err error)"},
      {"func(int, string) error", "func(int, string) error"},
      {"func([]int, p.T, *T, func()) (int, bool)", "func([]int, p.T, *T, func()) (int, bool)"},
      {"func(a []int, m [2]T, g G[int]) func() int", "func(a []int, m [2]T, g G[int]) func() int"},
      {"struct{ a, b int; T; *U; p.V; *q.W \"tag\"; G[int]; x [N]T; y []T `json:\"y\"` }",
       "struct{a, b int; T; *U; p.V; *q.W \"tag\"; G[int]; x [N]T; y []T `json:\"y\"`}"},
      {"interface{ io.Reader; M(x int) string; ~int | ~string | float64; C[T]; comparable }",
       "interface{io.Reader; M(x int) string; ~int | ~string | float64; C[T]; comparable}"},
      {"Map[string, List[int]]", "Map[string, List[int]]"},
      {"(int)", "(int)"},
  };
  for (const auto& c : cases) {
    File file = parse("package p\ntype T " + c.decl + "\n");
    // The size checks are assertions because the next lines index element 0. A failed one ends the
    // whole test, so later entries do not run.
    ASSERT_EQ(file.decls.size(), 1u) << c.decl;
    // `std::get` throws if the declaration is of another kind, so the access checks the kind as
    // well.
    const auto& decl = std::get<GenDecl>(file.decls[0]);
    ASSERT_EQ(decl.types.size(), 1u) << c.decl;
    EXPECT_EQ(render(decl.types[0].type), c.rendered) << c.decl;
  }
}

// After `type A [` the parser cannot yet tell an array length from a type parameter. `[N * M]int`
// is an array whose length is a product, while the trailing comma in `[P *C,]` makes `P` a
// parameter with constraint `*C`. `[P *[]int]` needs no comma, since `[]int` cannot be a factor in
// a product.
TEST(Parser, TypeParametersAgainstArrayTypes) {
  struct Case {
    std::string decl;  // after "type "
    // Empty when the brackets belong to an array or slice type.
    std::string params;
    std::string rendered;
  };
  const Case cases[] = {
      {"A [N]int", "", "[N]int"},
      {"A [N * M]int", "", "[N * M]int"},
      {"A [pkg.N]int", "", "[pkg.N]int"},
      {"A []int", "", "[]int"},
      {"G[T any] []T", "T any", "[]T"},
      {"G[K comparable, V any] map[K]V", "K comparable; V any", "map[K]V"},
      {"G[P *C,] struct{}", "P *C", "struct{}"},
      {"G[P *[]int] struct{}", "P *[]int", "struct{}"},
      {"G[S ~[]E, E interface{ ~int | string }] struct{ s S }",
       "S ~[]E; E interface{~int | string}", "struct{s S}"},
      {"G[A, B any] func(A) B", "A, B any", "func(A) B"},
  };
  for (const auto& c : cases) {
    File file = parse("package p\ntype " + c.decl + "\n");
    const auto& spec = std::get<GenDecl>(file.decls.at(0)).types.at(0);
    // Joining with "; " keeps grouping visible: `A, B any` is one field with two names, whereas `K
    // comparable; V any` is two fields.
    EXPECT_EQ(renderFields(spec.typeParams, "; "), c.params) << c.decl;
    EXPECT_EQ(render(spec.type), c.rendered) << c.decl;
  }
}

TEST(Parser, FunctionsAndMethods) {
  // The body of `F` has closing braces in a string, a raw string, a rune and two comments, none of
  // which may end it. The comment after its real closing brace is cut off from `Push` by a blank
  // line, so it must not become part of that method's doc.
  File file = parse(R"(package p

func F[T any, U ~int](xs []T, f func(T) U) (out []U) {
	for _, x := range xs { out = append(out, f(x)) }
	s := "}" + `}` + string('}') // }
	/* } */
	return
} // after F

// Push appends.
func (l *List[T]) Push(v T) { l.items = append(l.items, v) }
func (List[T]) Len() int { return 0 }
func (_ T) blank()
func asm(x int) int
)");
  struct Expected {
    // The signature leaves out the receiver and the type parameters, which are checked on their
    // own: `Push` has receiver `l *List[T]` and signature `func(v T)`.
    std::string receiver, name, typeParams, signature;
    // False for `blank` and `asm`, which are declared without braces; an empty or one-line body
    // still counts as a body.
    bool body;
    // The comment text ends with a newline, and a declaration without a doc comment is expected to
    // give an empty string.
    std::string doc;
  };
  const Expected expected[] = {
      {"", "F", "T any; U ~int", "func(xs []T, f func(T) U) (out []U)", true, ""},
      {"l *List[T]", "Push", "", "func(v T)", true, "Push appends.\n"},
      {"List[T]", "Len", "", "func() int", true, ""},
      {"_ T", "blank", "", "func()", false, ""},
      {"", "asm", "", "func(x int) int", false, ""},
  };
  ASSERT_EQ(file.decls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& decl = std::get<FuncDecl>(file.decls[i]);
    // The receiver is a field list too, so an unnamed `List[T]` renders without a name and `_ T`
    // keeps its blank one.
    EXPECT_EQ(renderFields(decl.receiver, ", "), expected[i].receiver) << expected[i].name;
    EXPECT_EQ(decl.name.name, expected[i].name);
    EXPECT_EQ(renderFields(decl.typeParams, "; "), expected[i].typeParams) << expected[i].name;
    EXPECT_EQ(render(decl.type), expected[i].signature) << expected[i].name;
    EXPECT_EQ(decl.hasBody, expected[i].body) << expected[i].name;
    EXPECT_EQ(commentText(decl.doc), expected[i].doc) << expected[i].name;
  }
}

TEST(Parser, GroupedDeclarationsAndComments) {
  // Comments stand here in the places where they could be attached wrongly: above a group, above
  // one entry, at the end of a line, inside nested structs, and next to a blank line.
  File file = parse(R"(// Package p documents.
package p

import (
	"fmt" // formatting
	str "strings"
	. "math"
	_ "embed"
)

// Colors of the rainbow.
const (
	// Red is first.
	Red Color = iota // trailing
	Green

	Blue
)

var x, y = f(1, 2), []int{3, 4} // pair

// Ints is doc.
type (
	// A is an int.
	A int
	B = string
)

// T has fields.
type T struct {
	// Name is the name.
	Name string // trailing, not doc
	Inner struct {
		// Deep is inside.
		Deeper struct {
			Leaf int // leaf
		}
	}
}
// Detached.

func G() {}
)");
  EXPECT_EQ(commentText(file.doc), "Package p documents.\n");
  EXPECT_EQ(file.packageName.name, "p");
  ASSERT_EQ(file.decls.size(), 6u);

  const auto& imports = std::get<GenDecl>(file.decls[0]);
  ASSERT_EQ(imports.imports.size(), 4u);
  // The path keeps its quotes, as it is the literal from the source and not its value.
  EXPECT_EQ(imports.imports[0].path, "\"fmt\"");
  EXPECT_EQ(commentText(imports.imports[0].comment), "formatting\n");
  EXPECT_EQ(imports.imports[1].name.name, "str");
  EXPECT_EQ(imports.imports[2].name.name, ".");
  EXPECT_EQ(imports.imports[3].name.name, "_");

  const auto& consts = std::get<GenDecl>(file.decls[1]);
  EXPECT_TRUE(consts.grouped);
  // The comment above a group belongs to the declaration, while comments inside the parentheses
  // belong to the single entries.
  EXPECT_EQ(commentText(consts.doc), "Colors of the rainbow.\n");
  ASSERT_EQ(consts.values.size(), 3u);
  EXPECT_EQ(commentText(consts.values[0].doc), "Red is first.\n");
  EXPECT_EQ(commentText(consts.values[0].comment), "trailing\n");
  EXPECT_EQ(render(*consts.values[0].type), "Color");
  // Initialisers are kept as source text, one view for each expression.
  EXPECT_EQ(consts.values[0].values, std::vector<std::string_view>{"iota"});
  EXPECT_EQ(consts.values[1].names[0].name, "Green");
  // In Go, `Green` repeats the type and value of `Red`, but the tree holds only what is written,
  // so its type stays empty.
  EXPECT_FALSE(consts.values[1].type);
  // `Blue` follows a blank line and has no comment, so nothing from the earlier entries may carry
  // over to it.
  EXPECT_EQ(consts.values[2].doc, nullptr);

  const auto& vars = std::get<GenDecl>(file.decls[2]);
  EXPECT_FALSE(vars.grouped);
  ASSERT_EQ(vars.values.size(), 1u);
  EXPECT_EQ(vars.values[0].names.size(), 2u);
  // The split is at the commas between expressions only. Those inside `f(1, 2)` and `[]int{3, 4}`
  // do not count, which leaves two values and not four.
  EXPECT_EQ(vars.values[0].values, (std::vector<std::string_view>{"f(1, 2)", "[]int{3, 4}"}));
  EXPECT_EQ(commentText(vars.values[0].comment), "pair\n");

  const auto& types = std::get<GenDecl>(file.decls[3]);
  EXPECT_EQ(commentText(types.doc), "Ints is doc.\n");
  ASSERT_EQ(types.types.size(), 2u);
  EXPECT_EQ(commentText(types.types[0].doc), "A is an int.\n");
  EXPECT_TRUE(types.types[1].alias);

  const auto& t = std::get<GenDecl>(file.decls[4]).types.at(0);
  // For a type declared without parentheses, the doc comment is read from the declaration and not
  // from the single type inside it.
  EXPECT_EQ(commentText(std::get<GenDecl>(file.decls[4]).doc), "T has fields.\n");
  const Field& name = t.type.fields.at(0);
  EXPECT_EQ(commentText(name.doc), "Name is the name.\n");
  EXPECT_EQ(commentText(name.comment), "trailing, not doc\n");
  // Field 1 of `T` is `Inner`, and field 0 of its struct type is `Deeper`, so this reaches a
  // comment two structs down.
  const Field& deeper = t.type.fields.at(1).type->fields.at(0);
  EXPECT_EQ(commentText(deeper.doc), "Deep is inside.\n");
  const Field& leaf = deeper.type->fields.at(0);
  EXPECT_EQ(leaf.names.at(0).name, "Leaf");
  // The comment above `Deeper` must be used up there and not passed on to `Leaf`, the first field
  // inside it.
  EXPECT_EQ(leaf.doc, nullptr);
  EXPECT_EQ(commentText(leaf.comment), "leaf\n");

  const auto& g = std::get<FuncDecl>(file.decls[5]);
  // `// Detached.` sits directly below the closing brace of `T` with a blank line before `G`, so
  // it belongs to neither.
  EXPECT_EQ(g.doc, nullptr) << "a comment followed by a blank line documents nothing";
  // The file keeps the detached comment as well: 13 comments are attached to something in the
  // source above, and `// Detached.` makes 14.
  EXPECT_EQ(file.comments.size(), 14u);
}

TEST(Parser, Errors) {
  using namespace std::string_literals;
  struct Case {
    // Sources with a NUL byte use the `s` suffix. Built from a plain literal, the string would
    // stop at that byte and the fault would never reach the parser.
    std::string source;
    // Lines and columns count from 1, and columns count bytes. In `func F() { é := 1; ½ }` the `é`
    // takes columns 12 and 13, which puts `½` at 21 and not 20.
    std::string error;
  };
  const Case cases[] = {
      {"", "t.go:1:1: expected 'package', found 'EOF'"},
      {"package", "t.go:1:8: expected 'IDENT', found 'EOF'"},
      {"package p\nfunc F() {", "t.go:2:11: expected '}', found 'EOF'"},
      // A line end that closes the file starts no line.
      {"package p\nfunc F() {\n\t{ }\n", "t.go:3:6: expected '}', found 'EOF'"},
      {"package p\nfunc f(a\n", "t.go:2:9: missing ',' before newline in parameter list"},
      // Lexical errors inside bodies and literals.
      {"package p\nfunc F() { x := 08 }", "t.go:2:18: invalid digit '8' in octal literal"},
      {"package p\nfunc F() { f(y...08) }", "t.go:2:19: invalid digit '8' in octal literal"},
      {"package p\nfunc F() { a @ b }", "t.go:2:14: illegal character U+0040 '@'"},
      {"package p\nfunc F() { é := 1; ½ }", "t.go:2:21: illegal character U+00BD '½'"},
      {"package p\nfunc F() { s := \"\\q\" }", "t.go:2:19: unknown escape sequence"},
      {"package p\nfunc F() { x := \"a\0\" }"s, "t.go:2:19: illegal character NUL"},
      {"package p\nfunc F() { `\xff` }", "t.go:2:13: illegal UTF-8 encoding"},
      {"package p\nfunc F() { r := '}}' }", "t.go:2:17: illegal rune literal"},
      {"package p\nfunc F() {\n\t/* } ", "t.go:3:2: comment not terminated"},
      {"package p\ntype T struct {\n\tA int", "t.go:3:7: expected '}', found 'EOF'"},
      {"package p\nvar x = f(1,", "t.go:2:13: expected ')', found 'EOF'"},
      {"package p\nvar x = T{[1}", "t.go:2:13: expected ']', found '}'"},
      {"package p\nvar x = T{a: \"\\q\"}", "t.go:2:16: unknown escape sequence"},
      {"package p\nvar x = T{1, f(08)}", "t.go:2:17: invalid digit '8' in octal literal"},
      {"package p\nx := 1", "t.go:2:1: expected declaration, found x"},
      {"package p\nfunc F(a, b int, c) {}", "t.go:2:18: mixed named and unnamed parameters"},
      {"package p\nfunc F[T](x T) {}", "t.go:2:8: all type parameters must be named"},
      {"package p\nfunc F[* M]() {}", "t.go:2:8: all type parameters must be named"},
      {"package p\ntype T map[int", "t.go:2:15: expected ']', found newline"},
      {"package p\nimport \"\"", "t.go:2:8: invalid import path: \"\""},
      {"package p\nvar x", "t.go:2:5: missing variable type or initialization"},
      {"package p\nconst c int", "t.go:2:7: missing constant value"},
      {"package p\ntype T struct{ 1 }", "t.go:2:16: expected '}', found 1"},
      {"package p\n\"s", "t.go:2:1: string literal not terminated"},
      {"package p\nvar s = \"a\0\""s, "t.go:2:11: illegal character NUL"},
      {"\xEF\xBB\xBFpackage p\ntype T \xEF\xBB\xBFint", "t.go:2:8: illegal byte order mark"},
      {"package p\ntype T " + std::string(kMaxNesting + 5, '*') + "int",
       "t.go:2:" + std::to_string(8 + kMaxNesting) + ": exceeded max nesting depth"},
      {"package p\nvar x " +
           [] {
             // `var x ` fills six columns and a `map[` opens every eight, so the map at level
             // 100000 starts at 7 + 8 * 99999 = 799999. Its key comes four columns later, at
             // 800003, and would be level 100001.
             std::string nested;
             for (int i = 0; i < kMaxNesting; ++i) nested += "map[int]";
             return nested;
           }() +
           "int",
       // the key of the innermost map allowed is one level too deep
       "t.go:2:" + std::to_string(7 + 8 * (kMaxNesting - 1) + 4) + ": exceeded max nesting depth"},
  };
  for (const auto& c : cases) {
    auto result = parseFile("t.go", c.source);
    // Only the first 60 characters go into the output, because the nesting entries run to hundreds
    // of thousands.
    EXPECT_FALSE(result.ok()) << c.source.substr(0, 60);
    EXPECT_EQ(result.error().message(), c.error) << c.source.substr(0, 60);
  }
}

TEST(Parser, BodiesWithEveryKindOfStatement) {
  // Checks that the syntax is accepted, not how the body is represented. It includes forms that
  // are easy to misread: a slice of a composite literal, a type switch with a binding, a `switch`
  // with only an init statement, labels that end a block, and conversions to channel types.
  const std::string source = R"(package p

func F[T any, S ~[]T | []byte](s S, ch chan<- T, r <-chan T) (n int, err error) {
	const c = 1 << 3
	type local struct{ a, b int }
	var v = local{a: 1, b: 2}
	x, y := v.a, []int{1, 2, 3}[1:2:3]
	x += y[0]
	x++
	ch <- *new(T)
	go func() { <-r }()
	defer func(f func() int) { _ = f() }(func() int { return 0 })
	if z := x; z > 0 && !(z == 3) {
	} else if z < 0 {
	} else {
	}
	switch t := any(x).(type) {
	case int, string:
		_ = t
	default:
	}
	switch x := 1; {
	case x > 0:
		fallthrough
	default:
	}
	select {
	case v := <-r:
		_ = v
	case ch <- *new(T):
	default:
	}
L:
	for i := 0; i < 3; i++ {
		for k, v := range map[string]int{"a": 1} {
			_, _ = k, v
			continue L
		}
		for range y {
			break L
		}
		goto M
	M:
	}
	for x < 10 {
		x = x*2 + (x-1)/3%4&^5
	}
	_ = [...]string{0: "a", 2: "c"}
	_ = struct{ f func(...int) }{}
	_ = map[[2]int]chan int(nil)
	_ = (<-chan int)(nil)
	_ = G[int, string]{}
	return len(s), nil
}
)";
  auto result = parseFile("t.go", source);
  // An assertion, since the lines below read through the result and need a parsed file.
  ASSERT_TRUE(result.ok()) << result.error().message();
  const auto& decl = std::get<FuncDecl>(result->decls.at(0));
  EXPECT_TRUE(decl.hasBody);
  EXPECT_EQ(decl.typeParams.size(), 2u);
}

// Faults in function bodies and expressions, with the messages Go's parser gives for them.
TEST(Parser, BodyAndExpressionErrors) {
  struct Case {
    std::string source;
    // The position is where parsing could not go on, not where the construct began. In `func F() {
    // return + }` the `+` is at column 19, but the error is at 21, the brace found in place of an
    // operand. A missing comma before a line end is placed at the newline itself.
    std::string error;
  };
  const Case cases[] = {
      {"package p\nfunc F() { return + }", "t.go:2:21: expected operand, found '}'"},
      {"package p\nfunc F() { x := }", "t.go:2:17: expected operand, found '}'"},
      {"package p\nfunc F() { if x { }", "t.go:2:20: expected '}', found 'EOF'"},
      {"package p\nfunc F() { if { } }", "t.go:2:15: missing condition in if statement"},
      {"package p\nfunc F() { if x := 1; { } }", "t.go:2:21: missing condition in if statement"},
      {"package p\nfunc F() { if x := 1\n{ } }",
       "t.go:2:21: unexpected newline, expecting { after if clause"},
      {"package p\nfunc F() { if var x = 1; x { } }",
       "t.go:2:19: var declaration not allowed in 'IF' initializer"},
      {"package p\nfunc F() { if x = 1 { } }",
       "t.go:2:15: expected boolean expression, found assignment (missing parentheses around "
       "composite literal?)"},
      {"package p\nfunc F() { for x = 1 { } }",
       "t.go:2:16: expected boolean or range expression, found assignment (missing parentheses "
       "around composite literal?)"},
      {"package p\nfunc F() { switch x = 1 { } }",
       "t.go:2:19: expected switch expression, found assignment (missing parentheses around "
       "composite literal?)"},
      {"package p\nfunc F() { switch x = y.(type) { } }", "t.go:2:21: expected ':=', found '='"},
      {"package p\nfunc F() { for a, b, c := range x { } }",
       "t.go:2:22: expected at most 2 expressions"},
      {"package p\nfunc F() { a.b := 1 }", "t.go:2:12: expected identifier on left side of :="},
      {"package p\nfunc F() { a, b }", "t.go:2:12: expected 1 expression"},
      {"package p\nfunc F() { a.b: x() }", "t.go:2:15: illegal label declaration"},
      {"package p\nfunc F() { go f }", "t.go:2:16: function must be invoked in go statement"},
      {"package p\nfunc F() { defer (f()) }",
       "t.go:2:23: function must be invoked in defer statement"},
      {"package p\nfunc F() { f(a b) }", "t.go:2:16: missing ',' in argument list"},
      {"package p\nfunc F() { f(a\n) }", "t.go:2:15: missing ',' before newline in argument list"},
      {"package p\nfunc F() { f(a,\nb\n) }",
       "t.go:3:2: missing ',' before newline in argument list"},
      {"package p\nvar x = T{a\n}", "t.go:2:12: missing ',' before newline in composite literal"},
      {"package p\nvar x = T{a b}", "t.go:2:13: missing ',' in composite literal"},
      {"package p\nvar x = a[]", "t.go:2:11: expected operand, found ']'"},
      {"package p\nvar x = a[1::]", "t.go:2:12: 2nd index required in 3-index slice"},
      {"package p\nvar x = a[1:2:]", "t.go:2:14: 3rd index required in 3-index slice"},
      {"package p\nvar x = a.", "t.go:2:11: expected selector or type assertion, found 'EOF'"},
      {"package p\nvar x = a.1", "t.go:2:10: expected ';', found .1"},
      {"package p\nvar x = []int + 1", "t.go:2:9: expected expression"},
      {"package p\nvar x = ([]int){1}", "t.go:2:10: cannot parenthesize type in composite literal"},
      {"package p\nvar x = [...]int", "t.go:2:9: expected expression"},
      {"package p\nvar x = f([...]int)", "t.go:2:12: expected array length, found '...'"},
      {"package p\nvar x = struct{}", "t.go:2:9: expected expression"},
      {"package p\nfunc F() { x = a = b }", "t.go:2:18: expected '==', found '='"},
      {"package p\nfunc F() { return a = b }", "t.go:2:21: expected '==', found '='"},
      {"package p\nfunc F() { else {} }", "t.go:2:12: expected statement, found 'else'"},
      {"package p\nfunc F() { if x {} else for {} }",
       "t.go:2:25: expected if statement or block, found 'for'"},
      {"package p\nfunc F() { for i := 0; i < 10 {} }", "t.go:2:31: expected ';', found '{'"},
      {"package p\nfunc F() { select { case a, b <- c: } }", "t.go:2:26: expected 1 expression"},
      {"package p\nfunc F() { select { case a, b, c := <-d: } }",
       "t.go:2:26: expected 1 or 2 expressions"},
      {"package p\nfunc F() { select { case a, b: } }", "t.go:2:26: expected 1 expression"},
      {"package p\nfunc F() { switch { case 1: default: x := } }",
       "t.go:2:43: expected operand, found '}'"},
      {"package p\nfunc F()\n{\n}", "t.go:3:1: unexpected semicolon or newline before {"},
      {"package p\nfunc F() { var x = }", "t.go:2:20: expected operand, found '}'"},
      {"package p\nfunc F() { import \"x\" }", "t.go:2:12: expected statement, found 'import'"},
      {"package p\nvar x = func() { return + }", "t.go:2:27: expected operand, found '}'"},
      {"package p\nvar x = 1 +", "t.go:2:12: expected operand, found 'EOF'"},
      {"package p\nvar x, y = 1,", "t.go:2:14: expected operand, found 'EOF'"},
      {"package p\nvar x [1 +]int", "t.go:2:11: expected operand, found ']'"},
      {"package p\nvar x [1,]int", "t.go:2:9: unexpected comma; expecting ]"},
      {"package p\ntype T struct{ a [N+]int }", "t.go:2:21: expected operand, found ']'"},
      {"package p\nfunc F() { for { break 1 } }", "t.go:2:24: expected ';', found 1"},
      {"package p\nfunc F() { a[1:2:3:4] }", "t.go:2:19: expected ']', found ':'"},
      {"package p\nvar x = (]", "t.go:2:10: expected operand, found ']'"},
      {"package p\nvar x = T{ ( }", "t.go:2:14: expected operand, found '}'"},
      {"package p\nvar x = T{{1, 2}, {3, 4}",
       "t.go:2:25: missing ',' before newline in composite literal"},
      {"package p\nfunc F() { for x := range y; {} }", "t.go:2:28: expected '{', found ';'"},
      {"package p\nfunc F() { x++ ++ }", "t.go:2:16: expected ';', found '++'"},
  };
  for (const auto& c : cases) {
    auto result = parseFile("t.go", c.source);
    // An assertion, so that `error()` is not read from a source that parsed. It also ends the loop
    // at the first such entry.
    ASSERT_FALSE(result.ok()) << c.source;
    EXPECT_EQ(result.error().message(), c.error) << c.source;
  }
}

// Builds the long nested sources. `times` must not be negative: the cast to `std::size_t` would
// turn it into a huge size to reserve.
std::string repeat(std::string_view text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Nesting as deep as Go's parser takes, far deeper than the caller's stack holds frames for, and
// the limits where Go gives up: on nesting while parsing, on scopes while resolving names.
TEST(Parser, NestingAsDeepAsGoAccepts) {
  struct Case {
    // Names the entry in a failure, as the sources are far too long to print.
    std::string name;
    std::string source;
    std::string error;  // empty when the file parses
  };
  // The columns can be worked out from the source. In the long operator chain, `1` is at column 9
  // and the nth `+` at 8 + 2n, so 200008 is the 100000th operator. In the blocks entries, the nth
  // inner brace is at 10 + n, so 1009 is the 999th. With 100010 blocks both limits are passed, and
  // the nesting error is the one reported.
  const Case cases[] = {
      {"pointers", "package p\ntype T " + std::string(kMaxNesting - 1, '*') + "int", ""},
      {"parentheses",
       "package p\nvar x = " + std::string(49990, '(') + "1" + std::string(49990, ')'), ""},
      {"composite literals", "package p\nvar x = " + repeat("T{", 34000) + repeat("}", 34000), ""},
      {"calls", "package p\nvar x = " + repeat("f(", 40000) + repeat(")", 40000), ""},
      {"index chain", "package p\nvar x = a" + repeat("[0]", kMaxNesting - 10), ""},
      {"operator chain", "package p\nvar x = 1" + repeat("+1", kMaxNesting - 10), ""},
      {"too long an operator chain", "package p\nvar x = 1" + repeat("+1", kMaxNesting),
       "t.go:2:200008: exceeded max nesting depth"},
      {"blocks", "package p\nfunc F() {" + repeat("{", 99990) + repeat("}", 99990) + "}",
       "t.go:2:1009: exceeded max scope depth during object resolution"},
      {"too many blocks", "package p\nfunc F() {" + repeat("{", 100010) + repeat("}", 100010) + "}",
       "t.go:2:100011: exceeded max nesting depth"},
      {"if statements",
       "package p\nfunc F() {" + repeat("if x {", 49000) + repeat("}", 49000) + "}",
       "t.go:2:3005: exceeded max scope depth during object resolution"},
      {"function literals",
       "package p\nvar x = " + repeat("func(){_ = ", 20000) + "1" + repeat("}", 20000),
       "t.go:2:10998: exceeded max scope depth during object resolution"},
      {"structs", "package p\ntype T " + repeat("struct{a ", 50000) + "int" + repeat("}", 50000),
       "t.go:2:8999: exceeded max scope depth during object resolution"},
      // Go counts no level for these; its stack grows as far as they go.
      {"composite literal values",
       "package p\nvar x = T{" + repeat("{", 100000) + repeat("}", 100000) + "}", ""},
      // Each array length is first read as a type, which fails at "{}" inside the next one.
      {"array lengths that are no types",
       "package p\ntype T " +
           [] {
             // Each round wraps the previous type in an array length, starting with `struct{ a
             // [int{}]int }`. Reading each length twice, once as a type and again as an
             // expression, would double the work per level and reach 2^40 readings of the
             // innermost one, so this entry also guards against running time that grows that way.
             std::string type = "int";
             for (int i = 0; i < 40; ++i) type = "struct{ a [" + type + "{}]int }";
             return type;
           }(),
       ""},
  };
  for (const auto& c : cases) {
    auto result = parseFile("t.go", c.source);
    // Success maps to an empty string, so one comparison covers both entries that parse and
    // entries that must fail.
    EXPECT_EQ(result.ok() ? "" : result.error().message(), c.error) << c.name;
  }
}

TEST(Parser, EveryTruncationOfAValidFileEndsCleanly) {
  const std::string source = R"(package p

// T is generic.
type T[K comparable, V any] struct {
	m map[K]V `json:"m"`
	f func(a, b int) (string, error)
}

func (t *T[K, V]) Get(k K) (V, bool) { v, ok := t.m[k]; return v, ok }

var s = "}\u00e9" + `raw` /* c */
)";
  ASSERT_TRUE(parseFile("t.go", source).ok());
  // Starts with the empty source and stops one short of the full length, which the line above has
  // already checked.
  for (std::size_t size = 0; size < source.size(); ++size) {
    auto result = parseFile("t.go", source.substr(0, size));
    // Either outcome is allowed, since some prefixes are valid files, such as the one that holds
    // only the package clause.
    if (!result.ok()) {
      // `rfind` with position 0 can match only at the start, so this tests that the message begins
      // with the file name.
      EXPECT_EQ(result.error().message().rfind("t.go:", 0), 0u) << size;
    }
  }
}

TEST(Parser, ByteOrderMarkIsSkipped) {
  // A hex escape takes in all hex digits that follow it, so the text after `\xBF` must not start
  // with one; `p` is fine.
  File file = parse("\xEF\xBB\xBFpackage p\nvar x int\n");
  EXPECT_EQ(file.packageName.name, "p");
  // The mark is skipped but still counted: its three bytes and the eight of `package ` put `p` at
  // column 12.
  EXPECT_EQ(file.packageName.pos.column, 12u);
}

}  // namespace
}  // namespace gosource
