// Command trees, configuration sources, the run and the documentation registry through the C
// interface.
#include <iostream>
#include <vector>

#include "go/bridge/handles.hpp"
#include "lorekeep/lorekeep.hpp"
#include "quarn/driver.hpp"

using namespace quarn::gobridge;

namespace {

// Null ends the process through fail, which does not throw, so callers get a usable reference even
// outside guarded. The reference lasts only as long as the handle.
quarn::Cmd& cmdOf(quarn_cmd* c) {
  if (c == nullptr) fail("null command");
  return c->cmd;
}

const quarn::Config& configOf(const quarn_config* c) {
  if (c == nullptr) fail("null configuration source");
  return c->config;
}

quarn_config* ownedConfig(quarn::Config c) { return new quarn_config{std::move(c)}; }

// A null entry becomes an empty string instead of being skipped, so later arguments keep their
// positions.
std::vector<std::string> texts(const char* const* list, size_t n) {
  std::vector<std::string> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.emplace_back(list[i] ? list[i] : "");
  return out;
}

void flushStreams() {
  std::cout.flush();
  std::cerr.flush();
}

}  // namespace

extern "C" {

quarn_cmd* quarn_cmd_new(quarn_string name, const quarn_value* impl) {
  return guarded([&] {
    quarn::Cmd cmd{.name = text(name)};
    // With a null impl the field keeps its default, which marks a command that only groups
    // children.
    if (impl != nullptr) cmd.impl = reflect::Any::fromValue(impl->value);
    return new quarn_cmd{std::move(cmd)};
  });
}

void quarn_cmd_free(quarn_cmd* cmd) { delete cmd; }

void quarn_cmd_add_subcommand(quarn_cmd* cmd, const quarn_cmd* sub) {
  if (sub == nullptr) fail("null command");
  // The child is copied with the subcommands it has now: finish a child before adding it, since
  // later changes to its handle do not reach the parent. The handle stays the caller's to free.
  guarded([&] { cmdOf(cmd).subcommands.push_back(sub->cmd); });
}

void quarn_cmd_set_default(quarn_cmd* cmd) { cmdOf(cmd).isDefault = true; }
void quarn_cmd_set_min_positional(quarn_cmd* cmd, int min) { cmdOf(cmd).minPositional = min; }
void quarn_cmd_set_max_positional(quarn_cmd* cmd, int max) { cmdOf(cmd).maxPositional = max; }

void quarn_cmd_add_short_form(quarn_cmd* cmd, quarn_string longName, quarn_string shortForm) {
  guarded([&] {
    // One flat list holds the pairs, long name first: adding (verbose, v) and then (output, o)
    // gives verbose, v, output, o. Both pushes must stay together and in this order.
    auto& forms = cmdOf(cmd).shortForms;
    forms.push_back(text(longName));
    forms.push_back(text(shortForm));
  });
}

quarn_config* quarn_config_etc(void) {
  return guarded([] { return ownedConfig(quarn::Etc()); });
}
quarn_config* quarn_config_user(void) {
  return guarded([] { return ownedConfig(quarn::UserConfig()); });
}
quarn_config* quarn_config_from_option(void) {
  return guarded([] { return ownedConfig(quarn::ConfigFromOption()); });
}
quarn_config* quarn_config_optional(const quarn_config* conf) {
  return guarded([&] { return ownedConfig(quarn::OptionalConfig(configOf(conf))); });
}
quarn_config* quarn_config_merge(const quarn_config* const* members, size_t count) {
  return guarded([&] {
    std::vector<quarn::Config> list;
    list.reserve(count);
    // A null member aborts in configOf. With count 0 the array is not read, so members may then be
    // null.
    for (size_t i = 0; i < count; ++i) list.push_back(configOf(members[i]));
    return ownedConfig(quarn::MergeConfigList(std::move(list)));
  });
}
quarn_config* quarn_config_version(quarn_string version) {
  return guarded([&] { return ownedConfig(quarn::Version(text(version))); });
}
void quarn_config_free(quarn_config* conf) { delete conf; }

char* quarn_exec(const quarn_cmd* tree, const quarn_config* conf, const char* const* args,
                 size_t nargs, const char* const* env, size_t nenv) {
  if (tree == nullptr) fail("null command");
  return guarded([&]() -> char* {
    // This inner catch must stay inside guarded: it turns a ProgrammingError into a returned
    // message, while any other exception goes on to guarded and aborts.
    try {
      quarn::detail::drive(
          std::cin, std::cout, std::cerr,
          [](int status) {
            flushStreams();
            // std::exit does not unwind the stack, so locals of the frames below, Go's included,
            // are not cleaned up and quarn_exec does not return.
            std::exit(status);
          },
          tree->cmd, configOf(conf), quarn::detail::EnvEntries(env, nenv), texts(args, nargs));
    } catch (const quarn::ProgrammingError& e) {
      return message(errors::New(e.what()));
    }
    flushStreams();
    return nullptr;
  });
}

void quarn_exec_function(const quarn_value* impl, quarn_string usage, const char* const* args,
                         size_t nargs, const char* const* env, size_t nenv) {
  guarded([&] {
    // Without an inner catch, a ProgrammingError aborts here through guarded, as there is no
    // message to return.
    quarn::detail::driveFunction(
        std::cin, std::cout, std::cerr,
        [](int status) {
          flushStreams();
          std::exit(status);
        },
        reflect::Any::fromValue(valueOf(impl)), text(usage), quarn::detail::EnvEntries(env, nenv),
        texts(args, nargs));
    flushStreams();
  });
}

void quarn_flush(void) { flushStreams(); }

void quarn_lorekeep_register(quarn_string key, quarn_string value) {
  guarded([&] { lorekeep::Register(text(key), text(value)); });
}

quarn_string quarn_lorekeep_lookup(quarn_string key) {
  // Only a pointer and a length go back, so the bytes must belong to the registry and not to the
  // temporary key.
  return guarded([&] { return view(lorekeep::Lookup(text(key))); });
}

}  // extern "C"
