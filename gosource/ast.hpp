// The syntax tree of a Go source file, as far as documentation needs it.
//
// A `File` holds the package clause, the imports and every top-level declaration with its
// comment groups, and type expressions in full. Function bodies and the initialiser expressions
// of constants and variables are parsed for their syntax but kept only as far as documentation
// needs them: bodies are marked present, initialisers kept as source text, one per expression.
//
// Ownership: a `File` owns its source text and file name; every `std::string_view` and
// `Position::file` in the tree views them, and every `const CommentGroup*` points into
// `File::comments`. Moving a `File` keeps all of them valid; copying is not allowed.
//
// Comment attachment follows Go's own tools: a declaration's or spec's `doc` is the comment group
// that ends on the line immediately before it; a field's `comment` (its line comment) is the group
// that follows it on the same line.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gosource/token.hpp"

namespace gosource {

struct Comment {
  Position pos;
  std::string_view text;  // with its markers, as written
};

// Comments with no blank line and no token between them.
struct CommentGroup {
  std::vector<Comment> list;
};

struct Ident {
  std::string_view name;
  Position pos;
};

struct Type;

// A struct field, a function parameter or result, a type parameter or an interface element.
// `names` is empty for embedded fields, unnamed parameters and embedded interface elements; an
// interface method has its name in `names` and a `TypeKind::Func` type.
struct Field {
  const CommentGroup* doc = nullptr;
  std::vector<Ident> names;
  std::unique_ptr<Type> type;
  std::string_view tag;  // struct field tag literal as written, quotes included; empty when none
  const CommentGroup* comment = nullptr;
};

enum class TypeKind : std::uint8_t {
  Name,       // `name`, or `qualifier.name` when qualifier is not empty
  Pointer,    // *elem
  Slice,      // []elem
  Array,      // [length]elem, length as source text ("..." for [...]elem)
  Map,        // map[key]elem
  Chan,       // chan elem, chan<- elem, <-chan elem (see `dir`)
  Func,       // func(params) results
  Struct,     // struct{fields}
  Interface,  // interface{fields}: methods, embedded types and unions
  Instance,   // elem[args...], a generic type instantiated
  Union,      // args[0] | args[1] | ...
  Tilde,      // ~elem
  Ellipsis,   // ...elem, the type of a variadic parameter
  Paren,      // (elem)
};

enum class ChanDir : std::uint8_t { Both, Send, Recv };

// A type expression. Which members are used depends on `kind`, as listed above; the others stay
// empty. Types nest as deep as the parser accepts, far deeper than recursive destruction could
// go, so a type takes its subtree apart with a list of its own.
struct Type {
  Type() = default;
  Type(Type&&) = default;
  Type& operator=(Type&&) = default;
  ~Type();

  TypeKind kind = TypeKind::Name;
  ChanDir dir = ChanDir::Both;
  Position pos;
  std::string_view qualifier;
  std::string_view name;
  std::string_view length;
  std::unique_ptr<Type> key;
  std::unique_ptr<Type> elem;
  std::vector<Type> args;
  std::vector<Field> fields;   // struct fields, interface elements, func parameters
  std::vector<Field> results;  // func results
};

struct ImportSpec {
  const CommentGroup* doc = nullptr;
  Ident name;             // empty name when the import has none; "." and "_" kept as written
  std::string_view path;  // the string literal as written, quotes included
  const CommentGroup* comment = nullptr;
};

struct ValueSpec {
  const CommentGroup* doc = nullptr;
  std::vector<Ident> names;
  std::unique_ptr<Type> type;            // null when the declaration gives no type
  std::vector<std::string_view> values;  // initialiser expressions as source text
  const CommentGroup* comment = nullptr;
};

struct TypeSpec {
  const CommentGroup* doc = nullptr;
  Ident name;
  std::vector<Field> typeParams;
  bool alias = false;  // type name = type
  Type type;
  const CommentGroup* comment = nullptr;
};

enum class DeclKind : std::uint8_t { Import, Const, Var, Type };

// An import, const, var or type declaration; only the entry list of its kind is used.
struct GenDecl {
  DeclKind kind = DeclKind::Const;
  Position pos;
  const CommentGroup* doc = nullptr;
  bool grouped = false;  // written with parentheses
  std::vector<ImportSpec> imports;
  std::vector<ValueSpec> values;
  std::vector<TypeSpec> types;
};

struct FuncDecl {
  Position pos;
  const CommentGroup* doc = nullptr;
  bool method = false;          // declared with a receiver list
  std::vector<Field> receiver;  // one field in a valid method; Go's type checker rejects others
  Ident name;
  std::vector<Field> typeParams;
  Type type;  // TypeKind::Func: the parameters and results
  bool hasBody = false;
};

using Decl = std::variant<GenDecl, FuncDecl>;

struct File {
  std::string_view filename() const { return source ? std::string_view(source->name) : ""; }

  const CommentGroup* doc = nullptr;  // the package documentation
  Ident packageName;
  std::vector<Decl> decls;  // in source order, imports first
  // Every comment group of the file, in source order.
  std::deque<CommentGroup> comments;

  struct Source {
    std::string name;
    std::string text;
  };
  std::unique_ptr<const Source> source;  // what every view of the tree points into
};

// The files of one package, sorted by file name.
struct Package {
  std::string name;
  std::vector<File> files;
};

}  // namespace gosource
