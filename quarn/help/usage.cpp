/*
 * Builds single-line texts by appending the parts of a synopsis or an option in a fixed order;
 * escaping them for an output format is left to the writers.
 */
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
  if (option.acceptsMultiple) label += " [*]";
  if (option.isBool) label += " [b]";
  return label;
}

}  // namespace quarn::detail
