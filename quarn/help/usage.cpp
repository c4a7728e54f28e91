#include "quarn/help/usage.hpp"

namespace quarn::detail {

std::string usageLine(const Synopsis& synopsis) {
  const ArgumentSet& args = synopsis.arguments;
  std::string line = synopsis.command;
  if (synopsis.hasOptions) line += " [options ...]";
  for (const auto& name : args.names) line += " " + name;
  if (args.variadic) {
    line += "...";
    // A bound of 0 prints nothing. Command "cp" with the name "files", min 1 and max 3 gives "cp
    // files... min 1 arguments max 3 arguments".
    if (args.minPositional > 0) line += " min " + std::to_string(args.minPositional) + " arguments";
    if (args.maxPositional > 0) line += " max " + std::to_string(args.maxPositional) + " arguments";
  }
  return line;
}

std::string subcommandUsageLine(const Synopsis& synopsis) {
  return synopsis.command + " <subcommand> [options or args...]";
}

std::string optionLabel(const DocOption& option) {
  std::string label = "--" + option.name;
  for (const auto& shortName : option.shortNames) label += ", -" + shortName;
  if (!option.placeholder.empty()) label += " " + option.placeholder;
  if (option.acceptsMultiple) label += " [*]";
  if (option.isBool) label += " [b]";
  return label;
}

std::string optionFacts(const DocOption& option) {
  std::string facts;
  auto add = [&](std::string_view fact) {
    if (!facts.empty()) facts += "; ";
    facts += fact;
  };
  if (!option.choices.empty()) {
    std::string names;
    for (const auto& choice : option.choices) names += (names.empty() ? "" : ", ") + choice;
    add("one of: " + names);
  }
  if (!option.defaultValue.empty()) add("default: " + option.defaultValue);
  if (!option.environment.empty()) add("env: " + option.environment);
  return facts;
}

}  // namespace quarn::detail
