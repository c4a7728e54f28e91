// A command that runs beside another: the go command asked for facts while it also builds.
//
// It starts with an empty input, writes its standard output into an unnamed file (so it never
// waits for a reader, however much it says) and its error output nowhere, and runs in a process
// group of its own. The tool forwards no signal to it: the foreground child gets those, and when
// the tool ends, so does this command (spawn.hpp). Dropped before it was waited for, it is
// killed and reaped.
#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/errors.hpp"
#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

class BackgroundCommand {
 public:
  // Starts the command text `command` (as `execc` splits it) with `args`; its output file is
  // made in the directory `scratch`.
  [[nodiscard]] static errors::Result<BackgroundCommand> start(std::string_view command,
                                                               std::span<const std::string> args,
                                                               const std::string& scratch);

  // Runs nothing; its output is none.
  BackgroundCommand() = default;
  BackgroundCommand(BackgroundCommand&& other) noexcept;
  BackgroundCommand& operator=(BackgroundCommand&&) = delete;
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;
  ~BackgroundCommand();

  // Waits for the command to end; its whole standard output when it ended with status 0, else
  // nothing: a caller asking for facts goes without them.
  std::optional<std::string> output();

 private:
  BackgroundCommand(pid_t pid, Fd out) : pid_(pid), out_(std::move(out)) {}

  pid_t pid_ = -1;
  Fd out_;
};

}  // namespace quarn::tools::detail
