// Types made at run time: the second producer of `Type`, beside `typeOf<T>()`.
//
// A front end that describes its functions at run time (the Go bridge) declares a type with its
// kind and names, then defines it once with its parts; so recursive types work: declare every
// type of a cycle, then define them. The library lays out and owns the objects of these types;
// their operations are the same `Type` operations every stage uses, so scanning, validation,
// help and the printer see no difference between the producers.
//
// Layout and zero values follow Go: lists and maps start nil (`Value::isNil`, `setNil`,
// `allocate`; resizing a list, even to 0, makes it non-nil), pointers are raw and share targets
// (`Value::point`), integers are as wide as the declared size, interfaces hold any value (as
// `reflect::Any`), channels are an address that is shown and compared, never used
// (`Value::as<void*>`, nil when null).
//
// Contract: a type is defined at most once, by the definition of its declared kind; a type held
// by value (an array element, a record field) must be defined before the type that holds it,
// while one reached through a pointer, list, map, channel, function or interface may still be
// only declared when its holder is defined, as long as it is defined before a value of it is
// made. Each definition checks this and returns the first fault. Declared types are never freed
// and compare by address. Not thread-safe while types are being made; read-only afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "reflect/type.hpp"
#include "reflect/value.hpp"

namespace reflect {

// A type of `kind` with Go's names: `name` and `pkgPath` empty for an unnamed type, `text` its
// written form ("time.Duration", "[]string", "*url.URL").
Type* declareType(Kind kind, std::string name, std::string pkgPath, std::string text);
// Whether `type` was made by `declareType` (so it may still be defined).
bool isDeclared(const Type* type);

// Bool, integers of 1, 2, 4 or 8 bytes, floats of 4 or 8, complex of 8 or 16, string, unsafe
// pointer (8). `size` is ignored for bool and string.
[[nodiscard]] errors::Error defineScalar(Type* type, std::size_t size);
[[nodiscard]] errors::Error definePointer(Type* type, const Type* elem);
[[nodiscard]] errors::Error defineList(Type* type, const Type* elem);
[[nodiscard]] errors::Error defineArray(Type* type, const Type* elem, std::size_t length);
// Entries keep their insertion order; keys are compared by value (pointers by address).
[[nodiscard]] errors::Error defineMap(Type* type, const Type* key, const Type* elem);
[[nodiscard]] errors::Error defineChannel(Type* type, const Type* elem, ChanDir dir);

// One field of a record made at run time; `exported` fields are settable.
struct FieldSpec {
  std::string name;
  const Type* type = nullptr;
  bool embedded = false;
  bool exported = false;
};
[[nodiscard]] errors::Error defineRecord(Type* type, std::vector<FieldSpec> fields);
// An interface with methods (`Method::type` function types), holding any value.
[[nodiscard]] errors::Error defineInterface(Type* type, std::vector<Method> methods);
// With `variadic` the last parameter is a list of the extra arguments.
[[nodiscard]] errors::Error defineFunction(Type* type, std::vector<const Type*> params,
                                           std::vector<const Type*> results, bool variadic);

// Objects of the record `type` start as copies of `zero` (a value of `type`) rather than with
// every field zero, as a C++ record's default member initialisers make its value-initialised
// object: made values, fields and elements of the type all start from it. Replaces an earlier
// one. `zero` must not hold pointers (copies would share their targets).
// REQUIRES: `type` is a record type made by `declareType` and defined.
void setZeroValue(Type* type, const Value& zero);

// The text form of the type's values (Go's String() or Error()): shown wherever a value of the
// type is shown as text. Replaces an earlier one.
using TextForm = std::function<std::string(const Value& value)>;
void setTextForm(Type* type, TextForm text);

// Lists made at run time whose elements are bools or numbers: the list `list` refers to `len`
// elements at `data` that live elsewhere, laid out as its elements are, without copying them.
// It reads them there (its element places write there) and never frees them; `owner`, which
// keeps them alive, is attached to the list's storage (Value::attach). A copy of the list, and
// the list once resized, own a block of their own.
// REQUIRES: `list` is such a list (a place with storage); `data` is not null and `len` > 0.
void borrowElements(const Value& list, void* data, std::size_t len, std::shared_ptr<void> owner);

// What a function value made at run time runs: one argument per parameter, the extras of a
// variadic function one by one; one result per result type.
using Callable = std::function<std::vector<Value>(std::vector<Value>& args)>;
// A function value of function type `fn` (a declared one) that runs `callable`; `name` is its
// run-time name for the documentation lookups, empty for none.
// REQUIRES: `fn` is a defined function type made by `declareType`.
Value makeFunction(const Type* fn, Callable callable, std::string name);

}  // namespace reflect
