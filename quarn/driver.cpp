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
#include "quarn/help/complete.hpp"
#include "quarn/help/formathelp.hpp"
#include "quarn/help/help.hpp"
#include "quarn/input.hpp"
#include "quarn/output.hpp"
#include "quarn/suggest.hpp"

namespace quarn::detail {

namespace {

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

// A word the command-line reader would take as a positional argument rather than an option.
bool isWord(const std::string& arg) { return !arg.empty() && arg.front() != '-'; }

// Whether the command takes positional arguments at all.
bool takesPositional(const Cmd& cmd) {
  if (cmd.maxPositional > 0) return true;
  const reflect::Type* fn = signatureOf(cmd);
  if (fn == nullptr) return false;
  for (const reflect::Type* t : positionalParameters(fn)) {
    if (!isReader(t) && !isWriter(t)) return true;
  }
  return false;
}

// The first word left names no child of a command that has children, and the command to run
// cannot take it as a positional argument: a mistyped command, most likely.
bool namesNoCommand(const Selection& s) {
  if (s.rest.empty() || s.level == nullptr || !isWord(s.rest.front())) return false;
  const auto& children = s.level->subcommands;
  bool hasChildren =
      std::any_of(children.begin(), children.end(), [](const Cmd& c) { return !c.isHelp; });
  return hasChildren && !takesPositional(s.cmd);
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
      const Config& conf, Parts parts)
      : in_(in), out_(out), err_(err), exit_(exit), conf_(conf), parts_(parts) {}

  void generate(const Cmd& tree, std::string_view format, const EnvScan& env) {
    errors::Error err = guarded([&] {
      return format == "man"
                 ? generateMan(out_, tree, conf_)
                 : generateMarkdown(out_, tree, conf_,
                                    markdownLevel(env.frameworkValue("quarnmarkdownlevel")));
    });
    if (err) return fail(err.message());
    finish();
  }

  // Completion and its scripts: from the model, before any input is read.
  void completion(const Cmd& tree, std::string_view format, const std::vector<std::string>& args) {
    errors::Error err =
        guarded([&] { return generateCompletion(out_, tree, conf_, format, args); });
    if (err) return fail(err.message());
    finish();
  }

  void run(const Cmd& tree, const EnvScan& env, std::vector<std::string> args) {
    // The program path goes; the arguments themselves are moved on, never copied.
    if (!args.empty()) args.erase(args.begin());
    Selection s = selectCommand(tree, std::move(args));
    s.path.front() = rootDisplay(tree);
    program_ = tree.name;
    if (!s.unknown.empty()) return unknownCommand(s, s.unknown);
    if (s.cmd.helpRequested) return help(s);
    if (asksForVersion(s)) return version(tree);
    if (!s.cmd.impl.hasValue()) return withoutImplementation(s);
    if (namesNoCommand(s)) return unknownCommand(s, s.rest.front());

    const std::vector<Field> options = optionFields(s.cmd);
    // Read once the command is known: its fields decide which values are lists.
    Env e = readEnv(env, options);
    CommandLine cl = readLine(s, options);
    if (asksForHelp(s, options, cl)) return help(s);

    // The program's own configuration sources may throw too.
    auto c = parts_.readConfig ? guarded([&] { return parts_.readConfig(s.cmd, cl, conf_); })
                               : errors::Result<ConfigValues>(ConfigValues{});
    if (!c.ok()) return fail("configuration error: " + c.error().message());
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
      Doc doc = constructDoc(s.cmd, conf_, s.path, hasConfigFromOption(conf_), tree.name);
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
      if (results->empty()) return {};
      return parts_.printOutput(out_, *results);
    });
  }

  // A default command's help is its parent's, which shows the default's usage and options
  // beside the other commands.
  void help(const Selection& s) {
    const Cmd& shown = s.byDefault ? *s.level : s.cmd;
    if (auto err = guarded([&] { return showHelp(out_, shown, s.path, conf_, program_); }))
      return fail(err.message());
    finish();
  }

  // Nothing to run: with no arguments, or when they ask for it, the help; a word that names no
  // child is an unknown command; options alone leave the command unspecified.
  void withoutImplementation(const Selection& s) {
    if (s.rest.empty()) return help(s);
    if (isWord(s.rest.front()) && s.level != nullptr) return unknownCommand(s, s.rest.front());
    CommandLine cl = readArgs(boolOptions({}, s.cmd.shortForms), s.rest);
    if (hasHelpOption(false, s.cmd.shortForms, cl.options)) return help(s);
    failWithHint("subcommand not specified", s);
  }

  // Only the root takes --version, as the first word after it, unless the command run there
  // has an option of that name.
  bool asksForVersion(const Selection& s) const {
    if (s.path.size() != 1 || s.rest.empty() || s.rest.front() != "--version") return false;
    return !versionOf(conf_).empty() && !hasFieldNamed(optionFields(s.cmd), "version");
  }

  void version(const Cmd& tree) {
    out_ << tree.name << ' ' << versionOf(conf_) << '\n';
    finish();
  }

  void unknownCommand(const Selection& s, const std::string& word) {
    const Cmd& level = s.level != nullptr ? *s.level : s.cmd;
    std::vector<std::string> names;
    for (const Cmd& child : level.subcommands) names.push_back(child.name);
    err_ << "unknown command \"" << word << "\" for \"" << joinCommandPath(s.path) << "\"\n";
    if (auto hint = didYouMean(closeNames(word, names)); !hint.empty()) err_ << hint << '\n';
    suggestHelp(err_, level, s.path);
    exit_(1);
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
  const Parts parts_;
  // The root's own name, which begins the environment variables' names whatever it is shown as.
  std::string program_;
};

}  // namespace

namespace {

// A malformed tree is the program's fault, unless `refuse` says its user is to be told.
void start(std::istream& in, std::ostream& out, std::ostream& err, std::function<void(int)>& exit,
           Cmd cmd, const Config& conf, EnvEntries env, std::vector<std::string> args, bool refuse,
           Parts parts) {
  cmd = insertHelp(std::move(cmd));
  cmd.name = programName(args.empty() ? std::string() : args.front());
  Run run(in, out, err, exit, conf, parts);
  if (auto invalid = validateCommand(cmd, conf)) {
    if (!refuse) throw ProgrammingError(invalid.message());
    return run.refuse(cmd, std::move(args));
  }
  // One pass over the environment: the framework's own switches and the program's variables.
  const EnvScan scan = scanEnv(cmd.name, env);
  std::string_view generate = scan.frameworkValue("quarngenerate");
  if (generate == "man" || generate == "markdown") return run.generate(cmd, generate, scan);
  if (isCompletionFormat(generate)) return run.completion(cmd, generate, args);
  run.run(cmd, scan, std::move(args));
}

}  // namespace

void drive(std::istream& in, std::ostream& out, std::ostream& err, std::function<void(int)> exit,
           Cmd cmd, Config conf, EnvEntries env, std::vector<std::string> args, Parts parts) {
  start(in, out, err, exit, std::move(cmd), conf, env, std::move(args), false, parts);
}

void driveFunction(std::istream& in, std::ostream& out, std::ostream& err,
                   std::function<void(int)> exit, reflect::Any impl, std::string usage,
                   EnvEntries env, std::vector<std::string> args) {
  start(in, out, err, exit, Cmd{.usage = std::move(usage), .impl = std::move(impl)}, Config{}, env,
        std::move(args), true, Parts{.printOutput = &printOutput});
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

namespace {

Selection helpTopic(const Cmd& cmd, const std::vector<std::string>& words) {
  const Cmd* topic = &cmd;
  std::vector<std::string> path{cmd.name};
  std::string unknown;
  for (const std::string& word : words) {
    if (!isWord(word)) break;
    const Cmd* child = subcommand(*topic, word);
    if (child == nullptr) {
      unknown = word;
      break;
    }
    if (child->isHelp) break;
    topic = child;
    path.push_back(word);
  }
  Selection help{*topic, std::move(path), {}, topic, false, std::move(unknown)};
  help.cmd.helpRequested = true;
  return help;
}

}  // namespace

Selection selectCommand(const Cmd& cmd, std::vector<std::string> args) {
  const Cmd* child = args.empty() ? nullptr : subcommand(cmd, args.front());
  if (!child) {
    const Cmd& selected = defaultCommand(cmd);
    return Selection{selected, {cmd.name}, std::move(args), &cmd, &selected != &cmd, {}};
  }
  args.erase(args.begin());
  if (child->isHelp) {
    return helpTopic(cmd, args);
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
