/*
 * Names kinds, writes out function and map types, and fills in the descriptions of the built-in
 * interface types. Each describe function first sets kind and names, then installs captureless
 * lambdas that cast the untyped address back to the C++ type. Value later calls those function
 * pointers, and one left null marks an operation the type does not offer. The end of the code
 * instantiates typeOf for a shared list of common types.
 */
#include "reflect/type.hpp"

#include "reflect/describe.hpp"

namespace reflect {

// The kind's number is the index, so this list must keep the order of the Kind enumerators: Int64
// is 6 and finds "int64". A new kind needs its name at the same position.
std::string_view kindName(Kind kind) {
  static constexpr std::string_view names[] = {
      "invalid", "bool",      "int",        "int8",   "int16",   "int32",          "int64",
      "uint",    "uint8",     "uint16",     "uint32", "uint64",  "uintptr",        "float32",
      "float64", "complex64", "complex128", "string", "pointer", "list",           "array",
      "map",     "record",    "interface",  "func",   "chan",    "unsafe pointer",
  };
  return names[static_cast<std::size_t>(kind)];
}

// These range tests rely on the signed kinds standing together in Kind, and the unsigned ones
// likewise up to Uintptr.
bool isSignedInteger(Kind kind) { return kind >= Kind::Int && kind <= Kind::Int64; }
bool isUnsignedInteger(Kind kind) { return kind >= Kind::Uint && kind <= Kind::Uintptr; }
bool isFloat(Kind kind) { return kind == Kind::Float32 || kind == Kind::Float64; }
bool isComplex(Kind kind) { return kind == Kind::Complex64 || kind == Kind::Complex128; }

namespace detail {

std::string functionText(const Type& type) {
  std::string text = "func(";
  for (std::size_t i = 0; i < type.params.size(); ++i) {
    if (i > 0) text += ", ";
    bool last = i + 1 == type.params.size();
    // A variadic last parameter is a list, so its element is written after the dots: []string
    // becomes ...string. It must therefore have an elem.
    text += type.variadic && last ? "..." + type.params[i]->elem->text : type.params[i]->text;
  }
  text += ")";
  // One result stands bare and several go in parentheses, as in func(string) (int, error); with
  // none, nothing follows the parameters.
  if (type.results.size() == 1) {
    text += " " + type.results[0]->text;
  } else if (type.results.size() > 1) {
    text += " (";
    for (std::size_t i = 0; i < type.results.size(); ++i) {
      if (i > 0) text += ", ";
      text += type.results[i]->text;
    }
    text += ")";
  }
  return text;
}

std::string mapText(const Type& type) { return "map[" + type.key->text + "]" + type.elem->text; }

namespace {

template <class T>
void placeLifetime(Type& t) {
  t.align = alignof(T);
  t.construct = [](const Type*, void* at) { ::new (at) T(); };
  t.destroy = [](const Type*, void* at) { std::destroy_at(static_cast<T*>(at)); };
}

void nameInterface(Type& t, std::string name, std::string pkg) {
  t.kind = Kind::Interface;
  // The text has to be built before name and pkg are moved from below.
  t.text = pkg.empty() ? name : pkg + "." + name;
  t.name = std::move(name);
  t.pkgPath = std::move(pkg);
}

}  // namespace

void describeAny(Type& t) {
  nameInterface(t, "", "");
  // Both names are empty, so nameInterface leaves an empty text that is replaced here.
  t.text = "interface{}";
  t.size = sizeof(Any);
  placeLifetime<Any>(t);
  t.make = [](const Type*) { return std::static_pointer_cast<void>(std::make_shared<Any>()); };
  t.assign = [](const Type*, void* d, const void* s) {
    *static_cast<Any*>(d) = *static_cast<const Any*>(s);
  };
  t.held = [](const Type*, const void* p) { return static_cast<const Any*>(p)->value(); };
  t.hold = [](const Type*, void* p, const Value& v) { *static_cast<Any*>(p) = Any::fromValue(v); };
  t.isNil = [](const Type*, const void* p) { return !static_cast<const Any*>(p)->hasValue(); };
}

void describeError(Type& t) {
  nameInterface(t, "error", "");
  t.size = sizeof(errors::Error);
  placeLifetime<errors::Error>(t);
  t.methods.push_back({"Error", typeOf<std::string (*)()>()});
  t.make = [](const Type*) {
    return std::static_pointer_cast<void>(std::make_shared<errors::Error>());
  };
  t.assign = [](const Type*, void* d, const void* s) {
    *static_cast<errors::Error*>(d) = *static_cast<const errors::Error*>(s);
  };
  // An error shows its message as a string value, while an error that is ok counts as nil and
  // gives an invalid Value.
  t.held = [](const Type*, const void* p) {
    const auto& err = *static_cast<const errors::Error*>(p);
    return err.ok() ? Value() : Value::of(err.message());
  };
  t.isNil = [](const Type*, const void* p) { return static_cast<const errors::Error*>(p)->ok(); };
}

// No make or assign is set, because a std::istream can be neither default-constructed nor copied.
void describeReader(Type& t) {
  nameInterface(t, "Reader", "io");
  t.size = sizeof(std::istream);
  t.isReaderObject = true;
  t.reader = [](const Type*, void* p) { return static_cast<std::istream*>(p); };
  t.methods.push_back(
      {"Read", typeOf<std::pair<int, errors::Error> (*)(std::vector<unsigned char>)>()});
}

void describeWriter(Type& t) {
  nameInterface(t, "Writer", "io");
  t.size = sizeof(std::ostream);
  t.methods.push_back(
      {"Write", typeOf<std::pair<int, errors::Error> (*)(std::vector<unsigned char>)>()});
}

}  // namespace detail

#define QUARN_REFLECT_INSTANTIATE(T) template const Type* typeOf<T>();
QUARN_REFLECT_COMMON_TYPES(QUARN_REFLECT_INSTANTIATE)
#undef QUARN_REFLECT_INSTANTIATE

}  // namespace reflect
