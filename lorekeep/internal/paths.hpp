// Resolving function values and record fields to the symbol paths of their entries.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "reflect/reflect.hpp"

namespace lorekeep::internal {

// The symbol path for a function whose run-time name is `runtimeName` and whose function type
// belongs to package `typePkgPath` ("" for unnamed function types): a bound method's "-fm"
// style suffix is dropped, and a name outside the type's package is moved into it.
std::string symbolPath(std::string_view runtimeName, std::string_view typePkgPath);

// The symbol path of the function `function` holds; "" when it holds none or has no name.
std::string functionPath(const reflect::Value& function);

struct FieldLocation {
  const reflect::Type* declaring = nullptr;  // the record type whose key documents the field
  std::string path;                          // the field's dotted path within that type
};

using VisitedTypes = std::unordered_set<const reflect::Type*>;

// Finds the field that `fieldPath` (non-empty) reaches from `type`. Embedded records are
// searched first with the full path; `visited` holds the embedded types already entered on
// this walk, so a cycle of embeddings ends.
std::optional<FieldLocation> structField(VisitedTypes& visited, const reflect::Type* type,
                                         std::span<const std::string> fieldPath);

}  // namespace lorekeep::internal
