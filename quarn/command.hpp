// Validation of a command tree before any input is read: every implementation is a function
// whose parameters the framework can fill, option names are unambiguous, positional bounds fit
// the signatures, short forms are well formed and mean one long name throughout the tree,
// subcommand names are unique, and each parent has at most one default child.
//
// Every check returns the first failure as an error value; a failure below the root is wrapped
// with the names of the commands leading to it ("root: child: message"). Help children are
// valid by construction and never checked.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/fields.hpp"
#include "quarn/quarn.hpp"

namespace quarn::detail {

// Short form to the long name it was assigned to, shared by the whole tree.
using ShortFormMap = std::map<std::string, std::string, std::less<>>;

[[nodiscard]] errors::Error validateCommand(const Cmd& cmd, const Config& conf);
[[nodiscard]] errors::Error validateCommandTree(const Cmd& cmd, const Config& conf,
                                                ShortFormMap& assigned);
// REQUIRES: `cmd` has an implementation.
[[nodiscard]] errors::Error validateImpl(const Cmd& cmd, const Config& conf);
[[nodiscard]] errors::Error validateFields(std::span<const Field> fields, const Config& conf);
// `fn` is a function type; a bound of 0 or less is unset.
[[nodiscard]] errors::Error validatePositional(const reflect::Type* fn, int min, int max);
// `t` is an unpacked positional parameter type other than the reader and the writer.
[[nodiscard]] errors::Error validateParameter(const reflect::Type* t);
// REQUIRES: `cmd` has an implementation. Adds the short forms it assigns to `assigned`.
[[nodiscard]] errors::Error validateShortForms(const Cmd& cmd, ShortFormMap& assigned);
// Why the framework cannot run an implementation, told to its user: the parameter at fault
// (its position, -1 when the signature as a whole is) and the reason.
struct Refusal {
  int parameter = -1;
  std::string reason;
};
// REQUIRES: `validateCommand` of a tree whose root is `cmd` fails; `cmd` has no children but
// the help child. The first parameter that cannot be filled, else the tree's own message.
Refusal refusal(const Cmd& cmd, const Config& conf);

// The short forms declared by the children (each with its own descendants first), in order,
// then by the command itself.
std::vector<std::string> allShortForms(const Cmd& cmd);

}  // namespace quarn::detail
