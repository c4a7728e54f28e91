// Child processes of the tool: the go command runs through these.
//
// `execc` starts a program found through PATH, feeds and drains its standard streams together
// in one poll loop (so a child never blocks on a full pipe, whatever it writes to which stream),
// and waits for it. A stream that is the tool's own in its own place (std::cin as input,
// std::cout as output, std::cerr or std::clog as error output) is not piped: the child inherits
// the descriptor, after the tool's buffered output has been flushed so that the two never
// interleave out of order. The child runs in a process group of its own, which receives the
// signals sent to the tool meanwhile (signals.hpp). Runs on the calling thread and returns only
// after the child ended.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"

namespace quarn::tools::detail {

// The program and leading arguments of a command text: its pieces between single blanks, so
// two blanks in a row give an empty piece.
std::vector<std::string> splitCommand(std::string_view command);

// `inherited` followed by `extra` (NAME=value texts), where a later entry replaces every earlier
// one of the same name and takes its place at the end.
std::vector<std::string> mergeEnvironment(std::span<const std::string> inherited,
                                          std::span<const std::string> extra);

// Runs `command` with `args` appended, in the process environment merged with `env`. A null
// `in` gives the child an empty input. Fails when the program cannot be started, and with
// "exit status N" (or "signal: NAME") when it does not end with status 0.
[[nodiscard]] errors::Error execc(std::istream* in, std::ostream& out, std::ostream& err,
                                  std::string_view command, std::span<const std::string> args,
                                  std::span<const std::string> env);

// The same for the program `argv[0]` (a path, or a name found through PATH) with the
// arguments after it, none of them split.
[[nodiscard]] errors::Error execProgram(std::istream* in, std::ostream& out, std::ostream& err,
                                        std::span<const std::string> argv,
                                        std::span<const std::string> env);

// The status of a child that ended with one, as `execc` and `execProgram` report it; empty for
// every other error.
std::optional<int> childExitStatus(const errors::Error& err);

// Runs `command` with its output captured, in the process environment merged with `env`; only
// on failure is that output shown on the tool's standard error, standard output first, before
// the failure is returned. Each stream keeps its last MiB, with a line saying how much came
// before.
[[nodiscard]] errors::Error execInternal(std::string_view command,
                                         std::span<const std::string> args,
                                         std::span<const std::string> env = {});

}  // namespace quarn::tools::detail
