// Go source in, syntax tree and documentation view out: any input must give a file or an error
// whose message carries the file name and a position, never a crash or a hang. Parsed files go
// through the documentation view too, both modes, so that every tree the parser accepts is one
// the view can walk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gosource/doc.hpp"
#include "gosource/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string source(reinterpret_cast<const char*>(data), size);
  auto parsed = gosource::parseFile("fuzz.go", std::move(source));
  if (!parsed.ok()) {
    if (parsed.error().message().rfind("fuzz.go:", 0) != 0) std::abort();
    return 0;
  }
  gosource::Package package;
  package.name = std::string(parsed->packageName.name);
  package.files.push_back(std::move(parsed.value()));
  for (auto mode : {gosource::DocMode::Exported, gosource::DocMode::All}) {
    gosource::DocPackage doc = gosource::newDocPackage(package, "fuzz", mode);
    for (const auto& type : doc.types) {
      if (type.spec == nullptr) std::abort();
    }
  }
  return 0;
}
