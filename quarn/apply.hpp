// Argument construction and invocation: one argument per parameter of the implementation, built
// from validated input, then the call and the split of its results.
//
// Option records receive, field by field, the configuration values, then the environment
// values, then the command-line values, a later source replacing the whole content of a field
// (lists included). Positional parameters take the positional arguments in order, a variadic
// one all that remain. The reader and writer parameters receive the driver's streams.
#pragma once

#include <iosfwd>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/commandline.hpp"
#include "quarn/config.hpp"
#include "quarn/env.hpp"
#include "quarn/quarn.hpp"
#include "reflect/reflect.hpp"

namespace quarn::detail {

// The implementation's results to print, in order, or its error result.
// REQUIRES: the input passed validateInput for `cmd`.
errors::Result<std::vector<reflect::Value>> apply(std::istream& in, std::ostream& out,
                                                  const Cmd& cmd, const ConfigValues& c,
                                                  const Env& e, const CommandLine& cl);

// The argument for one option-record parameter of type `paramType`, and whether any input named
// one of its fields (when none did, the zero value of `paramType`).
struct StructArg {
  reflect::Value value;
  bool found = false;
};
StructArg createStructArg(const reflect::Type* paramType,
                          const std::vector<std::string>& shortForms, const ConfigValues& c,
                          const Env& e, const std::vector<Option>& options);

// Splits a call's results: a last result of the error type is the error, never printed.
errors::Result<std::vector<reflect::Value>> processResults(const reflect::Type* fn,
                                                           std::vector<reflect::Value> results);

}  // namespace quarn::detail
