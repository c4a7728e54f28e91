/*
 * Finds the function a user named in its package's parsed Go sources and returns the Go expression
 * that refers to it, along with the package's documentation. inspectFunction parses the package,
 * sends a plain name to resolvePackageLevel and a Type.Method name to resolveMethod, and puts the
 * declaration cut out by declarationText in front of the function's help. The outcome is
 * threefold: an error says why the name cannot be run, an empty optional says the sources gave no
 * answer, and a value holds the result. Lookups that fail may add a near name from closestName to
 * their message.
 */
#include <algorithm>
#include <cctype>
#include <utility>

#include "gosource/doc.hpp"
#include "lorekeep/generate/packages.hpp"
#include "tool/internal/function.hpp"

namespace quarn::tools::detail {

namespace {

using gosource::DocFunc;
using gosource::DocPackage;
using gosource::DocType;

bool isExported(std::string_view name) {
  // The cast is needed because isupper is undefined for negative values, which bytes beyond ASCII
  // have where char is signed.
  return !name.empty() && std::isupper(static_cast<unsigned char>(name.front()));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The edit distance of `a` and `b`, or `limit + 1` once it is certain to exceed `limit`: names
// are short, but a function text is the user's and may be long.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
  // The distance is at least the difference in length, so a very long word is turned away before
  // the row is allocated. The larger size comes first in the subtraction because the sizes are
  // unsigned and would wrap.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  // One row of the usual table is kept: after round i, row[j] is the distance between the first i
  // characters of a and the first j of b. For "Lem" and "Len" the row goes from 0 1 2 3 through 1
  // 0 1 2 and 2 1 0 1 to 3 2 1 1, so the distance is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t best = row[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten, as the next column needs it as its
      // diagonal.
      std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    // The smallest value of a row never drops in later rows, so the final distance is over the
    // limit as well.
    if (best > limit) return limit + 1;
  }
  return row[b.size()];
}

std::string suggestion(std::string_view word, const std::vector<std::string_view>& candidates) {
  auto close = closestName(word, candidates);
  return close ? "; did you mean " + *close + "?" : "";
}

std::vector<std::string_view> exportedFuncNames(const std::vector<DocFunc>& funcs) {
  std::vector<std::string_view> names;
  for (const auto& f : funcs) {
    // An unexported name is not offered, since choosing it would only lead to the next refusal.
    if (isExported(f.name)) names.push_back(f.name);
  }
  return names;
}

const gosource::File* fileOf(const gosource::Package& pkg, const gosource::Position& pos) {
  for (const auto& f : pkg.files) {
    // A file without source is passed over because the caller reads the declaration from its text.
    // The result points into pkg and is valid only as long as pkg is.
    if (f.source && f.filename() == pos.file) return &f;
  }
  return nullptr;
}

// The declaration line that begins the function's help, before its documentation.
void addDeclaration(lorekeep::generate::DocMap& docs, const std::string& key,
                    const gosource::Package& pkg, const DocFunc& fn) {
  const gosource::File* file = fileOf(pkg, fn.decl->pos);
  if (file == nullptr) return;
  std::string declaration = declarationText(file->source->text, fn.decl->pos.offset);
  if (declaration.empty()) return;
  // Indexing creates an empty entry where the documentation has none, so the declaration is shown
  // either way.
  std::string& entry = docs[key];
  // An entry without documentation starts with the line break before its parameter line.
  entry.insert(0, declaration + (entry.starts_with('\n') ? "\n" : "\n\n"));
}

errors::Error notExported(std::string_view qualified) {
  return errors::New(std::string(qualified) + " is not exported");
}

errors::Error generic(std::string_view qualified) {
  return errors::New(std::string(qualified) +
                     " is generic: a function needs its type arguments before it can run");
}

errors::Error notAFunction(std::string_view qualified, std::string_view what) {
  return errors::New(std::string(qualified) + " is a " + std::string(what) + ", not a function");
}

bool declares(const std::vector<gosource::DocValue>& values, std::string_view name) {
  return std::any_of(values.begin(), values.end(), [&](const gosource::DocValue& v) {
    return std::find(v.names.begin(), v.names.end(), name) != v.names.end();
  });
}

// What a lookup found. fn points into the DocPackage that was searched, which must outlive this
// value.
struct Resolved {
  std::string expression;
  const DocFunc* fn = nullptr;  // null for a variable of function type
};

errors::Result<Resolved> resolvePackageLevel(const DocPackage& view, const std::string& pkg,
                                             std::string_view name) {
  std::string qualified = pkg + "." + std::string(name);
  std::string expression = std::string(packageAlias) + "." + std::string(name);
  for (const auto& f : view.funcs) {
    if (f.name != name) continue;
    // Checked only after the name matched, so an unexported function is reported as such and not
    // as absent.
    if (!isExported(name)) return notExported(qualified);
    if (!f.decl->typeParams.empty()) return generic(qualified);
    return Resolved{expression, &f};
  }
  for (const auto& t : view.types) {
    // Types, constants and variables are searched after the functions, so that a name that exists
    // but cannot be called gets a message saying what it is.
    if (t.name == name) return notAFunction(qualified, "type");
  }
  if (declares(view.consts, name)) return notAFunction(qualified, "constant");
  if (declares(view.vars, name)) {
    if (!isExported(name)) return notExported(qualified);
    return Resolved{expression, nullptr};  // the compiler tells whether it holds a function
  }
  return errors::New(pkg + " has no function " + std::string(name) +
                     suggestion(name, exportedFuncNames(view.funcs)));
}

errors::Result<Resolved> resolveMethod(const DocPackage& view, const std::string& pkg,
                                       std::string_view typeName, std::string_view method) {
  std::string qualifiedType = pkg + "." + std::string(typeName);
  auto t = std::find_if(view.types.begin(), view.types.end(),
                        [&](const DocType& d) { return d.name == typeName; });
  if (t == view.types.end()) {
    std::vector<std::string_view> names;
    for (const auto& d : view.types) {
      if (isExported(d.name)) names.push_back(d.name);
    }
    return errors::New(pkg + " has no type " + std::string(typeName) + suggestion(typeName, names));
  }
  // The type is judged before its methods are searched: List.Len is refused because List is
  // generic, whether or not Len exists.
  if (!isExported(typeName)) return notExported(qualifiedType);
  if (t->spec != nullptr && !t->spec->typeParams.empty()) return generic(qualifiedType);
  for (const auto& m : t->methods) {
    if (m.name != method) continue;
    std::string qualified = qualifiedType + "." + std::string(method);
    if (!isExported(method)) return notExported(qualified);
    // For a type Buffer, Len with a pointer receiver becomes new(target.Buffer).Len, while Cap
    // with a value receiver becomes target.Buffer.Cap, a method expression that takes the Buffer
    // as its first parameter.
    std::string typeExpression = std::string(packageAlias) + "." + std::string(typeName);
    // A method value of a fresh zero value: a method expression of the pointer type would make
    // the receiver a parameter the user must give.
    std::string expression = m.recv.starts_with('*')
                                 ? "new(" + typeExpression + ")." + std::string(method)
                                 : typeExpression + "." + std::string(method);
    return Resolved{std::move(expression), &m};
  }
  return errors::New(qualifiedType + " has no method " + std::string(method) +
                     suggestion(method, exportedFuncNames(t->methods)));
}

}  // namespace

// Tries three ways in order: a match but for case, the nearest name within two edits, and a name
// the word is the beginning of, if there is just one. Returns nothing when all three fail.
std::optional<std::string> closestName(std::string_view word,
                                       const std::vector<std::string_view>& candidates) {
  // Case comes first because each changed letter counts as an edit: "toupperspecial" is three away
  // from "ToUpperSpecial" and would miss the limit.
  for (auto c : candidates) {
    if (sameIgnoringCase(c, word)) return std::string(c);
  }
  constexpr std::size_t limit = 2;
  std::optional<std::string_view> best;
  // Starting one above the limit admits distances up to 2, and the strict comparison below leaves
  // a tie to the earlier candidate.
  std::size_t bestDistance = limit + 1;
  for (auto c : candidates) {
    std::size_t d = editDistance(word, c, limit);
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  if (best) return std::string(*best);
  std::optional<std::string_view> extended;
  for (auto c : candidates) {
    // An empty word begins every name, so it says nothing here.
    if (word.empty() || !c.starts_with(word)) continue;
    // A second match makes the beginning ambiguous, and no name is better than a guess.
    if (extended) return std::nullopt;
    extended = c;
  }
  if (extended) return std::string(*extended);
  return std::nullopt;
}

// Copies a declaration from offset up to its body, a comment or the end of its line, whichever
// comes first outside brackets. In "func F() interface{ M() } { return nil }" the first brace
// follows interface and is kept, the second opens the body and ends the scan, and trimming leaves
// "func F() interface{ M() }".
std::string declarationText(std::string_view source, std::size_t offset) {
  // A signature is short; the bound keeps a malformed source from being copied whole.
  constexpr std::size_t maxLength = 64 * 1024;
  // substr throws when it starts past the end, so a larger offset is clamped and gives an empty
  // text.
  std::string_view rest = source.substr(std::min(offset, source.size()));
  rest = rest.substr(0, maxLength);
  // Open brackets; braces count only after struct and interface, whose bodies are types.
  std::vector<char> open;
  std::size_t end = 0;
  bool typeBody = false;
  while (end < rest.size()) {
    char c = rest[end];
    // Within brackets none of these end the signature, which is how a parameter list over several
    // lines is copied whole.
    if (open.empty() &&
        (c == '\n' || (c == '{' && !typeBody) || rest.substr(end).starts_with("//") ||
         rest.substr(end).starts_with("/*"))) {
      break;
    }
    if (c == '"' || c == '`' || c == '\'') {
      // A literal (a struct tag): skipped whole, escapes included.
      std::size_t close = end + 1;
      // Skipping keeps a brace in a tag such as "tag{" off the stack. A backslash escapes nothing
      // between back quotes, and an unclosed literal of the other two kinds ends with its line.
      while (close < rest.size() && rest[close] != c) {
        if (c != '`' && rest[close] == '\\') ++close;
        if (c != '`' && close < rest.size() && rest[close] == '\n') break;
        ++close;
      }
      end = std::min(close + 1, rest.size());
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t wordEnd = end;
      while (wordEnd < rest.size() &&
             (std::isalnum(static_cast<unsigned char>(rest[wordEnd])) || rest[wordEnd] == '_')) {
        ++wordEnd;
      }
      std::string_view word = rest.substr(end, wordEnd - end);
      // The word is compared as a whole, so a name like mystruct does not make the next brace a
      // type's.
      typeBody = word == "struct" || word == "interface";
      end = wordEnd;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      // The stack holds the closers still expected. A closer that does not match the top is
      // ignored, and an unclosed bracket lets the scan run to the end of the text or the bound.
      open.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
    } else if (!open.empty() && c == open.back()) {
      open.pop_back();
    }
    // Blanks leave the flag set, so "struct {" works like "struct{"; any other character clears
    // it.
    if (!std::isspace(static_cast<unsigned char>(c))) typeBody = false;
    ++end;
  }
  std::string_view text = rest.substr(0, end);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

errors::Result<std::optional<FunctionSource>> inspectFunction(gosource::LocatedPackage located,
                                                              const FunctionName& name) {
  std::string_view member = name.member;
  // Copied before located is moved from, as the path is needed for the lookup, the view and the
  // documentation key.
  std::string importPath = located.importPath;
  std::vector<gosource::LocatedPackage> one;
  one.push_back(std::move(located));
  // Generated files declare names too (String methods of enumerations, often).
  auto parsed = lorekeep::generate::parsePackages(std::move(one), /*keepGenerated=*/true);
  if (!parsed.ok()) return std::optional<FunctionSource>();
  auto packages = parsed->find(importPath);
  if (packages == parsed->end() || packages->second.empty()) return std::optional<FunctionSource>();
  // The package the go command builds: the one not named for its external tests.
  const gosource::Package* pkg = &packages->second.front();
  // The first package stays the choice if all the names end in _test, so pkg is never null.
  for (const auto& p : packages->second) {
    if (!p.name.ends_with("_test")) pkg = &p;
  }
  DocPackage view = lorekeep::generate::docView(*pkg, importPath);

  auto dot = member.find('.');
  // The dots decide: ToUpper is looked up in the package, Buffer.Len as a method of a type, and
  // Buffer.Len.X is refused without a search.
  auto resolved = dot == std::string_view::npos ? resolvePackageLevel(view, name.pkg, member)
                  : member.find('.', dot + 1) == std::string_view::npos
                      ? resolveMethod(view, name.pkg, member.substr(0, dot), member.substr(dot + 1))
                      : errors::Result<Resolved>(
                            errors::New(name.pkg + " has no function " + std::string(member)));
  if (!resolved.ok()) return resolved.error();

  FunctionSource source{std::move(resolved->expression), lorekeep::generate::packageDocs(view)};
  // A variable has no function declaration to show, so its documentation is left as packageDocs
  // made it.
  if (resolved->fn != nullptr) {
    addDeclaration(source.docs, importPath + "." + std::string(member), *pkg, *resolved->fn);
  }
  return std::optional<FunctionSource>(std::move(source));
}

}  // namespace quarn::tools::detail
