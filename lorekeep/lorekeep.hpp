// The documentation registry: one process-wide map from symbol paths to documentation text.
//
// A symbol path is an import path, optionally followed by dotted names: "pkg/path" for a
// package, "pkg/path.F" for a function, "pkg/path.T.M" for a method, "pkg/path.T.field" (and
// "pkg/path.T.outer.inner" through inline records) for a record field. A function's entry ends
// with a parameter line, "func(a, b, c)", naming its parameters in declaration order.
//
// Contract: entries are registered during static initialisation, before main, from any
// translation unit and in any order (the map exists before the first registration); after that
// the registry is only read, so lookups may run from any thread. Every lookup is total: absence
// yields "" or an empty list, never a failure.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reflect/reflect.hpp"

namespace lorekeep {

// Stores `value` under `path`, replacing an earlier value.
void Register(std::string path, std::string value);

// Registers its entries when constructed, so a namespace-scope
// `const lorekeep::Registration docs{{"pkg.F", "Adds.\nfunc(a, b)"}};` fills the registry before
// main runs.
struct Registration {
  Registration(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
};

// The value registered under `path`, whole (a function's parameter line included); "" when
// there is none. Valid while no entry is registered.
std::string_view Lookup(std::string_view path);

// The documentation part of the entry under `path` (the value without its parameter line).
std::string Docs(std::string_view path);

// The documentation part of the entry of the function that `function` holds, after pointers
// and interfaces; "" when it holds no function or the function has no run-time name.
std::string Function(const reflect::Value& function);

// The parameter names listed by that entry's parameter line, in order.
std::vector<std::string> FunctionParams(const reflect::Value& function);

// The documentation part of the entry of the field that `fieldPath` (outermost name first)
// reaches from `record`; embedded records are searched before the record's own fields, and a
// field is documented under the innermost named record type that declares it.
std::string Field(const reflect::Type* record, std::span<const std::string> fieldPath);

}  // namespace lorekeep
