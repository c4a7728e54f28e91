// The enumerations of a package: its named integer types whose constants name their values.
//
// Go has no enumeration declaration; a named integer type with constants of its own is the
// idiom (`type Level int; const (Low Level = iota; Normal; High)`). The constants' values are
// computed from their declarations as the compiler would: integer and rune literals, iota,
// other constants of the package, conversions to integer types, and the integer operators,
// with the implicit repetition of a const group. A constant that needs more (a function call,
// another package's constant, a float) is not computed.
//
// A type counts as an enumeration when every constant declared with it is computed, they
// give at least two different values, and their values, those of blank constants included,
// form one run of consecutive integers. Types whose constants are units or bit masks
// (durations, file modes) keep their numbers: their values have gaps.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "gosource/ast.hpp"

namespace lorekeep::generate {

// What follows the type's symbol path in the registry key of its enumerators: no key of a
// declaration holds a colon.
inline constexpr std::string_view kEnumeratorsSuffix = ":enumerators";

// Type name to registry value: one line "Name=value" per named constant in declaration order,
// the value in decimal as the type holds it.
std::map<std::string, std::string, std::less<>> enumerations(const gosource::Package& pkg);

}  // namespace lorekeep::generate
