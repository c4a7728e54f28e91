// The framework's view of an implementation's signature: which parameters are option records,
// positional arguments, the reader and the writer, and the option fields of the records.
//
// Everything works on `reflect::Type` descriptions and returns new values. Lookups that find
// nothing return empty results. Only settable (public) record members and public bases can be
// options; the rest of a record stays out of every result here.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/quarn.hpp"
#include "reflect/reflect.hpp"

namespace quarn::detail {

// One option field of an implementation.
struct Field {
  // Kebab case, prefixed by the names of the enclosing named record fields, joined with "-".
  std::string name{};
  // Declared member names from the parameter's record down; embedded records leave no entry.
  std::vector<std::string> path{};
  // The member's type without pointer and list layers: bool, a number, string or interface{}.
  const reflect::Type* typ = nullptr;
  // The member, or an enclosing named record member, is a list at some pointer depth.
  bool acceptsMultiple = false;
};

// `t` with layers of `kinds` removed while its kind is one of them.
const reflect::Type* unpack(const reflect::Type* t,
                            std::initializer_list<reflect::Kind> kinds = {reflect::Kind::Pointer,
                                                                          reflect::Kind::List});
// `v` with its non-nil pointers followed.
reflect::Value unpack(reflect::Value v);

bool isStruct(const reflect::Type* t);
// The kinds a text converts to: bool, the integers but uintptr, the floats and string.
bool isScalar(const reflect::Type* t);
// An interface without methods, which accepts any value.
bool isEmptyInterface(const reflect::Type* t);
// Only the reader and writer interfaces themselves count, not types implementing them.
bool isReader(const reflect::Type* t);
bool isWriter(const reflect::Type* t);

// The function type of a command's implementation (pointers followed), or null when the
// command has none or it is no function.
const reflect::Type* signatureOf(const Cmd& cmd);

// The unpacked types of the parameters of `fn` for which `keep` holds, in order.
std::vector<const reflect::Type*> filterParameters(const reflect::Type* fn,
                                                   bool (*keep)(const reflect::Type*));
// The option records.
std::vector<const reflect::Type*> structParameters(const reflect::Type* fn);
// Everything but option records, the reader and the writer included.
std::vector<const reflect::Type*> positionalParameters(const reflect::Type* fn);

struct IoParameters {
  std::vector<std::size_t> readers, writers;  // indexes into the parameter list given
};
IoParameters ioParameters(std::span<const reflect::Type* const> parameters);

// Whether `fn` takes any number of trailing positional arguments: it is variadic and its last
// parameter is neither an option record, the reader nor the writer.
bool takesVariadic(const reflect::Type* fn);

using TypeSet = std::set<const reflect::Type*>;

// The fields of `records`; `visited` holds the records being expanded on the current nesting
// path. Fails with "circular type definitions not allowed: %s" for a record inside itself.
errors::Result<std::vector<Field>> fieldsChecked(const TypeSet& visited,
                                                 std::span<const reflect::Type* const> records);
// As fieldsChecked from an empty set, with any error ignored (validation has reported it).
std::vector<Field> fields(std::span<const reflect::Type* const> records);
std::vector<Field> boolFields(std::span<const Field> fields);
// Option name to every field of that name across the option records of `fn` (may be null).
const std::map<std::string, std::vector<Field>, std::less<>>& mapFields(const reflect::Type* fn);

// Whether fields of types `a` and `b` may share an option name.
bool compatibleTypes(const reflect::Type* a, const reflect::Type* b);
// True for a list, and for a pointer whose element accepts multiple values.
bool acceptsMultiple(const reflect::Type* t);
// `v` (of type unpack(t)) wrapped into the pointer and list layers of `t`.
reflect::Value pack(reflect::Value v, const reflect::Type* t);

}  // namespace quarn::detail
