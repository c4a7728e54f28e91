// The tool as the host compiler of the Go links it starts.
//
// Before every external link, Go's linker runs the host compiler on a trivial C file to learn
// which flags it supports: each question compiles and links a program, and together they were a
// sixth of a cold run. The answers depend on the compiler and the flags alone, so the tool keeps
// them: a build it starts names the tool itself as the host compiler (with
// `hostCompilerVariable` naming the directory of the answers in the environment), and the tool,
// run that way, asks the real compiler each question once, replays the recorded answer
// afterwards, and hands every other call to the real compiler unchanged.
#pragma once

#include <optional>
#include <string_view>

namespace quarn::tools::detail {

// The variable that makes the tool act as the host compiler; its value is the directory of the
// recorded answers. Lower case and beginning with "quarn", as the framework's own switches are,
// so that no program reads it as one of its options.
inline constexpr std::string_view hostCompilerVariable = "quarnhostcompiler";

// The host compiler the tool stands in for: the go command's own choice for a program without
// C++ sources when nothing names another.
inline constexpr std::string_view defaultHostCompiler = "gcc";

// Whether a build links with `defaultHostCompiler`: no CC variable names another, and no
// settings file of the go command's may (only the go command reads those).
bool linksWithDefaultCompiler();

// What Go's linker writes before asking the compiler about a flag, in a file of that name in the
// directory it asks from.
inline constexpr std::string_view probeFile = "trivial.c";
inline constexpr std::string_view probeSource = "int main() { return 0; }";

// Acts as the host compiler when `hostCompilerVariable` is set: answers a question about a flag
// (the arguments end with `probeFile`, which holds `probeSource`) from the record of the real
// compiler's answer, recording it first, and runs the real compiler with every other argument
// list in place of the tool. Returns the status to end with; nothing when the variable is unset.
std::optional<int> runAsHostCompiler(int argc, char** argv);

}  // namespace quarn::tools::detail
