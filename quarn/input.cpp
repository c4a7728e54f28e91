#include "quarn/input.hpp"

#include <optional>
#include <string>

#include "quarn/config_source.hpp"
#include "quarn/fields.hpp"
#include "quarn/help/help.hpp"
#include "quarn/scan/scan.hpp"
#include "quarn/suggest.hpp"

namespace quarn::detail {

namespace {

using FieldMap = std::map<std::string, std::vector<Field>, std::less<>>;
using TextMap = std::map<std::string, std::vector<std::string>, std::less<>>;
using NameMap = std::map<std::string, std::string, std::less<>>;

// Configuration entries and environment variables share the rules and the messages; a
// configuration entry adds where it stands (`locations`, "file:line" per text).
errors::Error validateKeyValues(const FieldMap& fields, const TextMap& values,
                                const NameMap& originalNames, const TextMap* locations = nullptr) {
  for (const auto& [name, texts] : values) {
    auto found = fields.find(name);
    if (found == fields.end()) continue;
    auto original = originalNames.find(name);
    const std::string& shown = original == originalNames.end() ? name : original->second;
    // Only a failure says where; the lookups stay off the valid path.
    const std::string& key = name;
    auto where = [&](std::size_t i) -> std::string {
      if (locations == nullptr) return shown;
      auto at = locations->find(key);
      if (at == locations->end() || at->second.empty()) return shown;
      return shown + " at " + at->second[std::min(i, at->second.size() - 1)];
    };
    for (const Field& f : found->second) {
      if (texts.size() > 1 && !f.acceptsMultiple) {
        return errors::New("expected only one value, received " + std::to_string(texts.size()) +
                           ", as environment value, " + where(texts.size() - 1));
      }
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!canScan(f.typ, texts[i])) {
          return errors::New("environment variable cannot be applied, type mismatch: " + where(i) +
                             ", expected " + expectation(f.typ));
        }
      }
    }
  }
  return {};
}

// Both directions of the pairs: {"name", "n"} gives shortOf name -> n, used in messages, and
// longOf n -> name, used for grouping.
struct ShortFormMaps {
  std::map<std::string, std::string, std::less<>> shortOf, longOf;
};

ShortFormMaps shortFormMaps(const std::vector<std::string>& pairs) {
  ShortFormMaps maps;
  // The i + 1 test leaves out a last element without a partner. A repeated key keeps its later
  // pair.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    maps.shortOf[pairs[i]] = pairs[i + 1];
    maps.longOf[pairs[i + 1]] = pairs[i];
  }
  return maps;
}

// The reserved option of the config-from-option source: a text that may be given many times.
const std::vector<Field>& reservedConfigOption() {
  // Static, because validateOptions keeps a pointer to it.
  static const std::vector<Field> reserved{
      Field{.name = "config", .typ = reflect::typeOf<std::string>(), .acceptsMultiple = true}};
  return reserved;
}

// An option that no field has, with the names it may have meant. A single letter is a short
// form, which nothing is close to.
errors::Error unsupported(const std::string& display, const std::string& name,
                          const FieldMap& fields, bool configByOption) {
  std::string message = "option not supported: " + display;
  if (name.size() < 2) return errors::New(message);
  std::vector<std::string> names{"help"};
  if (configByOption) names.emplace_back("config");
  for (const auto& [known, _] : fields) names.push_back(known);
  if (auto hint = didYouMean(closeNames(name, names), "--"); !hint.empty()) {
    message += "\n" + hint;
  }
  return errors::New(message);
}

errors::Error validateOptions(const Cmd& cmd, const Config& conf, const FieldMap& fields,
                              const std::vector<Option>& options) {
  ShortFormMaps maps = shortFormMaps(cmd.shortForms);
  std::map<std::string, std::vector<const Option*>, std::less<>> groups;
  // Repeated options usually come in runs: the group of the last name is kept at hand.
  std::string_view lastName;
  std::vector<const Option*>* lastGroup = nullptr;
  for (const Option& option : options) {
    auto mapped = option.shortForm ? maps.longOf.find(option.name) : maps.longOf.end();
    const std::string& name = mapped == maps.longOf.end() ? option.name : mapped->second;
    if (lastGroup == nullptr || name != lastName) {
      lastName = name;
      lastGroup = &groups[name];
    }
    lastGroup->push_back(&option);
  }
  // Validation has refused an option record field named config beside such a source.
  const bool configByOption = hasConfigFromOption(conf);
  for (const auto& [name, group] : groups) {
    std::string display = "--" + name;
    if (auto s = maps.shortOf.find(name); s != maps.shortOf.end()) display += ", -" + s->second;
    auto found = fields.find(name);
    const std::vector<Field>* candidates = found == fields.end() ? nullptr : &found->second;
    if (configByOption && name == "config") candidates = &reservedConfigOption();
    if (candidates == nullptr) return unsupported(display, name, fields, configByOption);
    for (const Field& f : *candidates) {
      if (group.size() > 1 && !f.acceptsMultiple) {
        return errors::New("expected only one value, received " + std::to_string(group.size()) +
                           ", as option, " + display);
      }
      for (const Option* option : group) {
        if (option->value.isBool) {
          if (f.typ->kind != reflect::Kind::Bool) {
            return errors::New("received boolean value for field that does not accept it: " +
                               display + ", expected " + expectation(f.typ));
          }
        } else if (!canScan(f.typ, option->value.str)) {
          return errors::New("option cannot be applied, type mismatch: " + display + ", expected " +
                             expectation(f.typ));
        }
      }
    }
  }
  return {};
}

// The name of positional parameter `i` of `cmd` as its help shows it.
std::string positionalName(const Cmd& cmd, std::size_t i) {
  const std::vector<std::string> names = constructArguments(cmd).names;
  return names.empty() ? std::string() : names[std::min(i, names.size() - 1)];
}

errors::Error validatePositionalArgs(const Cmd& cmd, const reflect::Type* fn,
                                     const std::vector<std::string>& args) {
  std::vector<const reflect::Type*> params;
  for (const reflect::Type* t : positionalParameters(fn)) {
    if (!isReader(t) && !isWriter(t)) params.push_back(t);
  }
  const std::size_t n = params.size();
  const bool variadic = takesVariadic(fn);
  const std::size_t fixed = variadic ? n - 1 : n;
  const std::size_t min =
      std::max<std::size_t>(fixed, cmd.minPositional > 0 ? cmd.minPositional : 0);
  std::optional<std::size_t> max;
  if (cmd.maxPositional > 0)
    max = static_cast<std::size_t>(cmd.maxPositional);
  else if (!variadic)
    max = n;
  if (args.size() < min) {
    return errors::New("not enough positional arguments, expected minimum " + std::to_string(min));
  }
  if (max && args.size() > *max) {
    return errors::New("too many positional arguments, expected maximum " + std::to_string(*max));
  }
  for (std::size_t i = 0; i < args.size() && n > 0; ++i) {
    const reflect::Type* t = params[std::min(i, n - 1)];
    if (!canScan(t, args[i])) {
      return errors::New("cannot apply positional argument at index " + std::to_string(i) + " (" +
                         positionalName(cmd, i) + "), expected " + expectation(t));
    }
  }
  return {};
}

}  // namespace

errors::Error validateInput(const Cmd& cmd, const Config& conf, const ConfigValues& c, const Env& e,
                            const CommandLine& cl) {
  const reflect::Type* fn = signatureOf(cmd);
  const FieldMap& fields = mapFields(fn);
  if (auto err = validateKeyValues(fields, c.values, c.originalNames, &c.locations)) return err;
  if (auto err = validateKeyValues(fields, e.values, e.originalNames)) return err;
  if (auto err = validateOptions(cmd, conf, fields, cl.options)) return err;
  return validatePositionalArgs(cmd, fn, cl.positional);
}

}  // namespace quarn::detail
