/*
 * Parses C++ sources with libclang and collects doc comments and parameter names under run-time
 * names. For each source, read() parses it, refuses a unit with errors, notes the files it used
 * and walks its declarations. The walk hands records and functions to methods that filter them,
 * build a key and pass an entry to add(), which settles duplicates. Entries and inputs accumulate
 * over all sources, while the unit pointer and the scope cache are valid for one read. result()
 * comes last because it moves the entries out.
 */
#include "cppdocs/extract.hpp"

#include <clang-c/Index.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "cppdocs/comment.hpp"
#include "reflect/names.hpp"

namespace cppdocs {

namespace {

// Takes over the CXString: the characters are copied before disposal, and a null string becomes an
// empty one.
std::string text(CXString s) {
  const char* chars = clang_getCString(s);
  std::string out = chars ? chars : "";
  clang_disposeString(s);
  return out;
}

std::string spelling(CXCursor c) { return text(clang_getCursorSpelling(c)); }

std::vector<CXCursor> children(CXCursor c) {
  std::vector<CXCursor> out;
  clang_visitChildren(
      c,
      [](CXCursor child, CXCursor, CXClientData data) {
        // The visitor is a C callback and cannot capture, so the vector travels through the client
        // data pointer.
        static_cast<std::vector<CXCursor>*>(data)->push_back(child);
        return CXChildVisit_Continue;
      },
      &out);
  return out;
}

bool isRecord(CXCursorKind kind) {
  return kind == CXCursor_StructDecl || kind == CXCursor_ClassDecl;
}

// True for specialisations, functions by the first test and records by their type. Unspecialised
// templates have cursor kinds of their own, which walk() ignores.
bool isTemplated(CXCursor c) {
  if (clang_Cursor_getNumTemplateArguments(c) > 0) return true;
  return isRecord(clang_getCursorKind(c)) &&
         clang_Type_getNumTemplateArguments(clang_getCursorType(c)) > 0;
}

// "ns1::ns2::F" for a declaration in namespaces and records only; nothing for one in a
// template, a function or an unnamed record, whose run-time names no documentation can know.
std::optional<std::string> qualifiedName(CXCursor c) {
  std::vector<std::string> parts{spelling(c)};
  // Following semantic parents gives a method defined outside its class the same name as its
  // declaration inside: "void A::f() {}" becomes "A::f" either way.
  for (CXCursor p = clang_getCursorSemanticParent(c);
       !clang_Cursor_isNull(p) && clang_getCursorKind(p) != CXCursor_TranslationUnit;
       p = clang_getCursorSemanticParent(p)) {
    CXCursorKind kind = clang_getCursorKind(p);
    // Linkage specifications (which libclang shows as unexposed) add nothing to names.
    if (kind == CXCursor_LinkageSpec || kind == CXCursor_UnexposedDecl) continue;
    if (kind == CXCursor_Namespace) {
      // An unnamed namespace is left out, so f in one inside ns becomes "ns::f".
      if (!clang_Cursor_isAnonymous(p)) parts.push_back(spelling(p));
      continue;
    }
    if (!isRecord(kind) || clang_Cursor_isAnonymous(p) || isTemplated(p)) return std::nullopt;
    parts.push_back(spelling(p));
  }
  std::string name;
  // The parts were gathered from the inside out, as F, ns2, ns1, and are joined backwards.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!name.empty()) name += "::";
    name += *it;
  }
  return name;
}

// "a1" passes and "1a" does not. The empty string fails too, which is how parameterLine() notices
// an unnamed parameter.
bool isAsciiIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// "func(a, b)"; "func()" unless every parameter has a name.
std::string parameterLine(CXCursor function) {
  std::string names;
  int count = clang_Cursor_getNumArguments(function);
  for (int i = 0; i < count; ++i) {
    std::string name = spelling(clang_Cursor_getArgument(function, static_cast<unsigned>(i)));
    if (!isAsciiIdentifier(name)) return "func()";
    if (i > 0) names += ", ";
    names += name;
  }
  return "func(" + names + ")";
}

// "operator+" and "operator new" are operators, but "operator_name" is an ordinary identifier and
// stays.
bool isOperator(std::string_view name) {
  return name.starts_with("operator") && !isAsciiIdentifier(name);
}

struct Entry {
  std::string value;
  bool named = true;  // a function whose parameters all have names
};

struct IndexDeleter {
  void operator()(void* index) const { clang_disposeIndex(index); }
};
struct UnitDeleter {
  void operator()(CXTranslationUnitImpl* unit) const { clang_disposeTranslationUnit(unit); }
};
using Unit = std::unique_ptr<CXTranslationUnitImpl, UnitDeleter>;

class Extractor {
 public:
  explicit Extractor(const ExtractOptions& options) : index_(clang_createIndex(0, 0)) {
    for (const std::string& path : options.scope) {
      // Must be the same canonical form that fileInScope() gives a file's path, or the comparison
      // there would miss.
      scope_.push_back(std::filesystem::weakly_canonical(path).string());
    }
    // -fparse-all-comments makes plain "//" comments count as documentation. The caller's
    // arguments follow, so a -std among them overrides this one.
    args_ = {"-x", "c++", "-std=c++20", "-fparse-all-comments"};
    args_.insert(args_.end(), options.compilerArgs.begin(), options.compilerArgs.end());
  }

  errors::Error read(const std::string& source) {
    // Borrows the strings of args_, which must stay unchanged during the parse.
    std::vector<const char*> argv;
    for (const std::string& a : args_) argv.push_back(a.c_str());
    CXTranslationUnit raw = nullptr;
    CXErrorCode code = clang_parseTranslationUnit2(index_.get(), source.c_str(), argv.data(),
                                                   static_cast<int>(argv.size()), nullptr, 0,
                                                   CXTranslationUnit_SkipFunctionBodies, &raw);
    Unit unit(raw);
    if (code != CXError_Success || !unit) return errors::New("cannot parse " + source);
    // libclang reports success even for a source with compile errors and leaves them in the
    // diagnostics.
    if (auto err = firstError(unit.get())) return err;
    unit_ = unit.get();
    // File handles belong to one unit, so answers cached for the previous one must not carry over.
    inScope_.clear();
    recordInputs();
    walk(clang_getTranslationUnitCursor(unit_));
    unit_ = nullptr;
    return {};
  }

  Extraction result() && {
    Extraction out;
    // Map keys are const, so just the value can be moved.
    for (auto& [key, entry] : entries_) out.entries.emplace(key, std::move(entry.value));
    out.inputs.assign(inputs_.begin(), inputs_.end());
    return out;
  }

 private:
  static errors::Error firstError(CXTranslationUnit unit) {
    unsigned count = clang_getNumDiagnostics(unit);
    for (unsigned i = 0; i < count; ++i) {
      CXDiagnostic d = clang_getDiagnostic(unit, i);
      // Fatal errors rank above CXDiagnostic_Error and are caught as well; warnings pass.
      bool error = clang_getDiagnosticSeverity(d) >= CXDiagnostic_Error;
      std::string message =
          error ? text(clang_formatDiagnostic(
                      d, CXDiagnostic_DisplaySourceLocation | CXDiagnostic_DisplayColumn))
                : "";
      // Each diagnostic fetched is ours to dispose of, so the message is copied out first.
      clang_disposeDiagnostic(d);
      if (error) return errors::New(message);
    }
    return {};
  }

  // No scope filter applies: system headers are inputs too. The set drops files that several
  // sources share.
  void recordInputs() {
    clang_getInclusions(
        unit_,
        [](CXFile file, CXSourceLocation*, unsigned, CXClientData data) {
          static_cast<std::set<std::string>*>(data)->insert(text(clang_getFileName(file)));
        },
        &inputs_);
  }

  // Declarations are visited in source order from an explicit stack, so however deep a
  // source nests, the walk costs memory and never the call stack.
  void walk(CXCursor unitCursor) {
    std::vector<CXCursor> stack;
    pushChildren(stack, unitCursor);
    while (!stack.empty()) {
      CXCursor c = stack.back();
      stack.pop_back();
      switch (clang_getCursorKind(c)) {
        case CXCursor_Namespace:
        case CXCursor_LinkageSpec:
        case CXCursor_UnexposedDecl:
          // Skips whole namespaces opened in headers outside the scope. Each reopening of a
          // namespace is a cursor of its own, so those in scope files are still entered.
          if (inScope(c)) pushChildren(stack, c);
          break;
        case CXCursor_StructDecl:
        case CXCursor_ClassDecl:
          record(stack, c);
          break;
        case CXCursor_FunctionDecl:
        case CXCursor_CXXMethod:
          function(c);
          break;
        default:
          break;
      }
    }
  }

  static void pushChildren(std::vector<CXCursor>& stack, CXCursor c) {
    auto list = children(c);
    // Pushed in reverse so that the first child is popped first.
    stack.insert(stack.end(), list.rbegin(), list.rend());
  }

  void record(std::vector<CXCursor>& stack, CXCursor c) {
    // A forward declaration must not get through: add() keeps the first entry of a key, so its
    // text would shut out that of the definition.
    if (!clang_isCursorDefinition(c) || clang_Cursor_isAnonymous(c) || isTemplated(c) ||
        !declaredHere(c)) {
      return;
    }
    auto name = qualifiedName(c);
    if (!name) return;
    std::string key = reflect::runtimeName(*name);
    add(key, {comment(c)});
    auto members = children(c);
    for (CXCursor member : members) {
      // An unnamed bit-field has an empty spelling, which declaredHere() refuses.
      if (clang_getCursorKind(member) == CXCursor_FieldDecl && declaredHere(member)) {
        add(key + "." + spelling(member), {comment(member)});
      }
    }
    // Methods and nested records after the record's own entries, in source order.
    stack.insert(stack.end(), members.rbegin(), members.rend());
  }

  void function(CXCursor c) {
    std::string name = spelling(c);
    if (isOperator(name) || isTemplated(c) || !declaredHere(c)) return;
    auto qualified = qualifiedName(c);
    if (!qualified) return;
    std::string key;
    // A non-static method's key is formed with its class as a second name; a static one is treated
    // like a free function.
    if (clang_getCursorKind(c) == CXCursor_CXXMethod && !clang_CXXMethod_isStatic(c)) {
      auto cls = qualifiedName(clang_getCursorSemanticParent(c));
      if (!cls) return;
      key = reflect::runtimeName(*qualified, *cls);
    } else {
      key = reflect::runtimeName(*qualified);
    }
    std::string parameters = parameterLine(c);
    // "func()" stands both for no parameters and for unnamed ones, and just the second leaves the
    // entry open to replacement. Without a comment the value is "\nfunc(a, b)".
    add(key, {comment(c) + "\n" + parameters, parameters != "func()" || !hasParameters(c)});
  }

  static bool hasParameters(CXCursor function) {
    return clang_Cursor_getNumArguments(function) > 0;
  }

  // The first entry of a key stays, unless a later declaration names the parameters that the
  // first left unnamed (a header's declaration, a source's definition).
  void add(const std::string& key, Entry entry) {
    // Overloads meet here as well, since keys carry no parameter types: of f(int a) and f(long b),
    // the first one read stays.
    auto [it, inserted] = entries_.try_emplace(key, entry);
    if (!inserted && entry.named && !it->second.named) it->second = std::move(entry);
  }

  // The view points into the unit's own buffer and must not outlive the unit.
  std::string_view contents(CXFile file) const {
    std::size_t size = 0;
    const char* data = clang_getFileContents(unit_, file, &size);
    return data ? std::string_view(data, size) : std::string_view();
  }

  // In a file of the scope and named in the source itself, not made up by a macro expansion
  // (whose declarations all sit at the macro's name).
  bool declaredHere(CXCursor c) {
    if (!inScope(c)) return false;
    CXFile file = nullptr;
    unsigned offset = 0;
    clang_getFileLocation(clang_getCursorLocation(c), &file, nullptr, nullptr, &offset);
    std::string_view source = contents(file);
    std::string name = spelling(c);
    // For a name produced by a macro, the text at the offset is the macro's name, so the
    // comparison fails. The offset test comes first because substr throws beyond the end.
    return !name.empty() && offset <= source.size() && source.substr(offset).starts_with(name);
  }

  bool inScope(CXCursor c) {
    CXFile file = nullptr;
    clang_getFileLocation(clang_getCursorLocation(c), &file, nullptr, nullptr, nullptr);
    // Some locations, such as those of built-in declarations, have no file.
    if (file == nullptr) return false;
    auto [it, inserted] = inScope_.try_emplace(file, false);
    if (inserted) it->second = fileInScope(file);
    return it->second;
  }

  bool fileInScope(CXFile file) const {
    std::string path = text(clang_File_tryGetRealPathName(file));
    if (path.empty()) path = text(clang_getFileName(file));
    path = std::filesystem::weakly_canonical(path).string();
    for (const std::string& entry : scope_) {
      // The slash keeps siblings out: "/src/app" covers "/src/app/a.hpp" but not
      // "/src/application/a.hpp". Equality is tested first, so the index is within the path.
      if (path == entry || (path.starts_with(entry) && path[entry.size()] == '/')) return true;
    }
    return false;
  }

  // The documentation of a declaration: its doc comment when that stands on lines of its own
  // and ends on the line above a declaration.
  std::string comment(CXCursor c) const {
    std::string raw = text(clang_Cursor_getRawCommentText(c));
    if (raw.empty() || !isDocComment(raw)) return "";
    CXSourceRange range = clang_Cursor_getCommentRange(c);
    CXFile file = nullptr;
    unsigned start = 0, end = 0;
    clang_getFileLocation(clang_getRangeStart(range), &file, nullptr, nullptr, &start);
    clang_getFileLocation(clang_getRangeEnd(range), nullptr, nullptr, nullptr, &end);
    std::string_view source = contents(file);
    if (start > end || end > source.size()) return "";
    // Finds where the comment's line begins. In "int a;\n// x" the comment starts at 7, the search
    // from 6 finds the line end at 6, and the line starts at 7.
    std::size_t lineStart = source.rfind('\n', start == 0 ? 0 : start - 1);
    lineStart = lineStart == std::string_view::npos || start == 0 ? 0 : lineStart + 1;
    if (source.substr(lineStart, start - lineStart).find_first_not_of(" \t") !=
        std::string_view::npos) {
      return "";  // code before the comment on its line: it belongs to that code
    }
    std::size_t lineEnd = source.find('\n', end);
    // With no further line, nothing can be declared below the comment.
    if (lineEnd == std::string_view::npos) return "";
    std::size_t next = source.find_first_not_of(" \t", lineEnd + 1);
    if (next == std::string_view::npos || source[next] == '\n' || source[next] == '\r') {
      return "";  // a blank line below the comment separates it from the declaration
    }
    return docText(raw);
  }

  // CXIndex is a void pointer, which the default deleter cannot handle.
  std::unique_ptr<void, IndexDeleter> index_;
  std::vector<std::string> scope_;
  std::vector<std::string> args_;
  // Not owned: read() holds the unit and sets this just for the walk.
  CXTranslationUnit unit_ = nullptr;
  std::unordered_map<CXFile, bool> inScope_;
  std::map<std::string, Entry> entries_;
  std::set<std::string> inputs_;
};

}  // namespace

errors::Result<Extraction> extract(const ExtractOptions& options) {
  Extractor extractor(options);
  // The order of sources matters, since earlier entries win in add(). The first failure drops
  // everything gathered so far.
  for (const std::string& source : options.sources) {
    if (auto err = extractor.read(source)) return err;
  }
  return std::move(extractor).result();
}

}  // namespace cppdocs
