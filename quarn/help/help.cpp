/*
 * Turns a command and its configuration setup into the model of its help, then hands that model to
 * a writer for terminal text, a manual page or markdown. All three entry points go through
 * constructDoc, which calls itself for the subcommands and fills each node from the other
 * construct functions. The helpers of the first unnamed namespace produce maps keyed by option
 * name, which constructOptions joins into one entry per option. Nothing is cached here between
 * calls, so each help request walks the signatures and records again.
 */
#include "quarn/help/help.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "lorekeep/lorekeep.hpp"
#include "quarn/casing.hpp"
#include "quarn/config_source.hpp"
#include "quarn/driver.hpp"
#include "quarn/fields.hpp"
#include "quarn/help/document.hpp"
#include "quarn/help/formathelp.hpp"
#include "quarn/scan/scan.hpp"
#include "quarn/utf8.hpp"
#include "scrivel/format.hpp"

namespace quarn::detail {

namespace {

// Positions, over all parameters, of those that take no command-line argument.
std::vector<std::size_t> nonPositionalPositions(const reflect::Type* fn) {
  // The positions index the registered parameter names in functionParams, so they must count every
  // parameter, not only the skipped ones. A function taking (ServeOptions, std::string) gives {0}.
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < fn->params.size(); ++i) {
    const reflect::Type* p = fn->params[i];
    if (isStruct(p) || isReader(p) || isWriter(p)) positions.push_back(i);
  }
  return positions;
}

// shortForms is a flat list of pairs, option name first: {"port", "p", "verbose", "v"} gives port
// -> {p} and verbose -> {v}. An option named in several pairs collects all its short names in
// order, and an unpaired last entry is ignored.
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
    // Each record is expanded alone, because f.path is then looked up starting from that very
    // record. A record whose fields fail the check adds no texts instead of failing the help.
    auto recordFields = fieldsChecked({}, std::span(&record, 1));
    if (!recordFields.ok()) continue;
    for (const Field& f : *recordFields) docs[f.name] = lorekeep::Field(record, f.path);
  }
  return docs;
}

// A missing key gives an empty value, and the map stays unchanged, which operator[] would not
// allow on a const map.
template <class Map>
typename Map::mapped_type valueOr(const Map& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// The member `name` of `record`, found through embedded records as the option fields are;
// invalid when a nil pointer is in the way or there is none.
reflect::Value member(const reflect::Value& record, const std::string& name) {
  // A queue makes the search breadth first, so a field of an outer record hides one of the same
  // name in a record embedded deeper.
  std::vector<reflect::Value> pending{record};
  // Embedding is acyclic in a valid tree; the bound keeps a malformed one from looping.
  for (std::size_t visited = 0; !pending.empty() && visited < 64; ++visited) {
    reflect::Value r = pending.front();
    pending.erase(pending.begin());
    const auto& fields = r.type()->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!fields[i].embedded && fields[i].settable && fields[i].name == name) return r.field(i);
    }
    // Embedded records are queued only after the record's own fields have failed to match. A value
    // that does not unpack to a record ends that branch.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!fields[i].embedded || !fields[i].settable) continue;
      reflect::Value inner = unpack(r.field(i));
      if (inner.kind() == reflect::Kind::Record) pending.push_back(inner);
    }
  }
  return {};
}

// Quotes and backslashes get a backslash and control characters become two hex digits, so a tab is
// written as \x09. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // count as a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[(c >> 4) & 0xf];
      out += hex[c & 0xf];
      continue;
    }
    out += c;
  }
  return out + '"';
}

// A scalar as the user would write it; empty for the zero value.
std::string scalarText(const reflect::Value& v) {
  using reflect::Kind;
  const reflect::Type* t = v.type();
  if (t->kind == Kind::Bool) return v.getBool() ? "true" : "";
  if (reflect::isSignedInteger(t->kind) || reflect::isUnsignedInteger(t->kind)) {
    const bool isSigned = reflect::isSignedInteger(t->kind);
    // Unsigned values are converted only to compare them with the enumerators. The number printed
    // below is read again as unsigned, so 2^64-1 does not come out as -1.
    const std::int64_t bits = isSigned ? v.getInt() : static_cast<std::int64_t>(v.getUint());
    for (const reflect::Enumerator& e : t->enumerators) {
      // The first enumerator with a matching value gives the name. An enumerator for zero yields
      // empty text like any other zero, and a value without an enumerator falls through to its
      // number.
      if (e.value == bits) return bits == 0 ? "" : kebabCase(e.name);
    }
    if (bits == 0) return "";
    return isSigned ? std::to_string(v.getInt()) : std::to_string(v.getUint());
  }
  if (reflect::isFloat(t->kind)) {
    return v.getFloat() == 0 ? "" : scrivel::floatText(*t->floats, v.getFloat());
  }
  if (t->kind == Kind::String) return v.getString().empty() ? "" : quoted(v.getString());
  return "";
}

// The text of the option field at `path` in a zero record; a list shows its elements.
std::string defaultText(reflect::Value v, const std::vector<std::string>& path) {
  // Each step unpacks the value reached so far and then looks up the next name in it. A step that
  // meets something other than a record, or finds no member, means that no default is shown.
  for (const std::string& name : path) {
    v = unpack(v);
    if (v.kind() != reflect::Kind::Record) return "";
    v = member(v, name);
    if (!v.valid()) return "";
  }
  v = unpack(v);
  if (v.kind() != reflect::Kind::List) return scalarText(v);
  std::string text;
  for (std::size_t i = 0; i < v.len(); ++i) {
    std::string element = scalarText(unpack(v.index(i)));
    // One element without text suppresses the whole list: {1, 2} gives "1, 2", but {1, 0, 2} gives
    // an empty text. An empty list gives an empty text too.
    if (element.empty()) return "";
    text += (i == 0 ? "" : ", ") + element;
  }
  return text;
}

// The default of every option field by option name: the first record that has it decides,
// as the zero record that argument construction starts from holds it.
std::map<std::string, std::string> fieldDefaults(const reflect::Type* fn) {
  std::map<std::string, std::string> defaults;
  for (const reflect::Type* record : structParameters(fn)) {
    auto recordFields = fieldsChecked({}, std::span(&record, 1));
    // Without a make function there is no zero record to read from, so such a record contributes
    // no defaults.
    if (!recordFields.ok() || record->make == nullptr) continue;
    reflect::Value zero = reflect::Value::zero(record);
    // try_emplace keeps the entry of an earlier record, unlike the assignment in fieldDocs. An int
    // field initialised to 8080 gives "8080", while a false boolean stores an empty text.
    for (const Field& f : *recordFields) defaults.try_emplace(f.name, defaultText(zero, f.path));
  }
  return defaults;
}

// The directory that the per-user configuration files are found in.
std::string_view homeDirectory() {
  // getenv returns null for an unset variable, and a string_view must not be built from null. The
  // view refers to the environment's own storage, so it holds only until HOME is changed.
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The config option has no record field behind it, so its description cannot be looked up as in
// fieldDocs.
constexpr std::string_view configOptionText =
    "the config option allows to define zero or more configuration files at arbitrary path";

}  // namespace

errors::Error showHelp(std::ostream& out, const Cmd& cmd,
                       const std::vector<std::string>& fullCommand, const Config& conf,
                       std::string_view program) {
  Doc doc = constructDoc(cmd, conf, fullCommand, hasConfigFromOption(conf), program);
  // A path of one name means the root command, and only its help carries the version.
  if (fullCommand.size() == 1) doc.version = std::string(versionOf(conf));
  return formatHelp(out, doc);
}

namespace {

// Takes the path from the tree itself, so cmd.name becomes the title, the start of every command
// path and the prefix of the environment variables.
Doc rootDoc(const Cmd& cmd, const Config& conf) {
  Doc doc = constructDoc(cmd, conf, {cmd.name}, hasConfigFromOption(conf));
  doc.version = std::string(versionOf(conf));
  return doc;
}

}  // namespace

errors::Error generateMan(std::ostream& out, const Cmd& cmd, const Config& conf) {
  return writeMan(out, manualOf(rootDoc(cmd, conf), homeDirectory()));
}

errors::Error generateMarkdown(std::ostream& out, const Cmd& cmd, const Config& conf, int level) {
  return writeMarkdown(out, manualOf(rootDoc(cmd, conf), homeDirectory()), level);
}

// Joining with a dash before the case conversion makes the program name part of the same words:
// "tagger" and "dry-run" give TAGGER_DRY_RUN. Only ASCII letters are raised, whatever the locale.
std::string environmentVariable(std::string_view program, std::string_view option) {
  std::string name = snakeCase(std::string(program) + "-" + std::string(option));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// An enumeration without a type name falls through to the name of its kind.
std::string placeholderOf(const reflect::Type* t) {
  if (!t->enumerators.empty() && !t->name.empty()) return kebabCase(t->name);
  if (isEmptyInterface(t)) return "value";
  // Named scalar types are written as their kind: what matters is what the user types.
  return std::string(reflect::kindName(t->kind));
}

Doc constructDoc(const Cmd& cmd, const Config& conf, const std::vector<std::string>& fullCommand,
                 bool hasConfigFromOption, std::string_view program) {
  // The view points into the caller's fullCommand, which outlives the recursion below. Subcommands
  // receive the same program, so an option of "server status" still gets a variable beginning with
  // SERVER_.
  if (program.empty()) program = fullCommand.front();
  Doc doc;
  for (const Cmd& sub : cmd.subcommands) {
    // Each subcommand extends its own copy of the path, so siblings do not see each other's names.
    std::vector<std::string> subPath = fullCommand;
    subPath.push_back(sub.name);
    doc.subcommands.push_back(constructDoc(sub, conf, subPath, hasConfigFromOption, program));
  }
  doc.name = fullCommand.back();
  doc.fullCommand = joinCommandPath(fullCommand);
  doc.synopsis = constructSynopsis(cmd, fullCommand);
  doc.description = constructDescription(cmd);
  doc.options = constructOptions(cmd, hasConfigFromOption, program);
  doc.arguments = constructArguments(cmd);
  doc.configFiles = constructConfigDocs(cmd, conf);
  doc.hasImplementation = cmd.impl.hasValue();
  doc.isDefault = cmd.isDefault;
  doc.isHelp = cmd.isHelp;
  doc.hasHelpSubcommand = hasHelpSubcommand(cmd);
  // The built-in help option exists only where there is an implementation to take options, and
  // gives way to one that the command defines itself.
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
  // A field list that fails its check counts as no options, so the synopsis can still be built.
  auto found = fieldsChecked({}, structParameters(fn));
  return found.ok() && !found->empty();
}

std::string constructDescription(const Cmd& cmd) {
  // What the program says of a command in its tree comes before the registry's text.
  if (!utf8::trimSpace(cmd.description).empty()) {
    return std::string(utf8::trimSpace(cmd.description));
  }
  if (!cmd.impl.hasValue()) return "";
  return std::string(utf8::trimSpace(lorekeep::Function(cmd.impl.value())));
}

ArgumentSet constructArguments(const Cmd& cmd) {
  const reflect::Type* fn = signatureOf(cmd);
  if (fn == nullptr) return {};
  auto positional = positionalParameters(fn);
  auto io = ioParameters(positional);
  ArgumentSet args;
  // Readers and writers are among the positional parameters but are supplied by the program, not
  // typed by the user. A reader and a string therefore make a count of 1.
  args.count = static_cast<int>(positional.size() - io.readers.size() - io.writers.size());
  args.names = functionParams(cmd.impl.value(), nonPositionalPositions(fn));
  // Having fewer names than arguments discards even the registered ones: two arguments with one
  // name become arg0 and arg1.
  if (args.names.size() < static_cast<std::size_t>(args.count)) {
    // Never a mix of registered and made-up names.
    args.names.clear();
    for (int i = 0; i < args.count; ++i) args.names.push_back("arg" + std::to_string(i));
  }
  // Types and choices grow together and skip streams just as the names do, so index i means the
  // same argument in all three lists.
  for (const reflect::Type* t : positional) {
    if (isReader(t) || isWriter(t)) continue;
    const reflect::Type* scalar = unpack(t);
    args.types.push_back(scalar->enumerators.empty() ? placeholderOf(scalar) : expectation(scalar));
    args.choices.push_back(enumeratorNames(scalar));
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
    // The index runs over the registered names before filtering: {o, dir} without position 0
    // leaves {dir}.
    if (std::find(leaveOut.begin(), leaveOut.end(), i) == leaveOut.end()) {
      kept.push_back(std::move(names[i]));
    }
  }
  return kept;
}

std::vector<DocOption> constructOptions(const Cmd& cmd, bool hasConfigFromOption,
                                        std::string_view program) {
  // A command that only groups subcommands takes no options, not even config.
  if (!cmd.impl.hasValue()) return {};
  const reflect::Type* fn = signatureOf(cmd);
  auto shortNames = shortNamesByOption(cmd);
  std::vector<DocOption> options;
  if (fn != nullptr) {
    auto docs = fieldDocs(fn);
    auto defaults = fieldDefaults(fn);
    const auto& byName = mapFields(fn);
    std::set<std::string> listed;
    for (const Field& field : fields(structParameters(fn))) {
      // A name shared by several records is listed once, at its first place. The later fields
      // still count through `same` below.
      if (!listed.insert(field.name).second) continue;
      const auto& same = byName.at(field.name);
      const reflect::Type* type = same.front().typ;
      // The type comes from the first field of that name, but a single field that accepts multiple
      // values is enough to mark the option so. A boolean gets no placeholder because it can be
      // given without a value.
      options.push_back(DocOption{
          .name = field.name,
          .description = valueOr(docs, field.name),
          .shortNames = valueOr(shortNames, field.name),
          .isBool = type->kind == reflect::Kind::Bool,
          .acceptsMultiple = std::any_of(same.begin(), same.end(),
                                         [](const Field& f) { return f.acceptsMultiple; }),
          .placeholder = type->kind == reflect::Kind::Bool ? "" : placeholderOf(type),
          .defaultValue = valueOr(defaults, field.name),
          .environment = program.empty() ? "" : environmentVariable(program, field.name),
          .choices = enumeratorNames(type),
      });
    }
  }
  // The config option may have short names like the others, but gets no default and no environment
  // variable.
  if (hasConfigFromOption) {
    options.push_back(DocOption{.name = "config",
                                .description = std::string(configOptionText),
                                .shortNames = valueOr(shortNames, "config"),
                                .acceptsMultiple = true,
                                .placeholder = "file"});
  }
  return options;
}

std::vector<DocConfig> constructConfigDocs(const Cmd& cmd, const Config& conf) {
  // A file function wins over the option flag, and both win over merged members. The function is
  // called here for its file name alone.
  if (conf.file) return {DocConfig{.optional = conf.optional, .fn = conf.file(cmd).filename}};
  if (conf.fromOption) return {DocConfig{.fromOption = true}};
  std::vector<DocConfig> entries;
  // Nested merges are flattened depth first, which keeps the reading order. A configuration with
  // nothing set gives an empty list.
  for (const Config& member : conf.merge) {
    auto memberEntries = constructConfigDocs(cmd, member);
    entries.insert(entries.end(), memberEntries.begin(), memberEntries.end());
  }
  return entries;
}

}  // namespace quarn::detail
