// Typed value scanning: whether a text can become a value of a scalar type, and the value.
//
// The target is always a type with its pointer and list layers removed: bool, an integer, a
// float, a string, or an interface without methods (which no text can fill). `scan` is called
// only for texts that `canScan` accepted and does not report errors; its value has exactly the
// target type, so a named enumeration receives a value of its own type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reflect/reflect.hpp"

namespace quarn::detail {

// An enumeration with named constants takes their names only, in any casing whose kebab-case
// form is the name's (High, high, HIGH), and no number.
bool canScan(const reflect::Type* t, std::string_view s);

// What a text for `t` must be, for messages: "an integer from -128 to 127", "one of: low,
// high", ...
std::string expectation(const reflect::Type* t);
// The names an enumeration takes, as the user writes them (kebab case); empty for other types.
std::vector<std::string> enumeratorNames(const reflect::Type* t);

reflect::Value scan(const reflect::Type* t, std::string_view s);
// The same, written into `place`, a place of the target type, without a value in between.
void scanInto(const reflect::Value& place, std::string_view s);

}  // namespace quarn::detail
