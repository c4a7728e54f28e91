// Tree validation; the rules run in a fixed order and the first failure wins.
#include "quarn/command.hpp"

#include <set>

#include "quarn/config_source.hpp"

namespace quarn::detail {

// The tree walk comes first, so that `assigned` holds the letters given to real options anywhere
// in the tree before the declared letters are looked up in it. A command may declare a pair whose
// long name belongs to a sibling visited later, so testing this inside the walk would refuse valid
// trees. The lookup compares letters alone, and its message carries no command path.
errors::Error validateCommand(const Cmd& cmd, const Config& conf) {
  ShortFormMap assigned;
  if (auto err = validateCommandTree(cmd, conf, assigned)) return err;
  for (const std::string& shortForm : allShortForms(cmd)) {
    if (!assigned.contains(shortForm)) {
      return errors::New("unassigned option short form: " + shortForm);
    }
  }
  return {};
}

// Checks the command itself, then its children depth first in declaration order. Failures of the
// implementation, the short forms or a child's subtree are wrapped with this command's name; the
// naming and default rules return bare messages, so an unnamed child of `g` under `r` gives "r:
// unnamed subcommand of: g".
errors::Error validateCommandTree(const Cmd& cmd, const Config& conf, ShortFormMap& assigned) {
  if (cmd.isHelp) return {};
  if (cmd.impl.hasValue()) {
    if (auto err = validateImpl(cmd, conf)) return errors::Wrap(err, cmd.name);
    // Must follow validateImpl: the short form rules read the signature's fields without first
    // testing that there is a function.
    if (auto err = validateShortForms(cmd, assigned)) return errors::Wrap(err, cmd.name);
  }
  std::set<std::string_view> names;
  bool hasDefault = false;
  for (const Cmd& child : cmd.subcommands) {
    if (child.name.empty()) return errors::New("unnamed subcommand of: " + cmd.name);
    if (!names.insert(child.name).second) {
      return errors::New("subcommand name conflict: " + child.name);
    }
    // The subtree is checked before the default rules, so a broken default child reports its own
    // fault rather than its clash with the parent or with another default.
    if (auto err = validateCommandTree(child, conf, assigned)) return errors::Wrap(err, cmd.name);
    if (!child.isDefault) continue;
    if (cmd.impl.hasValue()) {
      return errors::New("default subcommand defined for a command with explicit implementation: " +
                         cmd.name + ", " + child.name);
    }
    if (hasDefault) return errors::New("multiple default subcommands for: " + cmd.name);
    hasDefault = true;
  }
  return {};
}

errors::Error validateImpl(const Cmd& cmd, const Config& conf) {
  const reflect::Type* fn = signatureOf(cmd);
  if (!fn) return errors::New("command implementation not a function");
  // The fields of the option records are gathered into one list, so that validateFields can
  // compare names across parameters. Gathering fails by itself for circular records and for
  // unsupported field types such as maps.
  auto fields = fieldsChecked({}, structParameters(fn));
  if (!fields.ok()) return fields.error();
  if (auto err = validateFields(*fields, conf)) return err;
  return validatePositional(fn, cmd.minPositional, cmd.maxPositional);
}

// Compares a field with the nearest earlier one of the same name, since `seen` is overwritten at
// the end of each step. Sharing a name is allowed while the types are compatible. The name
// "config" is refused only if `conf` takes the file from an option.
errors::Error validateFields(std::span<const Field> fields, const Config& conf) {
  bool configOption = hasConfigFromOption(conf);
  std::map<std::string_view, const Field*> seen;
  for (const Field& f : fields) {
    auto last = seen.find(f.name);
    if (last != seen.end() && !compatibleTypes(f.typ, last->second->typ)) {
      return errors::New("duplicate fields with different types: " + f.name);
    }
    if (configOption && f.name == "config") {
      return errors::New("option reserved for config file shadowed by struct field");
    }
    seen[f.name] = &f;
  }
  return {};
}

errors::Error validatePositional(const reflect::Type* fn, int min, int max) {
  auto p = positionalParameters(fn);
  auto io = ioParameters(p);
  if (io.readers.size() > 1 || io.writers.size() > 1) {
    return errors::New("only zero or one reader and zero or one writer parameters is supported");
  }
  // The trailing values of a variadic parameter are positional texts; streams cannot be made
  // from them.
  if (fn->variadic && !fn->params.empty() &&
      (isReader(fn->params.back()) || isWriter(fn->params.back()))) {
    return errors::New("variadic reader or writer parameter not supported");
  }
  for (const reflect::Type* t : p) {
    if (isReader(t) || isWriter(t)) continue;
    if (auto err = validateParameter(t)) return err;
  }
  bool variadic = takesVariadic(fn);
  // Counts the parameters that take exactly one text. A reader, a writer and a string give 3 - 1 -
  // 1 = 1; two strings and a variadic tail give 3 - 1 = 2. Variadic streams were refused above, so
  // no parameter is subtracted twice.
  int fixed =
      static_cast<int>(p.size() - io.readers.size() - io.writers.size()) - (variadic ? 1 : 0);
  auto text = [](int n) { return std::to_string(n); };
  if (min > 0 && min < fixed) {
    return errors::New("minimum positional defined as " + text(min) +
                       " but the implementation expects minimum " + text(fixed) +
                       " fixed parameters");
  }
  if (min > 0 && min > fixed && !variadic) {
    return errors::New("minimum positional defined as " + text(min) +
                       " but the implementation has only " + text(fixed) +
                       " fixed parameters and no variadic parameter");
  }
  // A maximum above `fixed` passes even without a variadic parameter: 5 is accepted for two texts.
  if (max > 0 && max < fixed) {
    return errors::New("maximum positional defined as " + text(max) +
                       " but the implementation expects minimum " + text(fixed) +
                       " fixed parameters");
  }
  // Only variadic implementations can fail here. The maximum is already at least `fixed`, so a
  // larger minimum exceeds `fixed` too, which the rule above lets through only with a variadic
  // tail.
  if (min > 0 && max > 0 && max < min) {
    return errors::New("minimum positional defined as larger then the maxmimum positional: " +
                       text(min) + " > " + text(max));
  }
  return {};
}

errors::Error validateParameter(const reflect::Type* t) {
  // The empty interface has to be let through before the next line, which refuses the remaining
  // interface types.
  if (isScalar(t) || isEmptyInterface(t)) return {};
  if (t->kind == reflect::Kind::Interface) return errors::New("'non-empty' interface parameter");
  return errors::New("unsupported parameter type: " + t->text);
}

namespace {

// The reason a positional parameter of unpacked type `t` cannot be filled, in the user's words;
// empty when it can.
std::string positionalReason(const reflect::Type* t) {
  using reflect::Kind;
  if (isScalar(t) || isEmptyInterface(t)) return "";
  switch (t->kind) {
    case Kind::Interface:
      return "interface parameters with methods are not supported";
    case Kind::Function:
      return "function parameters are not supported";
    case Kind::Channel:
      return "channel parameters are not supported";
    case Kind::Complex64:
    case Kind::Complex128:
      return "complex number parameters are not supported";
    case Kind::Map:
      return "map parameters are not supported";
    case Kind::Array:
      return "fixed array parameters are not supported";
    case Kind::Uintptr:
      return "uintptr parameters are not supported";
    case Kind::UnsafePointer:
      return "unsafe pointer parameters are not supported";
    default:
      return std::string(reflect::kindName(t->kind)) + " parameters are not supported";
  }
}

}  // namespace

// Looks at the parameters one by one to name a position, and falls back to the validators for
// faults that belong to no single parameter, such as two readers or two records that disagree on a
// field's type.
Refusal refusal(const Cmd& cmd, const Config& conf) {
  const reflect::Type* fn = signatureOf(cmd);
  if (fn != nullptr) {
    for (std::size_t i = 0; i < fn->params.size(); ++i) {
      const reflect::Type* p = fn->params[i];
      bool extras = fn->variadic && i + 1 == fn->params.size();
      std::string reason;
      if (isReader(p) || isWriter(p)) {
        if (extras) reason = "variadic reader or writer parameters are not supported";
      } else if (const reflect::Type* u = unpack(p); u->kind == reflect::Kind::Record) {
        // Passing a span of one record ties a failure to this parameter; validateImpl checks the
        // records together and could not tell which one failed.
        if (auto found = fieldsChecked({}, std::span(&u, 1)); !found.ok()) {
          reason = found.error().message();
        }
      } else {
        reason = positionalReason(u);
      }
      if (!reason.empty()) return {static_cast<int>(i), std::move(reason)};
    }
  }
  // Unwrapped: the user knows the command by its usage, not by its name.
  errors::Error err = cmd.impl.hasValue() ? validateImpl(cmd, conf) : errors::Error{};
  // Reached when the implementation itself is valid, for example when a short form is malformed.
  if (!err) err = validateCommand(cmd, conf);
  return {-1, err ? err.message() : "no reason"};
}

// `pairs` is a flat list of long name, short form, long name, short form. An odd length means the
// last long name has no partner, and also that the list is not empty, so back() exists.
errors::Error validateShortForms(const Cmd& cmd, ShortFormMap& assigned) {
  const auto& pairs = cmd.shortForms;
  if (pairs.size() % 2 != 0) return errors::New("undefined option short form: " + pairs.back());
  const auto& fields = mapFields(signatureOf(cmd));
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const std::string& longName = pairs[i];
    const std::string& shortForm = pairs[i + 1];
    if (shortForm.size() != 1 || shortForm[0] < 'a' || shortForm[0] > 'z') {
      return errors::New("invalid short form: " + shortForm);
    }
    // Tested before the long name is looked up, so a letter that equals one of this command's
    // field names is refused even when the pair is meant for another command.
    if (fields.contains(shortForm)) {
      return errors::New("short form shadowing field name: " + shortForm);
    }
    // A long name of another command; the final check decides whether anyone assigned it.
    if (!fields.contains(longName)) continue;
    // Repeating the same pair in several commands is fine. With v already given to "verbose", a
    // later command that has a "version" field and maps v to it fails.
    auto earlier = assigned.find(shortForm);
    if (earlier != assigned.end() && earlier->second != longName) {
      return errors::New("ambigous short form: " + shortForm);
    }
    assigned[shortForm] = longName;
  }
  return {};
}

std::vector<std::string> allShortForms(const Cmd& cmd) {
  std::vector<std::string> all;
  for (const Cmd& child : cmd.subcommands) {
    auto below = allShortForms(child);
    all.insert(all.end(), below.begin(), below.end());
  }
  // Short forms sit at the odd indexes, so an unpaired long name at the end is skipped.
  for (std::size_t i = 1; i < cmd.shortForms.size(); i += 2) all.push_back(cmd.shortForms[i]);
  return all;
}

}  // namespace quarn::detail
