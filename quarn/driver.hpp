// The driver: one invocation of a framework program, from the raw process inputs to the exit
// status, and the help plumbing (help children, command paths, the help hint) the rest of the
// framework relies on.
//
// Contract: a malformed tree throws `ProgrammingError` before any input is read and the exit
// function is not called. Every other failure writes its message to `stderr` and calls `exit`
// with 1; the driver returns right after, so an exit function that returns ends the run cleanly.
// An exception that escapes the program's code while its implementation runs or its results
// print is such a failure too: a std::exception with its what() on one line, anything else
// "unknown exception". On success the driver returns without calling `exit`.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "quarn/env.hpp"
#include "quarn/quarn.hpp"

namespace quarn::detail {

// `env` is read in place while the call lasts; nothing of it is kept after. `parts` must hold
// the configuration reader when `conf` has sources, and the printer when an implementation of
// the tree returns anything.
void drive(std::istream& in, std::ostream& out, std::ostream& err, std::function<void(int)> exit,
           Cmd cmd, Config conf, EnvEntries env, std::vector<std::string> args,
           Parts parts = allParts());

// A program made of the one function `impl`, shown as `usage`, without configuration sources.
// An implementation the framework cannot take is its user's failure, not a programming error:
// help still shows (with the reason), any other run writes "USAGE: cannot run: REASON" and
// fails; REASON names the parameter at fault, its type and why.
void driveFunction(std::istream& in, std::ostream& out, std::ostream& err,
                   std::function<void(int)> exit, reflect::Any impl, std::string usage,
                   EnvEntries env, std::vector<std::string> args);

// The command selected by the leading arguments, its path of names (root first) and the
// arguments left for the command-line reader.
struct Selection {
  Cmd cmd;
  std::vector<std::string> path;
  std::vector<std::string> rest;
  // The command whose children the last selecting word was looked up among: the parent of a
  // default command that was run because no word named a child, else the selected command.
  const Cmd* level = nullptr;
  // The command is its parent's default, run because no word named a child.
  bool byDefault = false;
  // After the help subcommand: the first word that names no child of `level`.
  std::string unknown{};
};

// The command path as help texts and hints show it: the names joined with single blanks.
std::string joinCommandPath(const std::vector<std::string>& path);
// `cmd` with a help child appended to every command that has no child named help.
Cmd insertHelp(Cmd cmd);
// The root's name: the text after the program path's last "/", in kebab case.
std::string programName(const std::string& programPath);
// After the help subcommand the following words name the command whose help is shown (help a
// b shows the help of a b), up to the first option; a word that names no child stops there and
// is reported as `unknown`.
Selection selectCommand(const Cmd& cmd, std::vector<std::string> args);
// The command that runs at this level when no further child is named.
const Cmd& defaultCommand(const Cmd& cmd);
// The first child named exactly `name`, or null.
const Cmd* subcommand(const Cmd& cmd, std::string_view name);
bool hasHelpSubcommand(const Cmd& cmd);
// Whether the command's implementation has an option field named help.
bool hasCustomHelpOption(const Cmd& cmd);
// Writes the hint on how to get help for `cmd`, reached by `path`.
void suggestHelp(std::ostream& out, const Cmd& cmd, const std::vector<std::string>& path);

}  // namespace quarn::detail
