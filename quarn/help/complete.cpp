// Completion candidates from the documentation model: the words typed are walked as the driver
// selects a command and the command-line reader reads options, then the model of the command
// reached says what may come next.
#include "quarn/help/complete.hpp"

#include <algorithm>
#include <exception>
#include <set>
#include <span>

#include "quarn/commandline.hpp"
#include "quarn/config_source.hpp"
#include "quarn/driver.hpp"
#include "quarn/help/help.hpp"
#include "quarn/utf8.hpp"

namespace quarn::detail {

namespace {

// Bounds on what one tab prints, whatever a completer or a model holds.
constexpr std::size_t maxCandidates = 10000;
constexpr std::size_t maxValueSize = 4096;
constexpr std::size_t maxDescriptionSize = 100;

bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
  });
}

// The first paragraph of a description, on one line and short enough for a menu; cut on a
// character boundary.
std::string menuLine(std::string_view description) {
  std::string text = paragraphs(description);
  text = text.substr(0, text.find("\n\n"));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f) c = ' ';
  }
  if (text.size() <= maxDescriptionSize) return text;
  std::size_t cut = maxDescriptionSize - 3;
  // Back to the start of a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

// Gathers the candidates that begin with the word under the cursor.
class Candidates {
 public:
  explicit Candidates(std::string_view word) : word_(word) {}

  void add(std::string value, std::string_view description = {}) {
    if (!value.starts_with(word_) || value.size() > maxValueSize || hasControl(value)) return;
    if (result_.candidates.size() >= maxCandidates || !seen_.insert(value).second) return;
    result_.candidates.push_back(Candidate{std::move(value), menuLine(description)});
  }

  bool empty() const { return result_.candidates.empty(); }
  Completion& result() { return result_; }

 private:
  std::string_view word_;
  std::set<std::string> seen_;
  Completion result_;
};

// Values whose text the shell's file names may well be.
bool takesText(std::string_view placeholder) {
  return placeholder == "string" || placeholder == "value" || placeholder == "file";
}

// The children of `cmd` by name, the help subcommand included: it is a word one types.
void addChildren(Candidates& out, const Cmd& cmd, const Doc& doc) {
  for (std::size_t i = 0; i < cmd.subcommands.size() && i < doc.subcommands.size(); ++i) {
    const Cmd& child = cmd.subcommands[i];
    out.add(child.name, child.isHelp ? "Show help" : doc.subcommands[i].description);
  }
}

// After the help subcommand: the words name the command whose help is asked for.
Completion helpTopics(const Cmd& level, std::span<const std::string> words, const Config& conf,
                      std::vector<std::string> path, std::string_view word) {
  const Cmd* topic = &level;
  for (const std::string& w : words) {
    const Cmd* child = subcommand(*topic, w);
    if (child == nullptr || child->isHelp) return {};
    topic = child;
    path.push_back(w);
  }
  Doc doc = constructDoc(*topic, conf, path, false);
  Candidates out(word);
  for (std::size_t i = 0; i < topic->subcommands.size() && i < doc.subcommands.size(); ++i) {
    if (!topic->subcommands[i].isHelp) {
      out.add(topic->subcommands[i].name, doc.subcommands[i].description);
    }
  }
  return std::move(out.result());
}

const DocOption* optionNamed(const Doc& doc, std::string_view name) {
  for (const DocOption& o : doc.options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// The long name of an option as read: a short form becomes the option it stands for.
std::string longName(const Doc& doc, const Option& o) {
  if (!o.shortForm) return o.name;
  for (const DocOption& d : doc.options) {
    if (std::find(d.shortNames.begin(), d.shortNames.end(), o.name) != d.shortNames.end()) {
      return d.name;
    }
  }
  return o.name == "h" ? "help" : o.name;
}

std::vector<std::string> valuesOf(const DocOption& o) {
  if (o.isBool) return {"true", "false"};
  return o.choices;
}

// A word beginning with "-": the options of the command that may still be given.
void addOptions(Candidates& out, const Doc& doc, const std::vector<std::string>& given,
                std::string_view word, bool atRoot, bool hasVersion) {
  if (auto equals = word.find('='); word.starts_with("--") && equals != std::string_view::npos) {
    const DocOption* o = optionNamed(doc, word.substr(2, equals - 2));
    if (o == nullptr) return;
    std::string head(word.substr(0, equals + 1));
    for (const std::string& v : valuesOf(*o)) out.add(head + v, {});
    return;
  }
  auto isGiven = [&](const std::string& name) {
    return std::find(given.begin(), given.end(), name) != given.end();
  };
  const bool shortOnly = !word.starts_with("--") && word.size() > 1;
  for (const DocOption& o : doc.options) {
    if (!o.acceptsMultiple && isGiven(o.name)) continue;
    if (!shortOnly) out.add("--" + o.name, o.description);
    for (const std::string& s : o.shortNames) out.add("-" + s, o.description);
  }
  if (doc.hasHelpOption && !isGiven("help")) {
    if (!shortOnly) out.add("--help", "Show help");
    bool hTaken = std::any_of(doc.options.begin(), doc.options.end(), [](const DocOption& o) {
      return std::find(o.shortNames.begin(), o.shortNames.end(), "h") != o.shortNames.end();
    });
    if (!hTaken) out.add("-h", "Show help");
  }
  if (atRoot && hasVersion && !shortOnly && optionNamed(doc, "version") == nullptr) {
    out.add("--version", "Show the version");
  }
}

// The value of the option `o`, whatever the word under the cursor is.
void addOptionValue(Candidates& out, const DocOption& o) {
  for (const std::string& v : o.choices) out.add(v);
  if (o.choices.empty() && takesText(o.placeholder)) out.result().files = true;
}

// The positional argument at `index` of the command.
void addPositional(Candidates& out, const Cmd& cmd, const Doc& doc, const CommandLine& line,
                   std::string_view word) {
  const ArgumentSet& args = doc.arguments;
  auto index = line.positional.size();
  if (args.maxPositional > 0 && index >= static_cast<std::size_t>(args.maxPositional)) return;
  if (cmd.completer) {
    CompletionRequest request{.positional = line.positional, .word = std::string(word)};
    for (const Option& o : line.options) {
      request.options.emplace_back(
          longName(doc, o), o.value.isBool ? (o.value.boolean ? "true" : "false") : o.value.str);
    }
    Completion own;
    try {
      own = cmd.completer(request);
    } catch (const std::exception&) {
      // A completer that fails offers nothing; the shell still works.
      return;
    }
    for (Candidate& c : own.candidates) out.add(std::move(c.value), c.description);
    out.result().files = out.result().files || own.files;
    out.result().noSpace = out.result().noSpace || own.noSpace;
    return;
  }
  if (args.count <= 0) return;
  if (index >= static_cast<std::size_t>(args.count)) {
    if (!args.variadic) return;
    index = static_cast<std::size_t>(args.count) - 1;
  }
  if (index < args.choices.size() && !args.choices[index].empty()) {
    for (const std::string& v : args.choices[index]) out.add(v);
    return;
  }
  if (index < args.types.size() && takesText(args.types[index])) out.result().files = true;
}

// An argument that cannot be mistaken for an option or its value, ending the words read so
// that the reader shows what it would make of the word under the cursor.
const std::string probe = "\x01";

}  // namespace

bool isCompletionFormat(std::string_view format) {
  return format == "complete" || format == "bash" || format == "zsh" || format == "fish";
}

Completion complete(const Cmd& tree, const Config& conf, const std::vector<std::string>& words) {
  const std::string word = words.empty() ? std::string() : words.back();
  std::span<const std::string> before(words.data(), words.empty() ? 0 : words.size() - 1);

  // Only leading words select, as in the driver.
  const Cmd* level = &tree;
  std::vector<std::string> path{tree.name};
  std::size_t used = 0;
  for (; used < before.size(); ++used) {
    const Cmd* child = subcommand(*level, before[used]);
    if (child == nullptr) break;
    if (child->isHelp) return helpTopics(*level, before.subspan(used + 1), conf, path, word);
    level = child;
    path.push_back(child->name);
  }
  auto rest = before.subspan(used);

  Doc levelDoc = constructDoc(*level, conf, path, hasConfigFromOption(conf), tree.name);
  const Cmd& selected = defaultCommand(*level);
  const Doc* doc = &levelDoc;
  for (std::size_t i = 0; i < level->subcommands.size(); ++i) {
    if (&level->subcommands[i] == &selected) doc = &levelDoc.subcommands[i];
  }

  Candidates out(word);
  const bool hasChildren = std::any_of(level->subcommands.begin(), level->subcommands.end(),
                                       [](const Cmd& c) { return !c.isHelp; });
  // A leaf's one child is its help, which an empty word does not need to offer.
  if (rest.empty() && !word.starts_with('-') && (hasChildren || !word.empty())) {
    addChildren(out, *level, levelDoc);
    // An empty word lists the commands alone; a typed one may also begin an argument.
    if (word.empty() && hasChildren) return std::move(out.result());
  }
  if (!selected.impl.hasValue()) {
    // Nothing to run reads no options but the help option, and --version at the root.
    if (rest.empty() && word.starts_with('-')) {
      out.add("--help", "Show help");
      out.add("-h", "Show help");
      if (path.size() == 1 && !versionOf(conf).empty()) out.add("--version", "Show the version");
    }
    return std::move(out.result());
  }
  const bool childMatched = !out.empty();

  std::vector<std::string> boolNames;
  for (const DocOption& o : doc->options) {
    if (o.isBool) boolNames.push_back(o.name);
  }
  const auto bools = boolOptions(boolNames, selected.shortForms);
  CommandLine line = readArgs(bools, rest);
  std::vector<std::string> probed(rest.begin(), rest.end());
  probed.push_back(probe);
  CommandLine withProbe = readArgs(bools, probed);
  const bool atPositional = withProbe.positional.size() > line.positional.size();
  const bool afterDashes = std::find(rest.begin(), rest.end(), "--") != rest.end();

  // What the reader takes for an option is never an option's value.
  const bool looksLikeOption =
      word.size() > 1 && word[0] == '-' && (word[1] == '-' || (word[1] >= 'a' && word[1] <= 'z'));
  if (!atPositional && !looksLikeOption && !withProbe.options.empty()) {
    // The word is the value of the last option read.
    if (const DocOption* o = optionNamed(*doc, longName(*doc, withProbe.options.back()))) {
      addOptionValue(out, *o);
    }
    return std::move(out.result());
  }
  if (word.starts_with('-') && !afterDashes) {
    std::vector<std::string> given;
    for (const Option& o : line.options) given.push_back(longName(*doc, o));
    addOptions(out, *doc, given, word, path.size() == 1 && rest.empty(), !versionOf(conf).empty());
    return std::move(out.result());
  }
  addPositional(out, selected, *doc, line, word);
  if (childMatched) out.result().files = false;
  return std::move(out.result());
}

errors::Error writeCompletion(std::ostream& out, const Completion& completion) {
  for (const Candidate& c : completion.candidates) {
    if (c.value.empty() || hasControl(c.value)) continue;
    out << c.value;
    std::string description = menuLine(c.description);
    if (!description.empty()) out << '\t' << description;
    out << '\n';
  }
  out << ':';
  if (completion.files) out << " files";
  if (completion.noSpace) out << " nospace";
  out << '\n';
  if (!out) return errors::New("failed to write the completion");
  return {};
}

errors::Error generateCompletion(std::ostream& out, const Cmd& tree, const Config& conf,
                                 std::string_view format, const std::vector<std::string>& args) {
  if (format != "complete") {
    std::string command = args.empty() ? std::string() : args.front();
    command = command.substr(command.rfind('/') + 1);
    return writeCompletionScript(out, format, command);
  }
  std::vector<std::string> words;
  if (!args.empty()) words.assign(args.begin() + 1, args.end());
  return writeCompletion(out, complete(tree, conf, words));
}

}  // namespace quarn::detail
