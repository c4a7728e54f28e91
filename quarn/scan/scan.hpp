// Typed value scanning: whether a text can become a value of a scalar type, and the value.
//
// The target is always a type with its pointer and list layers removed: bool, an integer, a
// float, a string, or an interface without methods (which no text can fill). `scan` is called
// only for texts that `canScan` accepted and does not report errors; its value has exactly the
// target type, so a named enumeration receives a value of its own type.
#pragma once

#include <string_view>

#include "reflect/reflect.hpp"

namespace quarn::detail {

bool canScan(const reflect::Type* t, std::string_view s);

reflect::Value scan(const reflect::Type* t, std::string_view s);
// The same, written into `place`, a place of the target type, without a value in between.
void scanInto(const reflect::Value& place, std::string_view s);

}  // namespace quarn::detail
