// Run-time type descriptions.
//
// Every C++ type that reaches the framework, the registry or the printer has exactly one
// `Type`, made on first use by `reflect::typeOf<T>()` (describe.hpp); a front end that knows its
// types only at run time declares and defines them (runtime.hpp). Types are never freed, so they
// compare by address. A `Type` tells the kind, size, names and structure of the type and holds
// the operations that `Value` (value.hpp) performs on objects of it; an operation that does not
// apply to the kind is null.
//
// Not thread-safe while descriptions are being made; read-only afterwards.
#pragma once

#include <charconv>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reflect {

enum class Kind : std::uint8_t {
  Invalid,
  Bool,
  Int,
  Int8,
  Int16,
  Int32,
  Int64,
  Uint,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  Uintptr,
  Float32,
  Float64,
  Complex64,
  Complex128,
  String,
  Pointer,
  List,
  Array,
  Map,
  Record,
  Interface,
  Function,
  Channel,
  UnsafePointer,
};

// The lower-case name of a kind ("int64", "list", "record", ...).
std::string_view kindName(Kind kind);

bool isSignedInteger(Kind kind);
bool isUnsignedInteger(Kind kind);  // uintptr included
bool isFloat(Kind kind);
bool isComplex(Kind kind);

struct Type;
class Value;

// One member of a record: a public or non-public described member, or a base class, which is
// an embedded field named after its type.
struct Field {
  std::string name;
  const Type* type = nullptr;
  bool embedded = false;
  bool settable = false;  // public, so it can be an option
  // The field inside `record`; a field of a record laid out at run time is `offset` bytes in.
  void* (*address)(const Field&, void* record) = nullptr;
  std::size_t offset = 0;
};

// One named constant of an enumeration: its name as declared and its value, an unsigned value
// kept in the same 64 bits.
struct Enumerator {
  std::string name;
  std::int64_t value = 0;
};

// One method of an interface type.
struct Method {
  std::string name;
  const Type* type = nullptr;  // a function type
};

// How a pointer-kind type holds its target.
enum class PointerForm : std::uint8_t { Raw, Unique, Shared, Optional };

enum class ChanDir : std::uint8_t { Both, Receive, Send };

// Called once per map entry, in the map's own iteration order.
using EntryVisitor = void (*)(void* context, const void* key, const void* value);

// One entry of a map's walk, for walks that pause: the entry's key and value, null past the
// last entry, and `at`, the map's own mark of the entry, which finds it again while the map is
// not changed.
struct MapCursor {
  const void* key = nullptr;
  const void* value = nullptr;
  std::uintptr_t at = 0;
};

// std::from_chars and std::to_chars for floats, as the types that hold floats carry them (float
// and complex kinds). Code that reads or writes floats as text reaches them only through such a
// type, so a program whose types hold no float links neither conversion (nor the maths library
// they call).
struct FloatConversions {
  std::from_chars_result (*fromChars32)(const char*, const char*, float&, std::chars_format);
  std::from_chars_result (*fromChars64)(const char*, const char*, double&, std::chars_format);
  std::to_chars_result (*toChars32)(char*, char*, float, std::chars_format);
  std::to_chars_result (*toChars64)(char*, char*, double, std::chars_format);

  // The one of the two that std would pick for the value's type.
  std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                   std::chars_format format) const {
    return fromChars32(first, last, value, format);
  }
  std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                   std::chars_format format) const {
    return fromChars64(first, last, value, format);
  }
  std::to_chars_result toChars(char* first, char* last, float value,
                               std::chars_format format) const {
    return toChars32(first, last, value, format);
  }
  std::to_chars_result toChars(char* first, char* last, double value,
                               std::chars_format format) const {
    return toChars64(first, last, value, format);
  }
};

struct Type {
  Kind kind = Kind::Invalid;
  std::size_t size = 0;
  std::string name;     // bare name of a named type; empty for an unnamed one
  std::string pkgPath;  // import path of a named type's package; empty for unnamed types
  std::string text;     // written form, e.g. map[string]int, main.Point, io.Reader

  const Type* elem = nullptr;  // pointer, list, array, map value, channel
  const Type* key = nullptr;   // map
  std::size_t length = 0;      // array
  ChanDir chanDir = ChanDir::Both;
  PointerForm pointerForm = PointerForm::Raw;
  std::vector<Field> fields;                 // record, declaration order, bases first
  std::vector<Method> methods;               // interface, by name
  std::vector<const Type*> params, results;  // function
  bool variadic = false;                     // function: last parameter is a list of extras
  // Integers: the named constants of an enumeration (BOOST_DESCRIBE_ENUM, or constants a front
  // end knows), in declaration order; empty for a type whose values have no names.
  std::vector<Enumerator> enumerators;

  // Every operation takes the type it belongs to first: a type made at run time finds its
  // element types, layout and callbacks there; a compile-time description ignores it.

  // Text of a type with a text form (`std::string String() const`); null otherwise.
  std::string (*toString)(const Type*, const void* object) = nullptr;
  // Whether objects of this type are byte-stream readers (std::istream or derived).
  bool isReaderObject = false;
  // The object as that reader; set exactly when isReaderObject is (a derived stream need not
  // start at its std::istream base, so the address alone does not serve).
  std::istream* (*reader)(const Type*, void* object) = nullptr;

  // Object lifetime: a new value-initialised object, and assignment from an object of this type.
  std::shared_ptr<void> (*make)(const Type*) = nullptr;
  void (*assign)(const Type*, void* dst, const void* src) = nullptr;
  // The same in place, for objects held by value inside others: a value-initialised object at
  // `at` (`align` bytes aligned, `size` long) and its destruction.
  std::size_t align = 1;
  void (*construct)(const Type*, void* at) = nullptr;
  void (*destroy)(const Type*, void* at) = nullptr;

  // Scalars, converting within the kind (an int64 stored into an 8-bit enum, say).
  bool (*getBool)(const Type*, const void*) = nullptr;
  void (*setBool)(const Type*, void*, bool) = nullptr;
  std::int64_t (*getInt)(const Type*, const void*) = nullptr;
  void (*setInt)(const Type*, void*, std::int64_t) = nullptr;
  std::uint64_t (*getUint)(const Type*, const void*) = nullptr;
  void (*setUint)(const Type*, void*, std::uint64_t) = nullptr;
  double (*getFloat)(const Type*, const void*) = nullptr;
  void (*setFloat)(const Type*, void*, double) = nullptr;
  std::complex<double> (*getComplex)(const Type*, const void*) = nullptr;
  void (*setComplex)(const Type*, void*, std::complex<double>) = nullptr;
  // Float and complex kinds: the text conversions of their floats, at either width; set for
  // every type of those kinds and for no other.
  const FloatConversions* floats = nullptr;
  const std::string* (*getString)(const Type*, const void*) = nullptr;
  void (*setString)(const Type*, void*, std::string) = nullptr;

  // Lists and arrays; maps have `len` too.
  std::size_t (*len)(const Type*, const void*) = nullptr;
  void* (*index)(const Type*, void*, std::size_t) = nullptr;
  void (*resize)(const Type*, void*, std::size_t) = nullptr;  // lists only
  const void* (*data)(const Type*, const void*) = nullptr;    // address of the first element

  // Maps; `insert` stores a copy of key and value, replacing the value of an equal key.
  void (*forEach)(const Type*, const void* map, void* context, EntryVisitor visit) = nullptr;
  const void* (*find)(const Type*, const void* map, const void* key) = nullptr;
  void (*insert)(const Type*, void* map, const void* key, const void* value) = nullptr;
  // The walk of `forEach` one entry at a time: its first entry, the entry after the one marked
  // `at`, and the entry marked `at` again. Past the last entry, key and value are null.
  MapCursor (*firstEntry)(const Type*, const void* map) = nullptr;
  MapCursor (*nextEntry)(const Type*, const void* map, std::uintptr_t at) = nullptr;
  MapCursor (*entryAt)(const Type*, const void* map, std::uintptr_t at) = nullptr;

  // Pointers: the target, null when nil; `emplace` gives the pointer a new zero target and
  // returns the owner of that target when the pointer itself does not own it (raw pointers).
  // Lists and maps that can be nil: `emplace` makes a nil one empty and returns null.
  void* (*target)(const Type*, const void*) = nullptr;
  std::shared_ptr<void> (*emplace)(const Type*, void*) = nullptr;
  // Raw pointers: points at an object that lives elsewhere.
  void (*point)(const Type*, void* pointer, void* target) = nullptr;

  // Interfaces (reflect::Any, errors::Error): the held value, and whether one is held; `hold`
  // makes an interface that holds any value hold `value` (sharing its place).
  Value (*held)(const Type*, const void*) = nullptr;
  void (*hold)(const Type*, void* iface, const Value& value) = nullptr;
  // Nil test for kinds that have one (function, unsafe pointer, interface; lists and maps that
  // can be nil), and making an object nil.
  bool (*isNil)(const Type*, const void*) = nullptr;
  void (*setNil)(const Type*, void*) = nullptr;

  // Functions: call with one value per parameter, trailing variadic values one by one.
  std::vector<Value> (*call)(const Type*, const void* function, std::vector<Value>& args) = nullptr;
  // The run-time name of the function a function value refers to; "" if it has none.
  std::string (*runtimeName)(const Type*, const void* function) = nullptr;
};

}  // namespace reflect
