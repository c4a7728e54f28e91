#include "tool/internal/hostcc.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tool/internal/cache.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/fingerprint.hpp"
#include "tool/internal/hash.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/spawn.hpp"

namespace quarn::tools::detail {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// The go command's settings file, as it finds it; empty when it reads none.
std::string goSettingsFile() {
  std::string file = variable("GOENV");
  if (file == "off") return "";
  if (!file.empty()) return file;
  std::string config = variable("XDG_CONFIG_HOME");
  if (config.empty()) {
    std::string home = variable("HOME");
    if (home.empty()) return "";
    config = home + "/.config";
  }
  return config + "/go/env";
}

// The record of the real compiler's answer to the question `args` (the compiler's own program
// first): the compiler's file, known by size, modification time and inode, and the arguments.
std::string questionKey(const std::vector<std::string>& args) {
  Fingerprint compiler;
  compiler.addStat(findProgram(args[0]).value_or(args[0]));
  std::string key = "host compiler answer 1\n" + compiler.text();
  for (const auto& arg : args) {
    key += arg;
    key += '\0';
  }
  return base64Url(fnv1Hash128(key));
}

bool isQuestion(int argc, char** argv) {
  if (argc < 2 || argv[argc - 1] != probeFile) return false;
  auto source = readRegularFile(std::string(probeFile), probeSource.size() + 1);
  return source.ok() && *source == probeSource;
}

// Asks the real compiler, records its status and output under `record`, and passes both on.
int ask(const std::vector<std::string>& args, const std::string& answers,
        const std::string& record) {
  std::ostringstream output;
  auto e = execProgram(nullptr, output, output, args, {});
  auto status = childExitStatus(e);
  if (e && !status) {
    std::cerr << e.message() << "\n";
    return 127;
  }
  int code = status.value_or(0);
  // A record that cannot be written only means asking again next time.
  if (!makePrivateDirectory(answers)) {
    (void)writeFile(record, std::to_string(code) + "\n" + output.str());
  }
  std::cout << output.str() << std::flush;
  return code;
}

// Passes a recorded answer on; nothing when `text` is no record.
std::optional<int> replay(const std::string& text) {
  auto newline = text.find('\n');
  if (newline == std::string::npos || newline == 0) return std::nullopt;
  int code = 0;
  for (char c : std::string_view(text).substr(0, newline)) {
    if (c < '0' || c > '9' || code > 255) return std::nullopt;
    code = code * 10 + (c - '0');
  }
  std::cout << std::string_view(text).substr(newline + 1) << std::flush;
  return code;
}

}  // namespace

bool linksWithDefaultCompiler() {
  if (!variable("CC").empty()) return false;
  std::string settings = goSettingsFile();
  if (settings.empty()) return true;
  auto content = readRegularFile(settings, maxModuleFileSize);
  if (!content.ok()) return content.error().code() == std::errc::no_such_file_or_directory;
  // The file holds NAME=value lines; one for CC, however written, may name another compiler.
  return content->find("CC") == std::string::npos;
}

std::optional<int> runAsHostCompiler(int argc, char** argv) {
  std::string answers = variable(hostCompilerVariable.data());
  if (answers.empty()) return std::nullopt;
  std::vector<std::string> args{std::string(defaultHostCompiler)};
  args.insert(args.end(), argv + 1, argv + argc);
  if (isQuestion(argc, argv)) {
    std::string record = answers + "/" + questionKey(args);
    auto recorded = readRegularFile(record, 1 << 20);
    if (recorded.ok()) {
      if (auto code = replay(*recorded)) return code;
    }
    return ask(args, answers, record);
  }
  std::vector<char*> pointers;
  for (auto& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  ::execvp(pointers[0], pointers.data());
  std::cerr << "failed to start " << args[0] << ": " << std::strerror(errno) << "\n";
  return 127;
}

}  // namespace quarn::tools::detail
