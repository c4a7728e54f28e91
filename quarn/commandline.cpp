#include "quarn/commandline.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "quarn/scan/text.hpp"
#include "quarn/utf8.hpp"

namespace quarn::detail {
namespace {

using Args = std::span<const std::string>;

// Whether every character of `s` before its first "=" satisfies `allowed`.
template <class Allowed>
bool charactersBeforeEqualsAre(std::string_view s, Allowed allowed) {
  while (!s.empty() && s.front() != '=') {
    // Most names are ASCII: their bytes are their characters.
    if (static_cast<unsigned char>(s.front()) < 0x80) {
      if (!allowed(s.front())) return false;
      s.remove_prefix(1);
      continue;
    }
    auto c = utf8::decodeFront(s);
    if (!allowed(c.codePoint)) return false;
    s.remove_prefix(c.size);
  }
  return true;
}

bool startsWithLowerLetter(std::string_view s) {
  return !s.empty() && utf8::isLowerLetter(utf8::decodeFront(s).codePoint);
}

bool isOption(std::string_view arg) {
  if (!arg.starts_with("--")) return false;
  auto name = arg.substr(2);
  return startsWithLowerLetter(name) && charactersBeforeEqualsAre(name, [](std::int32_t c) {
           if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
           return utf8::isLowerLetter(c) || utf8::isDecimalDigit(c);
         });
}

// A negative number is a value in every form that values take (-inf as much as -16), though
// some read like short option sets. The float form is enough: the only float texts that read
// like option sets are the infinities, which every width holds.
bool isNumber(std::string_view arg) { return canScanInt(arg, 8) || hasFloatForm(arg); }

bool isShortOptionSet(std::string_view arg) {
  if (!arg.starts_with('-')) return false;
  auto set = arg.substr(1);
  return startsWithLowerLetter(set) && charactersBeforeEqualsAre(set, utf8::isLowerLetter) &&
         !isNumber(arg);
}

bool canBeValue(std::string_view arg) {
  return arg != "--" && !isOption(arg) && !isShortOptionSet(arg);
}

bool contains(std::span<const std::string> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

Value boolValue(bool b) { return {true, b, {}}; }

// Reads `arg` (a long option without "--", or the last option of a short set) into `out`,
// taking its value from the front of `rest` where the rules allow; returns what is left of rest.
Args readOption(Args boolNames, std::string_view arg, Args rest, bool shortForm,
                std::vector<Option>& out) {
  Option& option = out.emplace_back();
  option.shortForm = shortForm;
  if (auto equals = arg.find('='); equals != std::string_view::npos) {
    option.name = arg.substr(0, equals);
    auto text = arg.substr(equals + 1);
    // A boolean name with a text that is no literal keeps the text, for validation to report.
    auto literal = contains(boolNames, option.name) ? boolLiteral(text) : std::nullopt;
    if (literal) {
      option.value = boolValue(*literal);
    } else {
      option.value.str = text;
    }
    return rest;
  }
  option.name = arg;
  if (!rest.empty()) {
    const std::string& next = rest.front();
    if (contains(boolNames, option.name)) {
      if (auto literal = boolLiteral(next)) {
        option.value = boolValue(*literal);
        return rest.subspan(1);
      }
    } else if (canBeValue(next)) {
      option.value.str = next;
      return rest.subspan(1);
    }
  }
  // Without a value: true, which validation rejects for a field that is not boolean.
  option.value = boolValue(true);
  return rest;
}

// Reads `set` (a short option set without its "-"): every character but the last before any
// "=" is a flag of its own; the last is read like a long option and may take a value.
Args readShortOptionSet(Args boolNames, std::string_view set, Args rest, std::vector<Option>& out) {
  auto letters = set.substr(0, set.find('='));
  for (auto c = utf8::decodeFront(letters); c.size < letters.size();
       c = utf8::decodeFront(letters)) {
    out.push_back({std::string(letters.substr(0, c.size)), boolValue(true), true});
    letters.remove_prefix(c.size);
    set.remove_prefix(c.size);
  }
  return readOption(boolNames, set, rest, true, out);
}

bool assignsShortForm(std::span<const std::string> shortForms, std::string_view shortForm) {
  for (std::size_t i = 1; i < shortForms.size(); i += 2) {
    if (shortForms[i] == shortForm) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> boolOptions(std::span<const std::string> boolFieldNames,
                                     std::span<const std::string> shortForms) {
  std::vector<std::string> names(boolFieldNames.begin(), boolFieldNames.end());
  if (!contains(names, "help")) names.emplace_back("help");
  std::vector<std::string> shorts;
  for (const auto& name : names) {
    for (std::size_t i = 0; i + 1 < shortForms.size(); i += 2) {
      if (shortForms[i] == name) shorts.push_back(shortForms[i + 1]);
    }
  }
  if (!contains(shorts, "h")) shorts.emplace_back("h");
  names.insert(names.end(), shorts.begin(), shorts.end());
  return names;
}

CommandLine readArgs(std::span<const std::string> boolOptions, std::span<const std::string> args) {
  CommandLine line;
  line.options.reserve(args.size());
  while (!args.empty()) {
    const std::string& arg = args.front();
    args = args.subspan(1);
    if (arg == "--") {
      line.positional.insert(line.positional.end(), args.begin(), args.end());
      break;
    }
    if (isOption(arg)) {
      args = readOption(boolOptions, std::string_view(arg).substr(2), args, false, line.options);
    } else if (isShortOptionSet(arg)) {
      args = readShortOptionSet(boolOptions, std::string_view(arg).substr(1), args, line.options);
    } else {
      line.positional.push_back(arg);
    }
  }
  return line;
}

bool hasHelpOption(bool hasHelpField, std::span<const std::string> shortForms,
                   std::span<const Option> options) {
  bool shortHTaken = assignsShortForm(shortForms, "h");
  return std::any_of(options.begin(), options.end(), [&](const Option& option) {
    if (!option.value.isBool) return false;
    if (option.name == "help" && !hasHelpField) return true;
    return option.shortForm && option.name == "h" && !shortHTaken;
  });
}

}  // namespace quarn::detail
