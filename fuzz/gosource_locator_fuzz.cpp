// The locator's inputs: a go.mod file and a symbol path. The go.mod must parse or fail with a
// message that names the file; every requirement of a parsed file gets an absolute directory or
// an error. The symbol path splits into a package and a symbol part that join back to it, and
// an import path the go command would accept is one that cleaning leaves unchanged and that no
// directory joining can move out of its root.
//
// Input: the go.mod text, a NUL byte, the symbol path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gosource/gomod.hpp"
#include "gosource/path.hpp"
#include "lorekeep/generate/packages.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  std::string_view gomod = input.substr(0, nul);
  std::string_view path =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  auto file = gosource::ParseGoMod("fuzz/go.mod", gomod);
  if (!file.ok()) {
    if (file.error().message().rfind("fuzz/go.mod:", 0) != 0) std::abort();
  } else {
    for (const gosource::Requirement& req : file->require) {
      auto dir = gosource::RequiredModuleDir(*file, "/work/m", "/cache", req);
      if (dir.ok() && (dir->empty() || dir->front() != '/')) std::abort();
    }
  }

  auto [package, symbol] = lorekeep::generate::splitGopath(path);
  if (path.size() > package.size() ? package + "." + symbol != path : package != path) {
    std::abort();
  }
  if (gosource::IsValidImportPath(package)) {
    if (gosource::CleanPath(package) != package || package.front() == '/') std::abort();
    if (!gosource::WithinPath(gosource::JoinPath("/root", package), "/root")) std::abort();
  }
  return 0;
}
