#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "quarn/tools/internal/child.hpp"
#include "quarn/tools/internal/module.hpp"
#include "quarn/tools/internal/system.hpp"
#include "quarn/tools/internal/workdir.hpp"
#include "quarn/tools/tools.hpp"

namespace quarn::tools {

namespace {

namespace fs = std::filesystem;
using namespace detail;

// R: the configured root, else .quarn in the home directory. Made absolute here because the
// function directory is used again after the working directory has changed into it.
fs::path cacheRoot(const ExecOptions& o) {
  fs::path root = o.CacheDir;
  if (root.empty()) {
    const char* home = std::getenv("HOME");
    root = fs::path(home == nullptr ? "" : home) / ".quarn";
  }
  std::error_code ignored;
  fs::path absolute = fs::absolute(root, ignored);
  return (absolute.empty() ? root : absolute).lexically_normal();
}

// Whether `path` can be examined; any failure counts as absent.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

errors::Error removeTree(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (ec) return errors::Wrap(pathError("remove", dir.string(), ec), "failed to clean cache");
  return {};
}

// Steps that run inside the function directory `dir`, from the module file to go run.
errors::Error buildAndRun(const FunctionName& name, const std::string& hash, const fs::path& dir,
                          const std::string& startDir, const reflect::Variadic<std::string>& args) {
  std::string moduleFile = (dir / "go.mod").string();
  if (auto gomod = findGomod(startDir)) {
    if (auto e = copyFile(moduleFile, *gomod)) return e;
  } else if (!exists(moduleFile)) {
    // A module made by an earlier run is kept: go mod init refuses to replace it.
    if (auto e = execInternal("go mod init", std::vector{moduleName(hash)})) {
      return errors::Wrap(e, "failed to initialize temporary module");
    }
  }
  // A standard package belongs to no module: go get refuses it, and the toolchain has it.
  if (!name.pkg.empty() && !isStandardPackage(name.pkg)) {
    if (auto e = execInternal("go get", std::vector{name.pkg})) {
      return errors::Wrap(e, "failed to get go module");
    }
  }
  if (auto e = execInternal("go get", std::vector{std::string(frameworkModulePath())})) {
    return errors::Wrap(e, "failed to get go module");
  }
  std::string mainFile = (dir / (hash + ".go")).string();
  if (!exists(mainFile)) {
    if (auto e = printFile(mainFile, name.pkg, name.expression)) {
      return errors::Wrap(e, "failed to create temporary go file");
    }
  }
  std::vector<std::string> runArgs{dir.string()};
  runArgs.insert(runArgs.end(), args.begin(), args.end());
  return execc(&std::cin, std::cout, std::cerr, "go run", runArgs, {});
}

}  // namespace

errors::Error Exec(const ExecOptions& o, const std::string& function,
                   const reflect::Variadic<std::string>& args) {
  auto name = splitFunction(function);
  if (!name.ok()) return name.error();
  std::string hash = functionHash(function);
  fs::path dir = o.NoCache ? cacheRoot(o) / "tmp" / hash : cacheRoot(o) / hash;
  if (o.NoCache || o.PurgeCache) {
    if (auto e = removeTree(dir)) return e;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    return errors::Wrap(pathError("mkdir", dir.string(), ec), "failed to ensure cache directory");
  auto startDir = currentDirectory();
  if (!startDir.ok()) return errors::Wrap(startDir.error(), "error identifying current directory");
  {
    RestoreDirectory restore(*startDir);
    if (auto e = changeDirectory(dir.string())) {
      return errors::Wrap(e, "failed to switch to temporary directory");
    }
    if (auto e = buildAndRun(*name, hash, dir, *startDir, args)) return e;
  }
  if (o.NoCache) return removeTree(dir);
  return {};
}

}  // namespace quarn::tools
