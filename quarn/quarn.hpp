// The framework's public entry: a program describes itself as a tree of commands (`Cmd`) and a
// tree of configuration sources (`Config`) and hands both to `Exec`.
//
//   namespace app {
//   struct Options { bool Verbose = false; int Port = 8080; };
//   BOOST_DESCRIBE_STRUCT(Options, (), (Verbose, Port))
//   errors::Error Serve(Options o, std::string dir) { ... }
//   }  // namespace app
//   int main(int argc, char** argv) {
//     quarn::Exec(argc, argv, reflect::named<&app::Serve>(), quarn::Etc());
//   }
//
// `reflect::named` records the function's name (app.Serve), under which its documentation is
// found in the registry; a bare function pointer works the same but its help has no text.
//
// The signature of an implementation decides its inputs: fields of described record parameters
// are options, other parameters are positional arguments (a last `quarn::Variadic<T>` takes any
// number), `std::istream&` and `std::ostream&` receive standard input and output. A parameter or
// public field of a class that is neither described nor a type the framework knows does not
// compile. Its results are printed on standard output; a last `errors::Error` result, or the
// error of an `errors::Result<T>` result, ends the run with its message and status 1, and so
// does an exception that escapes the implementation.
//
// Contract: every constructor and setter takes values and returns a new value; none fails and
// none reads files or validates. The tree is checked when `Exec` runs; a malformed tree is a
// programming error that stops the process with `ProgrammingError`. Everything runs on the
// calling thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "reflect/reflect.hpp"

namespace quarn {

// As the last parameter of an implementation: any number of trailing positional arguments.
template <class T>
using Variadic = reflect::Variadic<T>;

// Shell completion of a command's positional arguments beyond what its signature tells (enum
// names, file names): what the program's completer is asked, and what it answers.
struct CompletionRequest {
  // The positional arguments before the word, and the options given, by long name, with their
  // values as typed ("true" for a flag without one).
  std::vector<std::string> positional{};
  std::vector<std::pair<std::string, std::string>> options{};
  // The word under the cursor, possibly empty.
  std::string word{};
};

struct Candidate {
  std::string value{};
  std::string description{};  // one line, shown by the shells that show one
};

struct Completion {
  std::vector<Candidate> candidates{};
  bool files = false;    // the shell completes file names too
  bool noSpace = false;  // a candidate is a beginning: no blank after it
};

// One command of the tree. Plain value, copied freely. Every member has an initializer so that
// designated initialisation of a part of them compiles without warnings.
struct Cmd {
  // The word that selects the command; the driver names the root after the program file.
  std::string name{};
  // On the root only: how help, usage lines and hints show the program ("quarn exec
  // strings.Repeat"), instead of its name; empty for the name. The name still makes the
  // environment prefix and the configuration file names.
  std::string usage{};
  // A function (pointer or std::function), or empty for a command that only groups children.
  reflect::Any impl{};
  // In the order of help listings and of every search over the children.
  std::vector<Cmd> subcommands{};
  // Runs when the parent has no implementation and the arguments name no child.
  bool isDefault = false;
  // Bounds on positional arguments; 0 or less means unset.
  int minPositional = 0;
  int maxPositional = 0;
  // Pairs of an option's long name and its one-letter short form: verbose, v, output, o.
  std::vector<std::string> shortForms{};
  // Free text; help text comes from the documentation registry instead.
  std::string description{};
  // Set by the driver only: the inserted help child, and the command whose help was asked for.
  bool isHelp = false;
  bool helpRequested = false;
  // Completes the positional arguments; empty: from the signature.
  std::function<Completion(const CompletionRequest&)> completer{};
};

// A configuration file handle: the name a source formed; the stream is opened by the loader on
// first read, never by the source.
struct file {
  std::string filename{};
  std::shared_ptr<std::istream> file{};
};

// One configuration source. `file` decides when set, else `fromOption`, else `merge` (members in
// increasing precedence). An empty Config is an empty merge and yields nothing.
struct Config {
  std::function<quarn::file(const Cmd&)> file{};
  std::vector<Config> merge{};
  // The files named by the `config` option on the command line.
  bool fromOption = false;
  // Missing or unreadable files are skipped silently.
  bool optional = false;
  // The program's version, shown by --version and in the manual; no source of values, so it
  // can stand beside the sources in `Exec`. The first one found, depth first, counts.
  std::string version{};
};

// The malformed-tree stop: thrown by the driver before any input is read; its message is the
// validation message. Uncaught, the runtime prints it and aborts.
class ProgrammingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {

template <class T>
struct isStdFunction : std::false_type {};
template <class Sig>
struct isStdFunction<std::function<Sig>> : std::true_type {};

// Function pointers stay pointers (so their recorded names are found); other non-generic
// callables become std::function; anything else is kept as it is and refused by validation.
template <class F>
reflect::Any implementation(F impl) {
  if constexpr (std::is_same_v<F, std::nullptr_t>) {
    return {};
  } else if constexpr (std::is_same_v<F, reflect::Any>) {
    return impl;
  } else if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
    return reflect::Any(impl);
  } else if constexpr (!isStdFunction<F>::value && requires { std::function{impl}; }) {
    return reflect::Any(std::function{std::move(impl)});
  } else {
    return reflect::Any(std::move(impl));
  }
}

template <class... C>
concept Configs = (std::same_as<std::remove_cvref_t<C>, Config> && ...);
template <class... C>
concept Cmds = (std::same_as<std::remove_cvref_t<C>, Cmd> && ...);

struct ConfigValues;
struct CommandLine;
errors::Result<ConfigValues> readConfig(const Cmd& cmd, const CommandLine& cl, const Config& conf);
errors::Error printOutput(std::ostream& out, const std::vector<reflect::Value>& results);

// The parts of a run that not every program needs, reached only through these pointers: a
// program links the configuration-file reader (and its parser) and the value printer only when
// its `Exec` call names them. Null when the program cannot need the part: it has no
// configuration sources, or its one implementation returns nothing.
struct Parts {
  errors::Result<ConfigValues> (*readConfig)(const Cmd&, const CommandLine&,
                                             const Config&) = nullptr;
  errors::Error (*printOutput)(std::ostream&, const std::vector<reflect::Value>&) = nullptr;
};

// Every part, for a caller that cannot tell what the program needs.
inline Parts allParts() { return Parts{.readConfig = &readConfig, .printOutput = &printOutput}; }

// A function pointer or std::function whose result is void: nothing of its call is printed.
template <class F>
struct returnsNothing : std::false_type {};
template <class... A>
struct returnsNothing<void (*)(A...)> : std::true_type {};
template <class... A>
struct returnsNothing<std::function<void(A...)>> : std::true_type {};

template <class Impl, class... C>
Parts partsFor() {
  Parts parts;
  if constexpr (sizeof...(C) > 0) parts.readConfig = &readConfig;
  if constexpr (!returnsNothing<Impl>::value) parts.printOutput = &printOutput;
  return parts;
}

// The process argument list, program path first, as the platform holds it.
std::vector<std::string> processArgs();
// Runs the driver on the process streams, exit function and environment.
void execProcess(Cmd tree, Config conf, std::vector<std::string> args, Parts parts);

}  // namespace detail

// A command named `name` with implementation `impl` (a function, or nullptr for none).
template <class F, class... S>
requires(!std::same_as<std::remove_cvref_t<F>, Cmd> && detail::Cmds<S...>) Cmd
    Command(std::string name, F impl, S... subcommands) {
  return Cmd{.name = std::move(name),
             .impl = detail::implementation(std::move(impl)),
             .subcommands = {std::move(subcommands)...}};
}

// A command without implementation that groups `subcommands`.
template <class... S>
requires detail::Cmds<S...> Cmd Command(std::string name, S... subcommands) {
  return Cmd{.name = std::move(name), .subcommands = {std::move(subcommands)...}};
}

Cmd Default(Cmd cmd);
Cmd MinPositional(Cmd cmd, int min);
Cmd MaxPositional(Cmd cmd, int max);
// `pairs` is a flat list: long name, short form, repeated.
Cmd ShortForms(Cmd cmd, std::vector<std::string> pairs);
Cmd Describe(Cmd cmd, std::string description);
// Completes the command's positional arguments with `completer`, which must not block for long
// nor write anything: the shell waits for it at every tab.
Cmd CompleteWith(Cmd cmd, std::function<Completion(const CompletionRequest&)> completer);

// An implementation's error that ends the run with exit status `status` instead of 1, showing
// `message` on standard error, or nothing when it is empty: for a program that passes on the
// status of a child that has already said what went wrong. A status outside 1 to 255 gives 1.
errors::Error ExitStatus(int status, std::string message = {});
// The status an `ExitStatus` error carries; empty for every other error.
std::optional<int> ExitStatusOf(const errors::Error& err);

Config MergeConfigList(std::vector<Config> conf);
template <class... C>
requires detail::Configs<C...> Config MergeConfig(C... conf) {
  return MergeConfigList({std::move(conf)...});
}
// Every source at every depth made optional.
Config OptionalConfig(Config conf);
// /etc/NAME/config, optional.
Config Etc();
// $HOME/.NAME/config, then $HOME/.config/NAME/config overriding it, both optional.
Config UserConfig();
// The files named by the `config` option.
Config ConfigFromOption();
// Declares the program's version, given beside the sources: `Exec(tree, Etc(), Version("1.2"))`
// makes `PROG --version` print "PROG 1.2".
Config Version(std::string version);

namespace detail {

template <class Impl>
Cmd tree(Impl impl) {
  if constexpr (std::same_as<Impl, Cmd>) {
    return impl;
  } else {
    return Command("", std::move(impl));
  }
}

}  // namespace detail

// Runs the program: `impl` is a command tree or a bare implementation (a one-command program
// named after the program file); `conf` are the sources, a later one overriding an earlier one.
// Returns on success; failures end the process with status 1.
template <class Impl, class... C>
requires detail::Configs<C...>
void Exec(int argc, const char* const* argv, Impl impl, C... conf) {
  detail::execProcess(detail::tree(std::move(impl)), MergeConfig(std::move(conf)...),
                      std::vector<std::string>(argv, argv + argc), detail::partsFor<Impl, C...>());
}

// As above, with the argument list taken from the platform.
template <class Impl, class... C>
requires detail::Configs<C...>
void Exec(Impl impl, C... conf) {
  detail::execProcess(detail::tree(std::move(impl)), MergeConfig(std::move(conf)...),
                      detail::processArgs(), detail::partsFor<Impl, C...>());
}

}  // namespace quarn
