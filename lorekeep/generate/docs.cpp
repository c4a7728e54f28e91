/*
 * Turns parsed Go packages into a map from symbol path to documentation text, for whole packages
 * or single symbols. For each requested path a flat view of the package is built, in which
 * constants, variables and functions grouped under a type also stand at package level. A path
 * without a symbol takes every entry of that view, and one with a symbol looks up just that entry.
 * Both ways build keys and texts with the same helpers, and both add the value names of
 * enumeration types under a suffixed key.
 */
#include "lorekeep/generate/docs.hpp"

#include <algorithm>
#include <span>

#include "lorekeep/generate/constants.hpp"

namespace lorekeep::generate {
namespace {

using gosource::DocFunc;
using gosource::DocPackage;
using gosource::DocType;
using gosource::DocValue;
using gosource::Field;
using gosource::Type;
using gosource::TypeKind;

// With "main" and the names T, F the key is "main.T.F".
std::string symbolPath(std::string_view importPath, const std::vector<std::string_view>& names) {
  std::string key(importPath);
  for (std::string_view name : names) {
    key += '.';
    key += name;
  }
  return key;
}

// The type a chain of pointer types points to.
const Type* unpack(const Type* type) {
  while (type && type->kind == TypeKind::Pointer) type = type->elem.get();
  return type;
}

// The field list of a record type written inline, following pointers; null for other types.
const std::vector<Field>* inlineFields(const Type* type) {
  // A type referred to by name gives null even if it is a record elsewhere, so recursion over
  // fields goes only as deep as the source nests its record types.
  type = unpack(type);
  return type && type->kind == TypeKind::Struct ? &type->fields : nullptr;
}

// "func(a, b)": every parameter name in order; unnamed parameters add nothing.
std::string funcParams(const gosource::FuncDecl& decl) {
  std::string line = "func(";
  bool first = true;
  // One field can declare several names or none, so the comma depends on `first` and not on the
  // field's position: `(a, b int, c string)` gives "func(a, b, c)".
  for (const Field& param : decl.type.fields) {
    for (const gosource::Ident& name : param.names) {
      if (!first) line += ", ";
      line += name.name;
      first = false;
    }
  }
  return line + ")";
}

// The signature line is there even when the comment is empty, so a function's entry is never
// empty. REQUIRES: `func.decl` is set.
std::string funcDocs(const DocFunc& func) { return func.doc + "\n" + funcParams(*func.decl); }

void valueDocs(DocMap& out, std::string_view importPath, const std::vector<DocValue>& values) {
  for (const DocValue& value : values) {
    for (std::string_view name : value.names) out[symbolPath(importPath, {name})] = value.doc;
  }
}

// `names` is the path from the type down to the current field, shared by all levels: each name is
// pushed before its entry and inner fields are written, and popped after. For `type T struct { A
// struct { B int } }` the keys end in T.A and T.A.B.
void takeFieldDocs(DocMap& out, std::string_view importPath, std::vector<std::string_view>& names,
                   const std::vector<Field>& fields) {
  for (const Field& field : fields) {
    for (const gosource::Ident& name : field.names) {
      names.push_back(name.name);
      out[symbolPath(importPath, names)] = gosource::commentText(field.doc);
      if (const auto* inner = inlineFields(field.type.get())) {
        takeFieldDocs(out, importPath, names, *inner);
      }
      names.pop_back();
    }
  }
}

const std::vector<Field>* typeFields(const DocType& type) {
  return type.spec ? inlineFields(&type.spec->type) : nullptr;
}

void typeDocs(DocMap& out, std::string_view importPath, const DocType& type) {
  out[symbolPath(importPath, {type.name})] = type.doc;
  if (const auto* fields = typeFields(type)) {
    std::vector<std::string_view> names{type.name};
    takeFieldDocs(out, importPath, names, *fields);
  }
  for (const DocFunc& method : type.methods) {
    out[symbolPath(importPath, {type.name, method.name})] = funcDocs(method);
  }
}

// The comment text of the field that `names` reaches through inline record types.
std::optional<std::string> findFieldDocs(const std::vector<Field>& fields,
                                         std::span<const std::string_view> names) {
  // REQUIRES: `names` is not empty. The first field that matches decides; when names remain but
  // its type has no inline fields, the search ends without a result.
  for (const Field& field : fields) {
    for (const gosource::Ident& name : field.names) {
      if (name.name != names.front()) continue;
      if (names.size() == 1) return gosource::commentText(field.doc);
      const auto* inner = inlineFields(field.type.get());
      if (!inner) return std::nullopt;
      return findFieldDocs(*inner, names.subspan(1));
    }
  }
  return std::nullopt;
}

template <class List>
const auto* findByName(const List& list, std::string_view name) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& item) {
    // Value declarations carry a list of names, the other items a single one; the choice is made
    // at compile time. The pointer returned points into `list`.
    if constexpr (requires { item.names; }) {
      return std::find(item.names.begin(), item.names.end(), name) != item.names.end();
    } else {
      return item.name == name;
    }
  });
  return it == list.end() ? nullptr : &*it;
}

template <class Item>
void lift(std::vector<Item>& to, const std::vector<Item>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// What the entries of `pkg`, found at `importPath`, are keyed by.
std::string keyPath(const gosource::Package& pkg, const std::string& importPath) {
  return pkg.name == "main" ? "main" : importPath;
}

}  // namespace

gosource::DocPackage docView(const gosource::Package& pkg, const std::string& importPath) {
  DocPackage view = gosource::newDocPackage(pkg, importPath, gosource::DocMode::All);
  for (const DocType& type : view.types) {
    // The package-level lookups and valueDocs read only the view's own lists, so without these
    // copies a constant or function grouped under a type would have no entry.
    lift(view.consts, type.consts);
    lift(view.vars, type.vars);
    lift(view.funcs, type.funcs);
  }
  return view;
}

DocMap packageDocs(const DocPackage& view) {
  DocMap out;
  out[view.importPath] = view.doc;
  valueDocs(out, view.importPath, view.consts);
  valueDocs(out, view.importPath, view.vars);
  for (const DocType& type : view.types) typeDocs(out, view.importPath, type);
  for (const DocFunc& func : view.funcs) {
    out[symbolPath(view.importPath, {func.name})] = funcDocs(func);
  }
  return out;
}

std::optional<std::string> symbolDocs(const DocPackage& view, std::string_view path) {
  std::string symbol = splitGopath(path).second;
  // These are views into `symbol`, which therefore has to be a local that outlives them. "T.A.B"
  // becomes T, A, B.
  std::vector<std::string_view> names;
  for (std::string_view rest = symbol;;) {
    size_t dot = rest.find('.');
    names.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (names.size() == 1) {
    if (const DocValue* value = findByName(view.consts, names[0])) return value->doc;
    if (const DocValue* value = findByName(view.vars, names[0])) return value->doc;
    if (const DocFunc* func = findByName(view.funcs, names[0])) return funcDocs(*func);
  }
  for (const DocType& type : view.types) {
    if (type.name != names[0]) continue;
    if (names.size() == 1) return type.doc;
    if (const auto* fields = typeFields(type)) {
      if (auto doc = findFieldDocs(*fields, std::span(names).subspan(1))) return doc;
    }
    // A method path has exactly two names, so a longer one could only have been a nested field.
    if (names.size() > 2) return std::nullopt;
    if (const DocFunc* method = findByName(type.methods, names[1])) return funcDocs(*method);
  }
  return std::nullopt;
}

void merge(DocMap& into, DocMap from) {
  // Both maps are sorted, and one package's keys mostly sit together in `into`: inserting each
  // node right after the previous one takes a comparison or two instead of a search.
  auto hint = into.end();
  while (!from.empty()) {
    auto node = from.extract(from.begin());
    auto at = into.insert(hint, std::move(node));
    // A node still held means that the key exists already: the insertion left it untouched and
    // `at` is the existing entry, whose text is replaced. On equal keys `from` wins.
    if (node) at->second = std::move(node.mapped());
    hint = std::next(at);
  }
}

errors::Result<DocMap> takeDocs(const ParsedPackages& parsed,
                                const std::vector<std::string>& paths) {
  DocMap out;
  for (const std::string& path : paths) {
    auto [importPath, symbol] = splitGopath(path);
    auto found = parsed.find(importPath);
    // A path whose package was not parsed is passed over, whereas a symbol missing from a parsed
    // package fails the whole call.
    if (found == parsed.end()) continue;
    for (const gosource::Package& pkg : found->second) {
      const std::string keyed = keyPath(pkg, importPath);
      DocPackage view = docView(pkg, keyed);
      if (path == importPath) {
        merge(out, packageDocs(view));
        for (auto& [type, names] : enumerations(pkg)) {
          out[symbolPath(keyed, {type}) + std::string(kEnumeratorsSuffix)] = std::move(names);
        }
        continue;
      }
      auto value = symbolDocs(view, path);
      if (!value) return errors::New("symbol not found: " + path);
      // In a main package the import path gives way to "main": the symbol T.F is keyed "main.T.F",
      // matching the keys of a whole-package request.
      const std::string key = keyed == importPath ? path : symbolPath(keyed, {symbol});
      out[key] = std::move(*value);
      // A type's path brings the names of its values along.
      if (symbol.find('.') == std::string::npos) {
        auto types = enumerations(pkg);
        if (auto names = types.find(symbol); names != types.end()) {
          out[key + std::string(kEnumeratorsSuffix)] = std::move(names->second);
        }
      }
    }
  }
  return out;
}

}  // namespace lorekeep::generate
