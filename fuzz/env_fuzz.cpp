// Arbitrary environments through the environment reader: the input cut at NUL bytes, the first
// piece the program name, the others the entries. Checks what the reader promises: every kept
// variable's name converts to the prefix, "-" and its option name, and every variable yields at
// least one text, exactly one for an option that takes one value. The whole input as one value must
// split identically after re-escaping, and case conversion must be idempotent. The entries read in
// place as C strings give the same record, and so does converting every name in full.
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/split_input.hpp"
#include "quarn/casing.hpp"
#include "quarn/env.hpp"

namespace {

using namespace quarn::detail;

std::string joinEscaped(const std::vector<std::string>& texts) {
  std::string value;
  for (const auto& text : texts) {
    if (&text != &texts.front()) value += ':';
    for (char c : text) {
      if (c == '\\' || c == ':') value += '\\';
      value += c;
    }
  }
  return value;
}

// Option names to variable names as the reader keeps them, from the kebab-case form of every
// entry's name.
std::map<std::string, std::string, std::less<>> convertingEveryName(
    std::string_view appName, std::span<const std::string> entries) {
  std::string prefix = kebabCase(appName) + "-";
  std::map<std::string, std::string, std::less<>> names;
  for (std::string_view entry : entries) {
    auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    auto converted = kebabCase(entry.substr(0, equals));
    if (converted.size() > prefix.size() && converted.starts_with(prefix)) {
      names.insert_or_assign(converted.substr(prefix.size()), std::string(entry.substr(0, equals)));
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pieces = splitAtNul(data, size);
  const std::string& appName = pieces.front();
  auto entries = std::span<const std::string>(pieces).subspan(1);
  // Every option a list, so that every value goes through the splitter; a single-value option
  // keeps its value whole.
  std::vector<Field> fields;
  for (const auto& [option, texts] : readEnv(appName, entries, {}).values) {
    if (texts.size() != 1) std::abort();
    fields.push_back({.name = option, .acceptsMultiple = true});
  }
  auto env = readEnv(appName, entries, fields);
  // The process's own environment, read in place as C strings, and the conversion of every
  // name, with nothing passed over early, agree with the reader.
  std::vector<const char*> cStrings;
  for (const auto& entry : entries) cStrings.push_back(entry.c_str());
  if (readEnv(appName, EnvEntries(cStrings.data(), cStrings.size()), fields) != env) std::abort();
  cStrings.push_back(nullptr);
  if (readEnv(appName, EnvEntries(cStrings.data()), fields) != env) std::abort();
  // The framework's own switch is the first entry of its name, as the C library would find it.
  std::string_view generate;
  for (const char* entry : cStrings) {
    if (entry && std::string_view(entry).starts_with("quarngenerate=")) {
      generate = std::string_view(entry).substr(14);
      break;
    }
  }
  if (scanEnv(appName, EnvEntries(cStrings.data())).frameworkValue("quarngenerate") != generate) {
    std::abort();
  }
  if (convertingEveryName(appName, entries) != env.originalNames) std::abort();

  auto prefix = kebabCase(appName);
  if (kebabCase(prefix) != prefix) std::abort();
  if (env.values.size() != env.originalNames.size()) std::abort();
  for (const auto& [option, texts] : env.values) {
    auto original = env.originalNames.find(option);
    if (original == env.originalNames.end() || texts.empty()) std::abort();
    if (kebabCase(original->second) != prefix + "-" + option) std::abort();
  }

  auto texts = splitEnvValue(std::string_view(reinterpret_cast<const char*>(data), size));
  if (splitEnvValue(joinEscaped(texts)) != texts) std::abort();
  return 0;
}
