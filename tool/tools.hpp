// The implementations of the quarn tool's commands, each an ordinary function whose signature
// the framework turns into a command line: the writer parameter is standard output, text
// parameters are positional arguments (the last one variadic), and the fields of `ExecOptions`
// are the options of exec.
//
// Every function returns an empty error on success and prints nothing of its own then; child
// processes they start share the tool's standard streams (exec) or write to `out` (manpages,
// markdown). They change the process's working directory only for the duration of a call and
// always change it back. Not thread-safe: the working directory is process-wide.
#pragma once

#include <ostream>
#include <string>

#include <boost/describe.hpp>

#include "errors/errors.hpp"
#include "quarn/quarn.hpp"
#include "reflect/variadic.hpp"

namespace quarn::tools {

// Every member has an initializer, so designated initialisation of a part of them is clean.
struct ExecOptions {
  // Build in a throw-away directory and remove it after a successful run.
  bool NoCache = false;
  // Remove the function's cached directory before building.
  bool PurgeCache = false;
  // The cache root; empty means ".quarn" in the home directory.
  std::string CacheDir{};
};
BOOST_DESCRIBE_STRUCT(ExecOptions, (), (NoCache, PurgeCache, CacheDir))

// Runs the Go function named by `function` (an import path, a dot and the function's name) as a
// framework program with `args`, through a module cached under a hash of `function` and the go
// command. The child's exit status decides the result.
[[nodiscard]] errors::Error Exec(const ExecOptions& o, const std::string& function,
                                 const reflect::Variadic<std::string>& args);

// Completes exec's positional arguments: a package's import path one element at a time, then
// its exported functions and methods (the tool's own Go parser reads them), then the
// function's own arguments, from its built program when the cache holds one.
Completion CompleteExec(const CompletionRequest& request);

// Writes to `out` the Go registry source of package `packageName` documenting `gopaths`.
[[nodiscard]] errors::Error Lorekeep(std::ostream& out, const std::string& packageName,
                                     const reflect::Variadic<std::string>& gopaths);

// Runs the framework program in `commandDir` as its manual-page generator.
[[nodiscard]] errors::Error Man(std::ostream& out, const std::string& commandDir);

// Runs the framework program in `commandDir` as its markdown generator.
[[nodiscard]] errors::Error Markdown(std::ostream& out, const std::string& commandDir);

}  // namespace quarn::tools
