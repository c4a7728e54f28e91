// The documentation view of a parsed package, organised as Go's documentation tools show it.
//
// `newDocPackage` collects the package documentation (the doc comments of all files, joined in
// file-name order with a blank line between), the constant and variable groups, the functions,
// and the types with the constants, variables and functions associated with them (a function
// belongs to a type when it returns that type, a pointer to it or a slice of it, and no other
// type of the package; a value group when at least three quarters of its specs have that type)
// and their methods. Methods promoted from embedded unexported struct types are listed under
// the outer type with `level` counting the embedding depth. A type in a group without its own
// comment takes the group's comment.
//
// Lists are sorted as Go sorts them: functions, types and methods by name; value groups by
// their single name, declaration order breaking ties.
//
// In `DocMode::Exported`, as Go's default, only exported names are shown; `DocMode::All` keeps
// unexported declarations too.
//
// Ownership: the view points into the `Package` it was built from, which must outlive it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gosource/ast.hpp"

namespace gosource {

enum class DocMode { Exported, All };

// A constant or variable declaration: every name of the group shares its documentation.
struct DocValue {
  std::string doc;
  std::vector<std::string_view> names;
  const GenDecl* decl = nullptr;
};

struct DocFunc {
  std::string doc;
  std::string_view name;
  const FuncDecl* decl = nullptr;
  std::string recv;  // methods: the receiver type as shown, e.g. "*T" or "T[K]"; empty otherwise
  std::string orig;  // methods: the receiver type as declared, before promotion
  int level = 0;     // 0 for declared methods; the embedding depth for promoted ones
};

struct DocType {
  std::string doc;
  std::string_view name;
  const GenDecl* decl = nullptr;  // the declaration the type came from (possibly a group)
  const TypeSpec* spec = nullptr;
  std::vector<DocValue> consts;
  std::vector<DocValue> vars;
  std::vector<DocFunc> funcs;
  std::vector<DocFunc> methods;
};

struct DocPackage {
  std::string doc;
  std::string name;
  std::string importPath;
  std::vector<std::string_view> filenames;
  std::vector<DocValue> consts;
  std::vector<DocValue> vars;
  std::vector<DocType> types;
  std::vector<DocFunc> funcs;
};

DocPackage newDocPackage(const Package& package, std::string importPath,
                         DocMode mode = DocMode::Exported);

// The text of a comment group as Go renders it: markers and directive lines removed, leading
// and trailing blank lines removed, runs of blank lines collapsed to one, trailing blanks and
// carriage returns dropped, ending with a newline unless empty. Empty for `nullptr`.
std::string commentText(const CommentGroup* group);

}  // namespace gosource
