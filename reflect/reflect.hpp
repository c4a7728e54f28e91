// The introspection facility: type descriptions (type.hpp, describe.hpp), values (value.hpp),
// the empty interface (any.hpp), variadic parameters (variadic.hpp) and run-time function
// names (names.hpp). Include this header to use any of them.
#pragma once

#include "reflect/any.hpp"
#include "reflect/describe.hpp"
#include "reflect/names.hpp"
#include "reflect/type.hpp"
#include "reflect/value.hpp"
#include "reflect/variadic.hpp"
