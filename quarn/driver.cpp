// The driver: prepares the tree, selects the command and runs the stages in their fixed order.
#include "quarn/driver.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <ostream>

#include "lorekeep/lorekeep.hpp"
#include "quarn/apply.hpp"
#include "quarn/casing.hpp"
#include "quarn/command.hpp"
#include "quarn/commandline.hpp"
#include "quarn/config.hpp"
#include "quarn/config_source.hpp"
#include "quarn/env.hpp"
#include "quarn/fields.hpp"
#include "quarn/help/formathelp.hpp"
#include "quarn/help/help.hpp"
#include "quarn/input.hpp"
#include "quarn/output.hpp"

namespace quarn::detail {

namespace {

// The live process environment, which steers the framework itself (not the program's options).
std::string_view processVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A signed decimal integer; anything else, the empty text included, is 0.
int markdownLevel(std::string_view s) {
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  int level = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), level);
  return ec == std::errc() && end == s.data() + s.size() ? level : 0;
}

// Every message of the driver is one line; line breaks in an exception's text become blanks.
std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
  return text;
}

// The option fields of a command's implementation; none without one.
std::vector<Field> optionFields(const Cmd& cmd) {
  const reflect::Type* fn = signatureOf(cmd);
  return fn ? fields(structParameters(fn)) : std::vector<Field>{};
}

std::vector<std::string> boolFieldNames(std::span<const Field> options) {
  std::vector<std::string> names;
  for (const Field& f : boolFields(options)) names.push_back(f.name);
  return names;
}

bool hasFieldNamed(std::span<const Field> options, std::string_view name) {
  return std::any_of(options.begin(), options.end(),
                     [&](const Field& f) { return f.name == name; });
}

// What `f` returns, or the error of an exception that escaped the program's code within it: a
// std::exception's message on one line, "unknown exception" for anything else. The
// malformed-tree stop passes on. Exit functions are called outside, so that one that throws is
// not caught here.
template <class F>
auto guarded(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const ProgrammingError&) {
    throw;
  } catch (const std::exception& ex) {
    return errors::New(oneLine(ex.what()));
  } catch (...) {
    return errors::New("unknown exception");
  }
}

// The root as the user reaches it: its usage when it has one.
const std::string& rootDisplay(const Cmd& root) {
  return root.usage.empty() ? root.name : root.usage;
}

// Why `cmd`'s implementation cannot run, naming the parameter at fault by its registered name,
// else by its position.
std::string refusalText(const Cmd& cmd, const Config& conf) {
  Refusal r = refusal(cmd, conf);
  if (r.parameter < 0) return r.reason;
  const reflect::Type* fn = signatureOf(cmd);
  auto at = static_cast<std::size_t>(r.parameter);
  std::vector<std::string> names = lorekeep::FunctionParams(cmd.impl.value());
  std::string name = names.size() == fn->params.size() && !names[at].empty()
                         ? names[at]
                         : "#" + std::to_string(at + 1);
  return "parameter " + name + " (" + fn->params[at]->text + "): " + r.reason;
}

// One run after the tree is prepared; each failure is reported here and ends the run.
class Run {
 public:
  Run(std::istream& in, std::ostream& out, std::ostream& err, std::function<void(int)>& exit,
      const Config& conf)
      : in_(in), out_(out), err_(err), exit_(exit), conf_(conf) {}

  void generate(const Cmd& tree, std::string_view format) {
    errors::Error err = guarded([&] {
      return format == "man"
                 ? generateMan(out_, tree, conf_)
                 : generateMarkdown(out_, tree, conf_,
                                    markdownLevel(processVariable("quarnmarkdownlevel")));
    });
    if (err) return fail(err.message());
    finish();
  }

  void run(const Cmd& tree, const std::vector<std::string>& env, std::vector<std::string> args) {
    // The program path goes; the arguments themselves are moved on, never copied.
    if (!args.empty()) args.erase(args.begin());
    Selection s = selectCommand(tree, std::move(args));
    if (!tree.usage.empty()) s.path.front() = tree.usage;
    if (s.cmd.helpRequested) return help(s);
    if (!s.cmd.impl.hasValue()) return failWithHint("subcommand not specified", s);

    const std::vector<Field> options = optionFields(s.cmd);
    // Read once the command is known: its fields decide which values are lists.
    Env e = readEnv(tree.name, env, options);
    CommandLine cl = readLine(s, options);
    if (asksForHelp(s, options, cl)) return help(s);

    // The program's own configuration sources may throw too.
    auto c = guarded([&] { return readConfig(s.cmd, cl, conf_); });
    if (!c.ok()) {
      // The only message of the driver without a line end.
      err_ << "configuration error: " << c.error().message();
      return exit_(1);
    }
    if (auto err = validateInput(s.cmd, conf_, *c, e, cl)) return failWithHint(err.message(), s);
    if (auto err = callAndPrint(s.cmd, *c, e, cl)) return failWith(err);
    finish();
  }

  // A one-command program whose implementation cannot run: help still shows, with the reason,
  // and anything else fails with the reason in one line.
  void refuse(const Cmd& tree, std::vector<std::string> args) {
    if (!args.empty()) args.erase(args.begin());
    Selection s = selectCommand(tree, std::move(args));
    s.path.front() = rootDisplay(tree);
    std::string why = refusalText(tree, conf_);
    if (!s.cmd.helpRequested) {
      const std::vector<Field> options = optionFields(s.cmd);
      if (!asksForHelp(s, options, readLine(s, options))) {
        return fail(s.path.front() + ": cannot run: " + why);
      }
    }
    errors::Error err = guarded([&] {
      Doc doc = constructDoc(s.cmd, conf_, s.path, hasConfigFromOption(conf_));
      if (!doc.description.empty()) doc.description += "\n\n";
      doc.description += "It cannot run: " + why + ".";
      return formatHelp(out_, doc);
    });
    if (err) return fail(err.message());
    finish();
  }

 private:
  static CommandLine readLine(const Selection& s, std::span<const Field> options) {
    return readArgs(boolOptions(boolFieldNames(options), s.cmd.shortForms), s.rest);
  }

  static bool asksForHelp(const Selection& s, std::span<const Field> options,
                          const CommandLine& cl) {
    return hasHelpOption(hasFieldNamed(options, "help"), s.cmd.shortForms, cl.options);
  }

  // The implementation's error result, a failed print, or an exception that escaped the
  // program's code (the implementation, or a String method or reader while printing).
  errors::Error callAndPrint(const Cmd& cmd, const ConfigValues& c, const Env& e,
                             const CommandLine& cl) {
    return guarded([&]() -> errors::Error {
      auto results = apply(in_, out_, cmd, c, e, cl);
      if (!results.ok()) return results.error();
      return printOutput(out_, *results);
    });
  }

  void help(const Selection& s) {
    if (auto err = guarded([&] { return showHelp(out_, s.cmd, s.path, conf_); }))
      return fail(err.message());
    finish();
  }

  // A run that wrote its output has succeeded only once the output has reached the system.
  void finish() {
    if (auto err = flushOutput(out_)) fail(err.message());
  }

  void fail(const std::string& message) {
    err_ << message << '\n';
    exit_(1);
  }

  // An implementation's failure: its message, unless it has none, and its exit status.
  void failWith(const errors::Error& err) {
    if (!err.message().empty()) err_ << err.message() << '\n';
    exit_(ExitStatusOf(err).value_or(1));
  }

  void failWithHint(const std::string& message, const Selection& s) {
    err_ << message << '\n';
    suggestHelp(err_, s.cmd, s.path);
    exit_(1);
  }

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  std::function<void(int)>& exit_;
  const Config& conf_;
};

}  // namespace

namespace {

// A malformed tree is the program's fault, unless `refuse` says its user is to be told.
void start(std::istream& in, std::ostream& out, std::ostream& err, std::function<void(int)>& exit,
           Cmd cmd, const Config& conf, const std::vector<std::string>& env,
           std::vector<std::string> args, bool refuse) {
  cmd = insertHelp(std::move(cmd));
  cmd.name = programName(args.empty() ? std::string() : args.front());
  Run run(in, out, err, exit, conf);
  if (auto invalid = validateCommand(cmd, conf)) {
    if (!refuse) throw ProgrammingError(invalid.message());
    return run.refuse(cmd, std::move(args));
  }
  std::string_view generate = processVariable("quarngenerate");
  if (generate == "man" || generate == "markdown") return run.generate(cmd, generate);
  run.run(cmd, env, std::move(args));
}

}  // namespace

void drive(std::istream& in, std::ostream& out, std::ostream& err, std::function<void(int)> exit,
           Cmd cmd, Config conf, std::vector<std::string> env, std::vector<std::string> args) {
  start(in, out, err, exit, std::move(cmd), conf, env, std::move(args), false);
}

void driveFunction(std::istream& in, std::ostream& out, std::ostream& err,
                   std::function<void(int)> exit, reflect::Any impl, std::string usage,
                   std::vector<std::string> env, std::vector<std::string> args) {
  start(in, out, err, exit, Cmd{.usage = std::move(usage), .impl = std::move(impl)}, Config{}, env,
        std::move(args), true);
}

std::string joinCommandPath(const std::vector<std::string>& path) {
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += ' ';
    text += path[i];
  }
  return text;
}

Cmd insertHelp(Cmd cmd) {
  bool hasHelp = false;
  for (Cmd& child : cmd.subcommands) {
    hasHelp = hasHelp || child.name == "help";
    child = insertHelp(std::move(child));
  }
  if (!hasHelp) cmd.subcommands.push_back(Cmd{.name = "help", .isHelp = true});
  return cmd;
}

std::string programName(const std::string& programPath) {
  auto slash = programPath.rfind('/');
  return kebabCase(slash == std::string::npos ? programPath : programPath.substr(slash + 1));
}

Selection selectCommand(const Cmd& cmd, std::vector<std::string> args) {
  const Cmd* child = args.empty() ? nullptr : subcommand(cmd, args.front());
  if (!child) return Selection{defaultCommand(cmd), {cmd.name}, std::move(args)};
  args.erase(args.begin());
  if (child->isHelp) {
    Selection help{cmd, {cmd.name}, std::move(args)};
    help.cmd.helpRequested = true;
    return help;
  }
  Selection below = selectCommand(*child, std::move(args));
  below.path.insert(below.path.begin(), cmd.name);
  return below;
}

const Cmd& defaultCommand(const Cmd& cmd) {
  if (cmd.impl.hasValue()) return cmd;
  for (const Cmd& child : cmd.subcommands) {
    if (child.isDefault) return child;
  }
  return cmd;
}

const Cmd* subcommand(const Cmd& cmd, std::string_view name) {
  for (const Cmd& child : cmd.subcommands) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

bool hasHelpSubcommand(const Cmd& cmd) {
  for (const Cmd& child : cmd.subcommands) {
    if (child.isHelp) return true;
  }
  return false;
}

bool hasCustomHelpOption(const Cmd& cmd) { return hasFieldNamed(optionFields(cmd), "help"); }

void suggestHelp(std::ostream& out, const Cmd& cmd, const std::vector<std::string>& path) {
  if (hasHelpSubcommand(cmd)) {
    out << "Show help:\n" << joinCommandPath(path) << " help\n";
  } else if (!hasCustomHelpOption(cmd)) {
    out << "Show help:\n" << joinCommandPath(path) << " --help\n";
  }
}

}  // namespace quarn::detail
