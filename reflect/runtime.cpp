// Declaration and definition of run-time types: the checks, and the names and parts each kind
// takes before its layout (runtime_layout.cpp, runtime_map.cpp) gives it operations.
#include "reflect/runtime.hpp"

#include <complex>
#include <unordered_set>

#include "reflect/describe.hpp"
#include "reflect/internal/runtime.hpp"

namespace reflect {

namespace {

using detail::DeclaredType;

// Like the compile-time descriptions, declared types live until the process ends, not even
// destroyed at exit.
std::unordered_set<const Type*>& declaredTypes() {
  // Made on the first call, so a declaration that runs from another static initializer finds the
  // set ready.
  static auto* const types = new std::unordered_set<const Type*>();
  return *types;
}

// Reads `t->text`, so `t` must not be null and its text must not have been moved away yet.
errors::Error fault(const Type* t, std::string_view what) {
  return errors::New("type " + t->text + ": " + std::string(what));
}

// The type as a run-time type that may be defined now as `kind`; null with the fault otherwise.
DeclaredType* startDefinition(Type* t, Kind kind, errors::Error& err) {
  // The order matters: null is ruled out first, and membership in the declared set is what makes
  // the casts to DeclaredType valid. The kind is compared last, when the type is known to be open
  // for definition.
  if (t == nullptr) {
    err = errors::New("missing type");
  } else if (!isDeclared(t)) {
    err = fault(t, "not declared at run time");
  } else if (static_cast<DeclaredType*>(t)->defined) {
    err = fault(t, "already defined");
  } else if (t->kind != kind) {
    err = fault(t, "declared as " + std::string(kindName(t->kind)) + ", defined as " +
                       std::string(kindName(kind)));
  } else {
    return static_cast<DeclaredType*>(t);
  }
  return nullptr;
}

errors::Error needType(const Type* holder, const Type* part, std::string_view role) {
  // An empty error means success, so callers can write `if (auto e = ...)` and return the fault.
  // The role is worked into the message, as in "missing key type".
  if (part == nullptr) return fault(holder, "missing " + std::string(role) + " type");
  return {};
}

// A part held by value needs its layout now.
errors::Error needLayout(const Type* holder, const Type* part, std::string_view role) {
  if (auto err = needType(holder, part, role)) return err;
  // A declared type has no operations until its definition. A record that holds itself by value is
  // therefore refused here, while one that holds a defined pointer to itself passes.
  if (part->construct == nullptr || part->assign == nullptr) {
    return fault(holder, std::string(role) + " type " + part->text + " is not defined");
  }
  return {};
}

void applyTextForm(DeclaredType& t) {
  if (!t.textForm) return;
  // The lambda captures nothing, so it fits a plain function pointer, and it finds the text form
  // through the type it is passed. Without a text form the `toString` set by the layout stays.
  t.toString = [](const Type* t, const void* o) {
    return detail::declaredType(t).textForm(Value::ref(t, const_cast<void*>(o)));
  };
}

// Has to run after the layout, so that the text form replaces the layout's `toString`. Setting
// `defined` makes a second definition a fault; a definition that failed earlier leaves the type
// open for another attempt.
void finish(DeclaredType& t) {
  t.defined = true;
  applyTextForm(t);
}

template <class S, class U>
const Type* bySize(std::size_t size) {
  // S supplies the signedness and `size` the width: a signed S with 8 gives `long long`. A size
  // without a matching integer gives null, which the caller reports.
  switch (size) {
    case 1:
      return typeOf<std::conditional_t<std::is_signed_v<S>, signed char, unsigned char>>();
    case 2:
      return typeOf<std::conditional_t<std::is_signed_v<S>, short, unsigned short>>();
    case 4:
      return typeOf<std::conditional_t<std::is_signed_v<S>, int, unsigned>>();
    case 8:
      return typeOf<std::conditional_t<std::is_signed_v<S>, long long, unsigned long long>>();
    default:
      return nullptr;
  }
}

// The C++ scalar whose objects a run-time scalar of `kind` and `size` uses.
const Type* scalarStorage(Kind kind, std::size_t size) {
  switch (kind) {
    // Bool and String return before the size is looked at, so their objects have the size of the
    // C++ type.
    case Kind::Bool:
      return typeOf<bool>();
    case Kind::String:
      return typeOf<std::string>();
    // Int and Uint have no fixed width, so the requested size decides which C++ integer stores
    // them.
    case Kind::Int:
      return bySize<int, unsigned>(size);
    case Kind::Uint:
      return bySize<unsigned, unsigned>(size);
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
      // Relies on Int8 to Int64 being consecutive enumerators: Int8 gives 1 << 0 = 1 byte and
      // Int32 gives 1 << 2 = 4. Another size is refused.
      return size == std::size_t{1} << (static_cast<int>(kind) - static_cast<int>(Kind::Int8))
                 ? bySize<int, unsigned>(size)
                 : nullptr;
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
    case Kind::Uint64:
      // The same rule, counted from Uint8: Uint64 is three steps on, so 1 << 3 = 8 bytes.
      return size == std::size_t{1} << (static_cast<int>(kind) - static_cast<int>(Kind::Uint8))
                 ? bySize<unsigned, unsigned>(size)
                 : nullptr;
    case Kind::Uintptr:
      return size == 4 || size == 8 ? bySize<unsigned, unsigned>(size) : nullptr;
    case Kind::Float32:
      return size == 4 ? typeOf<float>() : nullptr;
    case Kind::Float64:
      return size == 8 ? typeOf<double>() : nullptr;
    case Kind::Complex64:
      return size == 8 ? typeOf<std::complex<float>>() : nullptr;
    case Kind::Complex128:
      return size == 16 ? typeOf<std::complex<double>>() : nullptr;
    case Kind::UnsafePointer:
      return size == sizeof(void*) ? typeOf<void*>() : nullptr;
    default:
      return nullptr;
  }
}

bool isScalarKind(Kind kind) {
  return kind == Kind::Bool || isSignedInteger(kind) || isUnsignedInteger(kind) || isFloat(kind) ||
         isComplex(kind) || kind == Kind::String || kind == Kind::UnsafePointer;
}

}  // namespace

// The result is a placeholder with a fixed address, so other types can refer to it before it is
// defined; this is how recursive types are built. Names are not looked up, so two calls with the
// same name make two distinct types.
Type* declareType(Kind kind, std::string name, std::string pkgPath, std::string text) {
  auto* t = new DeclaredType();
  t->kind = kind;
  t->name = std::move(name);
  t->pkgPath = std::move(pkgPath);
  t->text = std::move(text);
  declaredTypes().insert(t);
  return t;
}

// Compares addresses alone, without reading the object. Null is not in the set and gives false.
bool isDeclared(const Type* type) { return declaredTypes().contains(type); }

errors::Error defineScalar(Type* type, std::size_t size) {
  errors::Error err;
  // Checked here because the next call passes the type's own kind, which cannot mismatch. Null is
  // let through to get the "missing type" fault there.
  if (type != nullptr && !isScalarKind(type->kind)) return fault(type, "not a scalar kind");
  DeclaredType* t = startDefinition(type, type ? type->kind : Kind::Invalid, err);
  if (!t) return err;
  const Type* storage = scalarStorage(t->kind, size);
  if (storage == nullptr) return fault(t, "no " + std::to_string(size) + "-byte form");
  // The C++ scalar's operations under the declared kind and names.
  Type named = *storage;
  named.kind = t->kind;
  // The names are moved out after the last check that can fail, since the faults above still need
  // the text.
  named.name = std::move(t->name);
  named.pkgPath = std::move(t->pkgPath);
  named.text = std::move(t->text);
  // Replaces the Type part alone. A text form set before the definition lives in DeclaredType and
  // survives for `finish` to apply.
  static_cast<Type&>(*t) = std::move(named);
  finish(*t);
  return {};
}

errors::Error definePointer(Type* type, const Type* elem) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Pointer, err);
  if (!t) return err;
  // The element has to exist but need not be defined yet, so a pointer can be completed ahead of
  // the record it points to.
  if (auto e = needType(t, elem, "element")) return e;
  t->elem = elem;
  detail::layoutPointer(*t);
  finish(*t);
  return {};
}

errors::Error defineList(Type* type, const Type* elem) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::List, err);
  if (!t) return err;
  // As with pointers, an undefined element is accepted: a list of T can be defined first and then
  // used as a field of T.
  if (auto e = needType(t, elem, "element")) return e;
  t->elem = elem;
  detail::layoutList(*t);
  finish(*t);
  return {};
}

errors::Error defineArray(Type* type, const Type* elem, std::size_t length) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Array, err);
  if (!t) return err;
  // Elements are stored in place, so their size must be known now.
  if (auto e = needLayout(t, elem, "element")) return e;
  // Limits an array to 2^40 bytes. Dividing the limit avoids the overflow that `length * stride`
  // could have; with a 4-byte stride the largest length is 2^38. Elements of size zero skip the
  // test, which also avoids dividing by zero.
  if (elem->size != 0 && length > (std::size_t{1} << 40) / detail::stride(elem)) {
    return fault(t, "too large");
  }
  t->elem = elem;
  t->length = length;
  detail::layoutArray(*t);
  finish(*t);
  return {};
}

errors::Error defineMap(Type* type, const Type* key, const Type* elem) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Map, err);
  if (!t) return err;
  if (auto e = needType(t, key, "key")) return e;
  if (auto e = needType(t, elem, "element")) return e;
  // The key's kind is known from its declaration, so this works even when the key type is not
  // defined yet.
  if (key->kind == Kind::List || key->kind == Kind::Map || key->kind == Kind::Function) {
    return fault(t, "invalid key type " + key->text);
  }
  t->key = key;
  t->elem = elem;
  detail::layoutMap(*t);
  finish(*t);
  return {};
}

errors::Error defineChannel(Type* type, const Type* elem, ChanDir dir) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Channel, err);
  if (!t) return err;
  if (auto e = needType(t, elem, "element")) return e;
  // Element and direction are set before the layout is asked for, as the layout expects the parts
  // to be in place.
  t->elem = elem;
  t->chanDir = dir;
  detail::layoutChannel(*t);
  finish(*t);
  return {};
}

errors::Error defineRecord(Type* type, std::vector<FieldSpec> fields) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Record, err);
  if (!t) return err;
  // Checks the whole list before the first field is added, so a fault leaves the type without a
  // partial field list.
  for (const FieldSpec& f : fields) {
    if (auto e = needLayout(t, f.type, "field " + f.name)) return e;
  }
  for (FieldSpec& f : fields) {
    Field field;
    field.name = std::move(f.name);
    field.type = f.type;
    field.embedded = f.embedded;
    // A field that is not exported is still described, but marked as not settable.
    field.settable = f.exported;
    t->fields.push_back(std::move(field));
  }
  detail::layoutRecord(*t);
  finish(*t);
  return {};
}

errors::Error defineInterface(Type* type, std::vector<Method> methods) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Interface, err);
  if (!t) return err;
  for (const Method& m : methods) {
    if (auto e = needType(t, m.type, "method " + m.name)) return e;
    // Looks at the kind alone, so a function type that is declared and not yet defined is
    // accepted.
    if (m.type->kind != Kind::Function) return fault(t, "method " + m.name + " is no function");
  }
  t->methods = std::move(methods);
  detail::layoutInterface(*t);
  finish(*t);
  return {};
}

errors::Error defineFunction(Type* type, std::vector<const Type*> params,
                             std::vector<const Type*> results, bool variadic) {
  errors::Error err;
  DeclaredType* t = startDefinition(type, Kind::Function, err);
  if (!t) return err;
  for (const Type* p : params) {
    if (auto e = needType(t, p, "parameter")) return e;
  }
  for (const Type* r : results) {
    if (auto e = needType(t, r, "result")) return e;
  }
  // `empty` is tested first because `back` needs an element, and the loop above has already ruled
  // out a null parameter.
  if (variadic && (params.empty() || params.back()->kind != Kind::List)) {
    return fault(t, "variadic without a list as last parameter");
  }
  t->params = std::move(params);
  t->results = std::move(results);
  t->variadic = variadic;
  detail::layoutFunction(*t);
  finish(*t);
  return {};
}

void setZeroValue(Type* type, const Value& zero) {
  // Membership is tested before the type is read or cast, which turns away null and compile-time
  // descriptions.
  if (!isDeclared(type) || type->kind != Kind::Record || !detail::declaredType(type).defined) {
    detail::misuse("zero value of a type that is no record defined at run time");
  }
  if (zero.type() != type) detail::misuse("zero value of another type");
  auto& t = *static_cast<DeclaredType*>(type);
  // The copy is made before the construction changes, from objects built the old way.
  Value copy = Value::zero(type);
  copy.set(zero);
  // Saved on the first call alone. On a second call `construct` is already the function below, and
  // saving that would make it call itself without end.
  if (t.layoutConstruct == nullptr) t.layoutConstruct = t.construct;
  t.zero = std::move(copy);
  // `assign` needs a constructed object, so the layout's construction runs first and the stored
  // zero is then copied over it.
  t.construct = [](const Type* t, void* at) {
    const DeclaredType& d = detail::declaredType(t);
    d.layoutConstruct(t, at);
    t->assign(t, at, d.zero.address());
  };
}

void setTextForm(Type* type, TextForm text) {
  if (!isDeclared(type)) detail::misuse("text form of a type not declared at run time");
  auto& t = *static_cast<DeclaredType*>(type);
  t.textForm = std::move(text);
  // Before the definition the form is merely kept, and `finish` installs it; afterwards it has to
  // be installed here.
  if (t.defined) applyTextForm(t);
}

}  // namespace reflect
