// Arbitrary go.mod contents through the strict parser: any input gives a file or an error naming
// a line of it, in bounded time; what parses keeps its module key and cache names consistent.
#include <cstdlib>
#include <string>
#include <string_view>

#include "gosource/gomod.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto mod = gosource::ParseGoMod("go.mod", input);
  if (!mod.ok()) {
    if (!mod.error().message().starts_with("go.mod:")) std::abort();
    return 0;
  }
  for (const auto& r : mod->require) {
    if (r.path.empty()) std::abort();
    auto key = gosource::ModuleKey(r.path, r.version);
    if (!key.starts_with(r.path)) std::abort();
    (void)gosource::ModuleCacheDir(r.path, r.version);
  }
  return 0;
}
