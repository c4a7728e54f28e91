// Starting a child process: the one place the tool forks.
//
// The child runs in a process group of its own with the given signal mask and standard streams.
// On Linux it is also killed when the tool dies, however it dies (a SIGKILL included), so no go
// command or program outlives the tool that started it; elsewhere it keeps running as an
// orphan.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <span>
#include <string>

#include "errors/errors.hpp"

namespace quarn::tools::detail {

// Descriptors that become the child's standard input, output and error; -1 keeps the tool's.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// The program file of `name` as a shell finds it: a name with a "/" is a path, any other is
// looked up in the directories of the tool's PATH (an empty entry is the working directory).
std::optional<std::string> findProgram(const std::string& name);

// Starts `argv` (argv[0] a path, or a name looked up in the tool's PATH) with the environment
// `envp`. Fails with "\"NAME\": executable file not found in $PATH" or "failed to start PATH:
// REASON", the system code kept.
[[nodiscard]] errors::Result<pid_t> spawnChild(std::span<const std::string> argv,
                                               std::span<const std::string> envp,
                                               ChildStreams streams, const sigset_t& mask);

}  // namespace quarn::tools::detail
