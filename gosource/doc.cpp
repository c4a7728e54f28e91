// The documentation view: reads a package's declarations into value groups, types and
// functions, associates values and constructors with types, computes promoted methods and
// sorts everything as Go's documentation tools do.
#include "gosource/doc.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

#include "unicode/unicode.hpp"

namespace gosource {
namespace {

// Whether `name` starts with an upper-case letter.
bool isExported(std::string_view name) {
  return unicode::category(unicode::decode(name).codePoint) == unicode::Category::Lu;
}

bool isPredeclaredType(std::string_view name) {
  static constexpr std::array<std::string_view, 23> names = {
      "any",     "bool",  "byte",   "comparable", "complex64", "complex128", "error", "float32",
      "float64", "int",   "int8",   "int16",      "int32",     "int64",      "rune",  "string",
      "uint",    "uint8", "uint16", "uint32",     "uint64",    "uintptr",    ""};
  return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

// The name of the type that `type` refers to through pointers, parentheses and type arguments,
// and whether it is qualified by a package (declared elsewhere).
struct BaseName {
  std::string_view name;
  bool imported = false;
};
BaseName baseTypeName(const Type* type) {
  while (type) {
    switch (type->kind) {
      case TypeKind::Name:
        return {type->name, !type->qualifier.empty()};
      case TypeKind::Pointer:
      case TypeKind::Paren:
      case TypeKind::Instance:
        type = type->elem.get();
        break;
      default:
        return {};
    }
  }
  return {};
}

// A receiver's type below its pointers; the base of an instance is a name.
std::string receiverBase(const Type* type) {
  if (!type) return "BADRECV";
  switch (type->kind) {
    case TypeKind::Name:
      return type->qualifier.empty() ? std::string(type->name) : "BADRECV";
    case TypeKind::Instance: {
      std::string out = receiverBase(type->elem.get()) + "[";
      for (std::size_t i = 0; i < type->args.size(); ++i) {
        const Type& arg = type->args[i];
        if (i > 0) out += ", ";
        out += arg.kind == TypeKind::Name && arg.qualifier.empty() ? std::string(arg.name)
                                                                   : "BADPARAM";
      }
      return out + "]";
    }
    default:
      return "BADRECV";
  }
}

// The receiver as Go's documentation shows it: "T", "*T", "T[K, V]". Pointers are counted, not
// recursed into: a receiver may be nested as deep as the parser allows.
std::string receiverString(const Type* type) {
  std::string stars;
  while (type && type->kind == TypeKind::Pointer) {
    stars += '*';
    type = type->elem.get();
  }
  return stars + receiverBase(type);
}

struct NamedType;

struct ValueEntry {
  DocValue value;
  DeclKind kind;
  std::string_view sortingName;  // the single name of a one-spec declaration, else empty
  int order;
};

struct FuncEntry {
  DocFunc func;
  bool conflict = false;  // two promoted methods of one name at the same depth
};

using FuncSet = std::map<std::string_view, FuncEntry>;

struct NamedType {
  std::string_view name;
  const GenDecl* decl = nullptr;
  const TypeSpec* spec = nullptr;
  std::string doc;
  bool isStruct = false;
  bool isEmbedded = false;
  std::map<NamedType*, bool> embedded;  // embedded type, embedded through a pointer
  std::vector<ValueEntry> values;
  FuncSet funcs;
  FuncSet methods;
};

class Reader {
 public:
  explicit Reader(DocMode mode) : mode_(mode) {}

  DocPackage read(const Package& package, std::string importPath);

 private:
  bool visible(std::string_view name) const { return mode_ == DocMode::All || isExported(name); }
  NamedType* lookupType(std::string_view name);
  void readFile(const File& file);
  void readValue(const GenDecl& decl);
  void readType(const GenDecl& decl, const TypeSpec& spec);
  void readFunc(const FuncDecl& decl);
  void recordEmbedded(NamedType* parent, const Type& fieldType);
  void collectEmbeddedMethods(FuncSet& methods, NamedType* root, std::string_view receiver);
  void cleanupTypes();

  DocMode mode_;
  std::string doc_;
  std::map<std::string_view, std::unique_ptr<NamedType>> types_;
  std::vector<ValueEntry> values_;
  FuncSet funcs_;
  bool hasDotImport_ = false;
  int order_ = 0;
};

// Keeps a documented function over an undocumented one of the same name (another
// implementation of the same function, in another file).
void setFunc(FuncSet& set, const FuncDecl& decl) {
  auto& entry = set[decl.name.name];
  if (entry.func.decl && !entry.func.doc.empty()) return;
  entry = FuncEntry{};
  entry.func.doc = commentText(decl.doc);
  entry.func.name = decl.name.name;
  entry.func.decl = &decl;
  if (decl.method) {
    entry.func.recv =
        receiverString(decl.receiver.size() == 1 ? decl.receiver[0].type.get() : nullptr);
    entry.func.orig = entry.func.recv;
  }
}

// A promoted method replaces one found deeper; two at the same depth cancel each other.
void addPromoted(FuncSet& set, DocFunc func) {
  auto it = set.find(func.name);
  if (it == set.end() || func.level < it->second.func.level) {
    set[func.name] = FuncEntry{std::move(func), false};
  } else if (func.level == it->second.func.level) {
    it->second.conflict = true;
  }
}

NamedType* Reader::lookupType(std::string_view name) {
  if (name.empty() || name == "_") return nullptr;
  auto& type = types_[name];
  if (!type) {
    type = std::make_unique<NamedType>();
    type->name = name;
  }
  return type.get();
}

void Reader::readValue(const GenDecl& decl) {
  // Only the names that the mode shows; specs without any are left out. A constant that
  // repeats the type of a left-out spec keeps that type explicitly, so that leaving out
  // `_ T = iota` does not lose T for the rest of the group.
  struct Kept {
    const ValueSpec* spec;
    const Type* type;
    std::string_view firstName;  // the first name shown
  };
  std::vector<Kept> specs;
  std::vector<std::string_view> names;
  const Type* leftOutType = nullptr;
  for (const ValueSpec& spec : decl.values) {
    const Type* type = spec.type.get();
    if (!type && spec.values.empty() && decl.kind == DeclKind::Const && leftOutType &&
        leftOutType->kind == TypeKind::Name) {
      type = leftOutType;
    }
    std::size_t before = names.size();
    for (const Ident& name : spec.names) {
      if (visible(name.name)) names.push_back(name.name);
    }
    if (names.size() == before) {
      leftOutType = type;
      continue;
    }
    leftOutType = nullptr;
    specs.push_back(Kept{&spec, type, names[before]});
  }
  if (specs.empty()) return;

  // The group belongs to a type when at least three quarters of its specs have that type and
  // no spec names another (a constant without type or value repeats the previous type).
  std::string_view dominant;
  int frequency = 0;
  std::string_view previous;
  for (const Kept& kept : specs) {
    std::string_view name;
    if (kept.type) {
      BaseName base = baseTypeName(kept.type);
      if (!base.imported) name = base.name;
    } else if (decl.kind == DeclKind::Const && kept.spec->values.empty()) {
      name = previous;
    }
    if (!name.empty()) {
      if (!dominant.empty() && dominant != name) {
        dominant = {};
        break;
      }
      dominant = name;
      ++frequency;
    }
    previous = name;
  }
  std::vector<ValueEntry>* list = &values_;
  if (!dominant.empty() && visible(dominant) &&
      frequency >= static_cast<int>(static_cast<double>(specs.size()) * 0.75)) {
    if (NamedType* type = lookupType(dominant)) list = &type->values;
  }
  ValueEntry entry{
      DocValue{commentText(decl.doc), std::move(names), &decl}, decl.kind, {}, order_++};
  if (specs.size() == 1) entry.sortingName = specs[0].firstName;
  list->push_back(std::move(entry));
}

void Reader::recordEmbedded(NamedType* parent, const Type& fieldType) {
  BaseName base = baseTypeName(&fieldType);
  if (base.imported) return;
  if (NamedType* type = lookupType(base.name)) {
    type->isEmbedded = true;
    parent->embedded[type] = fieldType.kind == TypeKind::Pointer;
  }
}

void Reader::readType(const GenDecl& decl, const TypeSpec& spec) {
  NamedType* type = lookupType(spec.name.name);
  if (!type) return;
  type->decl = &decl;
  type->spec = &spec;
  type->doc = commentText(spec.doc ? spec.doc : decl.doc);
  type->isStruct = spec.type.kind == TypeKind::Struct;
  if (spec.type.kind == TypeKind::Struct || spec.type.kind == TypeKind::Interface) {
    for (const Field& field : spec.type.fields) {
      if (field.names.empty()) recordEmbedded(type, *field.type);
    }
  }
}

void Reader::readFunc(const FuncDecl& decl) {
  if (decl.method) {
    if (decl.receiver.empty()) return;  // nothing to attach it to
    BaseName base = baseTypeName(decl.receiver[0].type.get());
    if (base.imported) return;
    if (NamedType* type = lookupType(base.name)) setFunc(type->methods, decl);
    return;
  }
  // A constructor: the only type of the package among its results (slices and arrays of a type
  // count as that type), predeclared types and type parameters aside.
  NamedType* result = nullptr;
  int resultTypes = 0;
  for (const Field& field : decl.type.results) {
    const Type* type = field.type.get();
    if (type->kind == TypeKind::Slice || type->kind == TypeKind::Array) type = type->elem.get();
    BaseName base = baseTypeName(type);
    if (base.imported || !visible(base.name)) continue;
    // A predeclared name counts once anything has referred to it as a type of the package
    // (declared, embedded or typing a value group), as Go's documentation tools count it.
    if (isPredeclaredType(base.name) && !types_.contains(base.name)) continue;
    bool isTypeParameter =
        std::any_of(decl.typeParams.begin(), decl.typeParams.end(), [&](const Field& param) {
          return std::any_of(param.names.begin(), param.names.end(),
                             [&](const Ident& name) { return name.name == base.name; });
        });
    if (isTypeParameter) continue;
    if (NamedType* type = lookupType(base.name)) {
      result = type;
      if (++resultTypes > 1) break;
    }
  }
  setFunc(resultTypes == 1 ? result->funcs : funcs_, decl);
}

void Reader::readFile(const File& file) {
  if (file.doc) {
    std::string text = commentText(file.doc);
    doc_ = doc_.empty() ? std::move(text) : doc_ + "\n" + text;
  }
  for (const Decl& decl : file.decls) {
    const auto* gen = std::get_if<GenDecl>(&decl);
    if (!gen) continue;
    switch (gen->kind) {
      case DeclKind::Import:
        for (const ImportSpec& spec : gen->imports) {
          if (spec.name.name == ".") hasDotImport_ = true;
        }
        break;
      case DeclKind::Const:
      case DeclKind::Var:
        readValue(*gen);
        break;
      case DeclKind::Type:
        for (const TypeSpec& spec : gen->types) {
          if (visible(spec.name.name)) readType(*gen, spec);
        }
        break;
    }
  }
}

// Adds to `methods` the methods of the types embedded in `root`, renamed for the receiver
// `receiver`; once a type is embedded through a pointer, so are all types below it. Every path of
// embeddings without a cycle is followed, with a stack of its own: chains of embedded types may
// be as long as a file is.
void Reader::collectEmbeddedMethods(FuncSet& methods, NamedType* root, std::string_view receiver) {
  struct Frame {
    NamedType* type;
    bool byPointer;  // reached through a pointer somewhere on the path
    int level;       // of the types embedded in `type`
    std::map<NamedType*, bool>::const_iterator next;
  };
  std::set<NamedType*> onPath{root};
  std::vector<Frame> path{{root, false, 1, root->embedded.begin()}};
  while (!path.empty()) {
    Frame& frame = path.back();
    if (frame.next == frame.type->embedded.end()) {
      onPath.erase(frame.type);
      path.pop_back();
      continue;
    }
    auto [embedded, byPointer] = *frame.next++;
    const bool pointer = frame.byPointer || byPointer;
    const int level = frame.level;
    for (const auto& [name, entry] : embedded->methods) {
      if (entry.func.level != 0) continue;
      DocFunc promoted = entry.func;
      // A method with several receivers is invalid Go; it is passed on as it is.
      if (entry.func.decl->receiver.size() == 1) {
        bool declaredOnPointer = entry.func.decl->receiver[0].type->kind == TypeKind::Pointer;
        promoted.recv.clear();
        if (!pointer && declaredOnPointer) promoted.recv.push_back('*');
        promoted.recv.append(receiver);
        promoted.level = level;
      }
      addPromoted(methods, std::move(promoted));
    }
    if (onPath.insert(embedded).second) {
      path.push_back(Frame{embedded, pointer, level + 1, embedded->embedded.begin()});
    }
  }
}

// Types that were only referred to, never declared, are dropped; what was associated with a
// predeclared type, or with an embedded type whose declaration is missing, moves to the
// package level.
void Reader::cleanupTypes() {
  for (auto it = types_.begin(); it != types_.end();) {
    NamedType& type = *it->second;
    bool isVisible = visible(type.name);
    bool predeclared = isPredeclaredType(type.name);
    if (!type.decl && (predeclared || (isVisible && (type.isEmbedded || hasDotImport_)))) {
      for (auto& value : type.values) values_.push_back(std::move(value));
      for (auto& [name, entry] : type.funcs) funcs_[name] = std::move(entry);
      if (!predeclared) {
        for (auto& [name, entry] : type.methods) funcs_.try_emplace(name, std::move(entry));
      }
    }
    it = !type.decl || !isVisible ? types_.erase(it) : std::next(it);
  }
}

void sortValues(std::vector<ValueEntry>& entries, DeclKind kind, std::vector<DocValue>& out) {
  std::vector<ValueEntry*> list;
  for (auto& entry : entries) {
    if (entry.kind == kind) list.push_back(&entry);
  }
  std::sort(list.begin(), list.end(), [](const ValueEntry* a, const ValueEntry* b) {
    if (a->sortingName != b->sortingName) return a->sortingName < b->sortingName;
    return a->order < b->order;
  });
  for (ValueEntry* entry : list) out.push_back(std::move(entry->value));
}

// Functions sorted by name; for methods, promoted ones only from unexported embedded types.
std::vector<DocFunc> sortedFuncs(FuncSet& set, bool methods) {
  std::vector<DocFunc> out;
  for (auto& [name, entry] : set) {
    if (entry.conflict || !entry.func.decl) continue;
    std::string_view orig = entry.func.orig;
    if (!orig.empty() && orig[0] == '*') orig.remove_prefix(1);
    if (methods && entry.func.level > 0 && isExported(orig)) continue;
    out.push_back(std::move(entry.func));
  }
  return out;
}

DocPackage Reader::read(const Package& package, std::string importPath) {
  std::vector<const File*> files;
  for (const File& file : package.files) files.push_back(&file);
  std::sort(files.begin(), files.end(),
            [](const File* a, const File* b) { return a->filename() < b->filename(); });
  for (const File* file : files) readFile(*file);
  // Functions come last, once every file's types are known.
  for (const File* file : files) {
    for (const Decl& decl : file->decls) {
      const auto* func = std::get_if<FuncDecl>(&decl);
      if (func && visible(func->name.name)) readFunc(*func);
    }
  }

  for (auto& [name, type] : types_) {
    if (!type->isStruct) continue;
    collectEmbeddedMethods(type->methods, type.get(), type->name);
  }
  cleanupTypes();

  DocPackage doc;
  doc.doc = std::move(doc_);
  doc.name = package.name;
  doc.importPath = std::move(importPath);
  for (const File* file : files) doc.filenames.push_back(file->filename());
  sortValues(values_, DeclKind::Const, doc.consts);
  sortValues(values_, DeclKind::Var, doc.vars);
  for (auto& [name, type] : types_) {
    DocType& out = doc.types.emplace_back();
    out.doc = std::move(type->doc);
    out.name = type->name;
    out.decl = type->decl;
    out.spec = type->spec;
    sortValues(type->values, DeclKind::Const, out.consts);
    sortValues(type->values, DeclKind::Var, out.vars);
    out.funcs = sortedFuncs(type->funcs, false);
    out.methods = sortedFuncs(type->methods, true);
  }
  doc.funcs = sortedFuncs(funcs_, false);
  return doc;
}

}  // namespace

DocPackage newDocPackage(const Package& package, std::string importPath, DocMode mode) {
  return Reader(mode).read(package, std::move(importPath));
}

}  // namespace gosource
