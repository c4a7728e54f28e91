// Arbitrary argument lists (the input cut at NUL bytes) through the command-line reader. Besides
// not crashing, what was read must read back identically from its canonical writing: every
// option as --name=text, --name=true|false or a bare --name, then "--" and the positionals.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/split_input.hpp"
#include "quarn/commandline.hpp"

namespace {

using namespace quarn::detail;

const std::vector<std::string> kShortForms = {"verbose", "v", "dry-run", "n", "output", "o"};
const std::vector<std::string> kBoolFields = {"verbose", "dry-run"};
const std::vector<std::string> kBoolNames = boolOptions(kBoolFields, kShortForms);

std::vector<std::string> canonical(const CommandLine& line) {
  std::vector<std::string> args;
  for (const auto& option : line.options) {
    std::string arg = (option.shortForm ? "-" : "--") + option.name;
    if (!option.value.isBool) {
      arg += "=" + option.value.str;
    } else if (!option.value.boolean) {
      arg += "=false";  // only boolean names read false, and they read it back from this
    }
    // A bare name reads as true for every option: what follows it is an option or "--",
    // neither of which is taken as a value.
    args.push_back(std::move(arg));
  }
  args.emplace_back("--");
  args.insert(args.end(), line.positional.begin(), line.positional.end());
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto args = splitAtNul(data, size);
  auto line = readArgs(kBoolNames, args);
  if (readArgs(kBoolNames, canonical(line)) != line) std::abort();
  (void)hasHelpOption(false, kShortForms, line.options);
  return 0;
}
