// The manual's content, independent of its format.
#include <algorithm>
#include <map>

#include "quarn/casing.hpp"
#include "quarn/help/document.hpp"
#include "quarn/help/help.hpp"
#include "quarn/help/usage.hpp"
#include "quarn/utf8.hpp"

namespace quarn::detail {

namespace {

using Kind = Block::Kind;

// Cuts the normalised text at its empty lines. A trailing line break in the input makes
// `paragraphs` end its result with a separator, which yields no entry here: "a\nb\n\nc\n"
// normalises to "a b\n\nc\n\n" and gives {"a b", "c"}. Empty text gives an empty list.
std::vector<std::string> paragraphList(std::string_view text) {
  std::string normal = paragraphs(text);
  std::vector<std::string> list;
  std::string_view rest = normal;
  while (!rest.empty()) {
    std::size_t end = rest.find("\n\n");
    if (end != 0) list.emplace_back(rest.substr(0, end));
    // Has to come before the removal: npos + 2 wraps around to 1, so the last paragraph would come
    // round again without its first character.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return list;
}

// The commands of the tree, root first, depth first, without the help subcommands.
std::vector<const Doc*> commandsOf(const Doc& root) {
  // The pointers lead into the tree under `root`, which must outlive the result and stay unchanged
  // meanwhile.
  std::vector<const Doc*> order;
  std::vector<const Doc*> stack{&root};
  while (!stack.empty()) {
    const Doc* doc = stack.back();
    stack.pop_back();
    order.push_back(doc);
    // Pushed in reverse because the stack gives back the last one first: children a and b, with a1
    // below a, come out as a, a1, b. Skipping a help subcommand skips all below it too.
    for (auto it = doc->subcommands.rbegin(); it != doc->subcommands.rend(); ++it) {
      if (!it->isHelp) stack.push_back(&*it);
    }
  }
  return order;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Entries that several commands share, in order of first appearance.
class Listing {
 public:
  void add(const std::string& label, const std::string& command) {
    // The row number offered is the size before the new row is added, which is the index that row
    // gets. For a known label nothing is inserted and `it` leads to its existing row.
    auto [it, inserted] = index_.try_emplace(label, commands_.size());
    if (inserted) {
      labels_.push_back(label);
      commands_.emplace_back();
    }
    commands_[it->second].push_back(command);
  }
  std::size_t size() const { return labels_.size(); }
  const std::string& label(std::size_t i) const { return labels_[i]; }
  const std::vector<std::string>& commands(std::size_t i) const { return commands_[i]; }

 private:
  std::map<std::string, std::size_t> index_;
  std::vector<std::string> labels_;
  std::vector<std::vector<std::string>> commands_;
};

class Builder {
 public:
  explicit Builder(std::string_view home) : home_(home) {}

  void add(Kind kind, std::string text, std::vector<std::string> paragraphs = {}) {
    blocks_.push_back(Block{kind, std::move(text), std::move(paragraphs)});
  }

  // The help subcommand that every command has is no subcommand worth a usage line here.
  void usage(const Doc& doc) {
    bool hasSubcommands = std::any_of(doc.subcommands.begin(), doc.subcommands.end(),
                                      [](const Doc& sub) { return !sub.isHelp; });
    if (doc.hasImplementation) add(Kind::Usage, usageLine(doc.synopsis));
    if (hasSubcommands) add(Kind::Usage, subcommandUsageLine(doc.synopsis));
    if (!doc.hasImplementation && !hasSubcommands) add(Kind::Usage, doc.fullCommand);
  }

  void description(const Doc& doc) {
    for (auto& p : paragraphList(doc.description)) add(Kind::Paragraph, std::move(p));
  }

  // Sorted by label, as the help lists them.
  void options(const Doc& doc) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& option : doc.options) {
      std::string text(utf8::trimSpace(option.description));
      if (std::string facts = optionFacts(option); !facts.empty()) {
        text += (text.empty() ? "(" : " (") + facts + ")";
      }
      entries.emplace_back(optionLabel(option), std::move(text));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [label, text] : entries) add(Kind::Term, std::move(label), paragraphList(text));
  }

  // In declaration order, each with what it takes.
  void arguments(const Doc& doc, Kind heading) {
    const ArgumentSet& args = doc.arguments;
    if (args.names.empty()) return;
    add(heading, "Arguments");
    for (std::size_t i = 0; i < args.names.size(); ++i) {
      bool last = i + 1 == args.names.size();
      std::string text = i < args.types.size() ? args.types[i] : "";
      if (last && args.variadic) text += text.empty() ? "any number" : ", any number";
      add(Kind::Term, args.names[i] + (last && args.variadic ? "..." : ""),
          text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text + "."});
    }
  }

  void environment(const Doc& root, const std::vector<const Doc*>& commands) {
    Listing variables;
    std::map<std::string, std::string> optionOf;
    for (const Doc* doc : commands) {
      for (const auto& option : doc->options) {
        if (option.name == "config") continue;  // named on the command line only
        std::string variable = upper(snakeCase(root.name + "-" + option.name));
        // Keeps the first option name when two names give the same variable, while the commands of
        // both are gathered under it.
        optionOf.emplace(variable, option.name);
        variables.add(variable, doc->fullCommand);
      }
    }
    if (variables.size() == 0) return;
    add(Kind::Section, "Environment");
    for (std::size_t i = 0; i < variables.size(); ++i) {
      const std::string& variable = variables.label(i);
      add(Kind::Term, variable,
          {"Sets --" + optionOf[variable] + " of " + joined(variables.commands(i)) + "."});
    }
  }

  void files(const std::vector<const Doc*>& commands) {
    Listing files;
    std::map<std::string, bool> optional;
    for (const Doc* doc : commands) {
      if (!doc->hasImplementation) continue;  // its files are never read
      for (const auto& config : doc->configFiles) {
        if (!config.fromOption && config.fn.empty()) continue;
        std::string label = config.fromOption ? std::string(fromOptionLabel) : shortened(config.fn);
        optional.emplace(label, config.optional);
        files.add(label, doc->fullCommand);
      }
    }
    if (files.size() == 0) return;
    add(Kind::Section, "Files");
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string& label = files.label(i);
      std::string text = "Read by " + joined(files.commands(i));
      if (optional[label]) text += ", when it exists";
      add(Kind::Term, label, {text + "."});
    }
  }

  // Callable on an expiring builder only, as the blocks are moved out: it has to be the last call.
  std::vector<Block> take() && { return std::move(blocks_); }

 private:
  // One label for all such entries, so that they share a single item listing their commands.
  static constexpr std::string_view fromOptionLabel = "files named by --config";

  std::string shortened(const std::string& path) const {
    // The slash must follow directly: with home "/home/me", "/home/me/x.ini" becomes "~/x.ini" but
    // "/home/meg/x.ini" stays whole. An empty home shortens nothing.
    if (!home_.empty() && path.size() > home_.size() && path.starts_with(home_) &&
        path[home_.size()] == '/') {
      return "~" + path.substr(home_.size());
    }
    return path;
  }

  std::string home_;
  std::vector<Block> blocks_;
};

const Doc* defaultSubcommand(const Doc& doc) {
  for (const auto& sub : doc.subcommands) {
    if (sub.isDefault) return &sub;
  }
  return nullptr;
}

}  // namespace

Document manualOf(const Doc& root, std::string_view home) {
  Document manual{.name = root.name, .version = root.version};
  // The first paragraph of what the program, or the command it runs by default, does.
  const Doc* summarised = root.description.empty() ? defaultSubcommand(root) : &root;
  if (summarised != nullptr) {
    auto list = paragraphList(summarised->description);
    if (!list.empty()) manual.summary = list.front();
  }

  std::vector<const Doc*> commands = commandsOf(root);
  Builder b(home);
  b.add(Kind::Section, "Synopsis");
  b.usage(root);
  if (!root.description.empty()) {
    b.add(Kind::Section, "Description");
    b.description(root);
  }
  b.arguments(root, Kind::Section);
  if (!root.options.empty()) {
    b.add(Kind::Section, "Options");
    b.options(root);
  }
  if (commands.size() > 1) {
    b.add(Kind::Section, "Subcommands");
    for (std::size_t i = 1; i < commands.size(); ++i) {
      const Doc& sub = *commands[i];
      b.add(Kind::Subsection, sub.isDefault ? sub.fullCommand + " (default)" : sub.fullCommand);
      b.usage(sub);
      b.description(sub);
      b.arguments(sub, Kind::Heading);
      if (!sub.options.empty()) {
        b.add(Kind::Heading, "Options");
        b.options(sub);
      }
    }
  }
  b.environment(root, commands);
  b.files(commands);
  manual.blocks = std::move(b).take();
  return manual;
}

}  // namespace quarn::detail
