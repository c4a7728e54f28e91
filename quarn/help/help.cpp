#include "quarn/help/help.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "lorekeep/lorekeep.hpp"
#include "quarn/config_source.hpp"
#include "quarn/driver.hpp"
#include "quarn/fields.hpp"
#include "quarn/help/document.hpp"
#include "quarn/help/formathelp.hpp"
#include "quarn/utf8.hpp"

namespace quarn::detail {

namespace {

// Positions, over all parameters, of those that take no command-line argument.
std::vector<std::size_t> nonPositionalPositions(const reflect::Type* fn) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < fn->params.size(); ++i) {
    const reflect::Type* p = fn->params[i];
    if (isStruct(p) || isReader(p) || isWriter(p)) positions.push_back(i);
  }
  return positions;
}

std::map<std::string, std::vector<std::string>> shortNamesByOption(const Cmd& cmd) {
  std::map<std::string, std::vector<std::string>> byOption;
  for (std::size_t i = 0; i + 1 < cmd.shortForms.size(); i += 2) {
    byOption[cmd.shortForms[i]].push_back(cmd.shortForms[i + 1]);
  }
  return byOption;
}

// Field documentation by option name; a later record's field of the same name wins.
std::map<std::string, std::string> fieldDocs(const reflect::Type* fn) {
  std::map<std::string, std::string> docs;
  for (const reflect::Type* record : structParameters(fn)) {
    auto recordFields = fieldsChecked({}, std::span(&record, 1));
    if (!recordFields.ok()) continue;
    for (const Field& f : *recordFields) docs[f.name] = lorekeep::Field(record, f.path);
  }
  return docs;
}

template <class Map>
typename Map::mapped_type valueOr(const Map& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// The directory that the per-user configuration files are found in.
std::string_view homeDirectory() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

constexpr std::string_view configOptionText =
    "the config option allows to define zero or more configuration files at arbitrary path";

}  // namespace

errors::Error showHelp(std::ostream& out, const Cmd& cmd,
                       const std::vector<std::string>& fullCommand, const Config& conf) {
  return formatHelp(out, constructDoc(cmd, conf, fullCommand, hasConfigFromOption(conf)));
}

errors::Error generateMan(std::ostream& out, const Cmd& cmd, const Config& conf) {
  return writeMan(out, manualOf(constructDoc(cmd, conf, {cmd.name}, hasConfigFromOption(conf)),
                                homeDirectory()));
}

errors::Error generateMarkdown(std::ostream& out, const Cmd& cmd, const Config& conf, int level) {
  return writeMarkdown(
      out,
      manualOf(constructDoc(cmd, conf, {cmd.name}, hasConfigFromOption(conf)), homeDirectory()),
      level);
}

Doc constructDoc(const Cmd& cmd, const Config& conf, const std::vector<std::string>& fullCommand,
                 bool hasConfigFromOption) {
  Doc doc;
  for (const Cmd& sub : cmd.subcommands) {
    std::vector<std::string> subPath = fullCommand;
    subPath.push_back(sub.name);
    doc.subcommands.push_back(constructDoc(sub, conf, subPath, hasConfigFromOption));
  }
  doc.name = fullCommand.back();
  doc.fullCommand = joinCommandPath(fullCommand);
  doc.synopsis = constructSynopsis(cmd, fullCommand);
  doc.description = constructDescription(cmd);
  doc.options = constructOptions(cmd, hasConfigFromOption);
  doc.arguments = constructArguments(cmd);
  doc.configFiles = constructConfigDocs(cmd, conf);
  doc.hasImplementation = cmd.impl.hasValue();
  doc.isDefault = cmd.isDefault;
  doc.isHelp = cmd.isHelp;
  doc.hasHelpSubcommand = hasHelpSubcommand(cmd);
  doc.hasHelpOption = doc.hasImplementation && !hasCustomHelpOption(cmd);
  return doc;
}

Synopsis constructSynopsis(const Cmd& cmd, const std::vector<std::string>& fullCommand) {
  return Synopsis{.command = joinCommandPath(fullCommand),
                  .hasOptions = hasOptions(cmd),
                  .arguments = constructArguments(cmd),
                  .hasSubcommands = !cmd.subcommands.empty()};
}

bool hasOptions(const Cmd& cmd) {
  const reflect::Type* fn = signatureOf(cmd);
  if (fn == nullptr) return false;
  auto found = fieldsChecked({}, structParameters(fn));
  return found.ok() && !found->empty();
}

std::string constructDescription(const Cmd& cmd) {
  if (!cmd.impl.hasValue()) return "";
  return std::string(utf8::trimSpace(lorekeep::Function(cmd.impl.value())));
}

ArgumentSet constructArguments(const Cmd& cmd) {
  const reflect::Type* fn = signatureOf(cmd);
  if (fn == nullptr) return {};
  auto positional = positionalParameters(fn);
  auto io = ioParameters(positional);
  ArgumentSet args;
  args.count = static_cast<int>(positional.size() - io.readers.size() - io.writers.size());
  args.names = functionParams(cmd.impl.value(), nonPositionalPositions(fn));
  if (args.names.size() < static_cast<std::size_t>(args.count)) {
    // Never a mix of registered and made-up names.
    args.names.clear();
    for (int i = 0; i < args.count; ++i) args.names.push_back("arg" + std::to_string(i));
  }
  args.variadic = fn->variadic;
  args.usesStdin = !io.readers.empty();
  args.usesStdout = !io.writers.empty();
  args.minPositional = cmd.minPositional;
  args.maxPositional = cmd.maxPositional;
  return args;
}

std::vector<std::string> functionParams(const reflect::Value& impl,
                                        std::span<const std::size_t> leaveOut) {
  std::vector<std::string> names = lorekeep::FunctionParams(impl);
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::find(leaveOut.begin(), leaveOut.end(), i) == leaveOut.end()) {
      kept.push_back(std::move(names[i]));
    }
  }
  return kept;
}

std::vector<DocOption> constructOptions(const Cmd& cmd, bool hasConfigFromOption) {
  if (!cmd.impl.hasValue()) return {};
  const reflect::Type* fn = signatureOf(cmd);
  auto shortNames = shortNamesByOption(cmd);
  std::vector<DocOption> options;
  if (fn != nullptr) {
    auto docs = fieldDocs(fn);
    const auto& byName = mapFields(fn);
    std::set<std::string> listed;
    for (const Field& field : fields(structParameters(fn))) {
      if (!listed.insert(field.name).second) continue;
      const auto& same = byName.at(field.name);
      options.push_back(DocOption{
          .name = field.name,
          .description = valueOr(docs, field.name),
          .shortNames = valueOr(shortNames, field.name),
          .isBool = same.front().typ->kind == reflect::Kind::Bool,
          .acceptsMultiple = std::any_of(same.begin(), same.end(),
                                         [](const Field& f) { return f.acceptsMultiple; }),
      });
    }
  }
  if (hasConfigFromOption) {
    options.push_back(DocOption{.name = "config",
                                .description = std::string(configOptionText),
                                .shortNames = valueOr(shortNames, "config"),
                                .acceptsMultiple = true});
  }
  return options;
}

std::vector<DocConfig> constructConfigDocs(const Cmd& cmd, const Config& conf) {
  if (conf.file) return {DocConfig{.optional = conf.optional, .fn = conf.file(cmd).filename}};
  if (conf.fromOption) return {DocConfig{.fromOption = true}};
  std::vector<DocConfig> entries;
  for (const Config& member : conf.merge) {
    auto memberEntries = constructConfigDocs(cmd, member);
    entries.insert(entries.end(), memberEntries.begin(), memberEntries.end());
  }
  return entries;
}

}  // namespace quarn::detail
