// Building the documentation model (doc.hpp) of a command and showing its help.
//
// The model comes from three sources only: the command record, what the implementation's
// signature tells (fields.hpp) and the documentation registry (lorekeep). Building it cannot
// fail: missing documentation gives empty texts and arg0, arg1, ... names, a missing
// implementation gives no options and no arguments. Only writing the help can fail.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/help/doc.hpp"
#include "quarn/quarn.hpp"
#include "reflect/reflect.hpp"

namespace quarn::detail {

// Writes the help of `cmd`, selected by `fullCommand` (root first, at least one name, as the
// user sees it). `program` begins the environment variables' names; empty: the root shown.
[[nodiscard]] errors::Error showHelp(std::ostream& out, const Cmd& cmd,
                                     const std::vector<std::string>& fullCommand,
                                     const Config& conf, std::string_view program = {});

// The document generators: they build the model of the whole tree under `cmd` and write it as
// one manual page or one markdown document (document.hpp). Only writing can fail.
[[nodiscard]] errors::Error generateMan(std::ostream& out, const Cmd& cmd, const Config& conf);
[[nodiscard]] errors::Error generateMarkdown(std::ostream& out, const Cmd& cmd, const Config& conf,
                                             int level);

// The model of `cmd` and, recursively, of its subcommands. `hasConfigFromOption` adds the
// reserved config option to every command with an implementation; `program` as for `showHelp`.
Doc constructDoc(const Cmd& cmd, const Config& conf, const std::vector<std::string>& fullCommand,
                 bool hasConfigFromOption, std::string_view program = {});
Synopsis constructSynopsis(const Cmd& cmd, const std::vector<std::string>& fullCommand);
ArgumentSet constructArguments(const Cmd& cmd);
// The registered documentation of the implementation, trimmed.
std::string constructDescription(const Cmd& cmd);
// The option fields in order of first appearance, the config option last. `program` (the
// root's name) prefixes the options' environment variables; without it they have none.
std::vector<DocOption> constructOptions(const Cmd& cmd, bool hasConfigFromOption,
                                        std::string_view program = {});
// The environment variable that the environment reader takes for `option` of `program`.
std::string environmentVariable(std::string_view program, std::string_view option);
// What a value of `t` is called where an option's or argument's value is shown: "int",
// "string", an enumeration's name in kebab case.
std::string placeholderOf(const reflect::Type* t);
// The files that feed `cmd`, in reading order; file functions only form names here.
std::vector<DocConfig> constructConfigDocs(const Cmd& cmd, const Config& conf);
// Whether the implementation has option fields (the config option does not count).
bool hasOptions(const Cmd& cmd);

// The registered parameter names of `impl` without those at the positions in `leaveOut`
// (counted over all parameters; positions past the registered list are ignored).
std::vector<std::string> functionParams(const reflect::Value& impl,
                                        std::span<const std::size_t> leaveOut);

// Normalises text into paragraphs: lines trimmed, consecutive non-empty lines joined with
// blanks, paragraphs separated by an empty line. A text ending in a line break ends in an empty
// paragraph, so the result ends in "\n\n".
std::string paragraphs(std::string_view s);

}  // namespace quarn::detail
