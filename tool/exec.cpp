#include <sys/stat.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "gosource/locate.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/gomodules.hpp"
#include "tool/internal/lock.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/signals.hpp"
#include "tool/internal/system.hpp"
#include "tool/internal/workdir.hpp"
#include "tool/tools.hpp"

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

// The directory a run prepares, locked against other tool processes preparing it at once.
struct FunctionDirectory {
  fs::path path;
  FileLock lock;
};

errors::Error makeDirectories(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    return errors::Wrap(pathError("mkdir", dir.string(), ec), "failed to ensure cache directory");
  return {};
}

// R/H, locked through the file R/H.lock beside it: the lock outlives a purge of the directory,
// so every process waits on the same file.
errors::Result<FunctionDirectory> cachedDirectory(const ExecOptions& o, const std::string& hash) {
  fs::path dir = cacheRoot(o) / hash;
  if (auto e = makeDirectories(dir.parent_path())) return e;
  auto lock = FileLock::acquire(dir.string() + ".lock");
  if (!lock.ok()) return errors::Wrap(lock.error(), "failed to lock cache directory");
  if (o.PurgeCache) {
    if (auto e = removeTree(dir)) return e;
  }
  if (auto e = makeDirectories(dir)) return e;
  return FunctionDirectory{std::move(dir), std::move(lock).value()};
}

// A fresh R/tmp/H.XXXXXX of this run alone, so throw-away runs of one function never remove
// each other's directory; nothing else uses it, so it needs no lock.
errors::Result<FunctionDirectory> throwAwayDirectory(const fs::path& root,
                                                     const std::string& hash) {
  fs::path parent = root / "tmp";
  if (auto e = makeDirectories(parent)) return e;
  std::string path = (parent / (hash + ".XXXXXX")).string();
  if (::mkdtemp(path.data()) == nullptr) {
    return errors::Wrap(pathError("mkdir", path, errno), "failed to ensure cache directory");
  }
  return FunctionDirectory{fs::path(path), FileLock()};
}

// Edits the function directory's go.mod, a copy of the one in `originalDir`, so that it
// resolves as the original did and finds the framework's Go modules; a file that already does
// is left alone, which spares warm runs a go command.
errors::Result<ModulePlan> pointAtGoModules(const std::string& moduleFile,
                                            const std::string& originalDir) {
  auto content = gosource::ReadFile(moduleFile);
  if (!content.ok()) return content.error();
  auto plan = planModule(*content, originalDir, goModulesRoot());
  if (!plan.ok()) return plan.error();
  if (!plan->edits.empty()) {
    if (auto e = execInternal("go mod edit", plan->edits)) return e;
  }
  return plan;
}

// Steps that run inside the function directory `dir`, from the module file to the built
// program, whose path it returns.
errors::Result<std::string> prepare(const FunctionName& name, const std::string& hash,
                                    const fs::path& dir, const std::string& startDir) {
  std::string moduleFile = (dir / "go.mod").string();
  std::string moduleDir = dir.string();
  if (auto gomod = findGomod(startDir)) {
    if (auto e = copyFile(moduleFile, *gomod)) return e;
    moduleDir = fs::path(*gomod).parent_path().string();
  } else if (!exists(moduleFile)) {
    // A module made by an earlier run is kept: go mod init refuses to replace it.
    if (auto e = execInternal("go mod init", std::vector{moduleName(hash)})) {
      return errors::Wrap(e, "failed to initialize temporary module");
    }
  }
  auto plan = pointAtGoModules(moduleFile, moduleDir);
  if (!plan.ok()) return errors::Wrap(plan.error(), "failed to prepare module file");
  // A standard package belongs to no module: go get refuses it, and the toolchain has it.
  if (!name.pkg.empty() && !isStandardPackage(name.pkg)) {
    if (auto e = execInternal("go get", std::vector{name.pkg})) {
      return errors::Wrap(e, "failed to get go module");
    }
  }
  if (auto e = execInternal("go get", std::vector{plan->frameworkGet})) {
    return errors::Wrap(e, "failed to get go module");
  }
  std::string mainFile = (dir / (hash + ".go")).string();
  if (!exists(mainFile)) {
    if (auto e = printFile(mainFile, name.pkg, name.expression)) {
      return errors::Wrap(e, "failed to create temporary go file");
    }
  }
  // Kept in the function directory, the program is linked again only when something it is
  // made of changed, where go run links it on every run. Its messages show only on failure, as
  // go run's own would.
  std::string program = (dir / "bin" / plan->programName).string();
  if (auto e = execInternal("go build", std::vector<std::string>{"-o", program, "."})) return e;
  return program;
}

errors::Error run(const std::string& program, const reflect::Variadic<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return execProgram(&std::cin, std::cout, std::cerr, argv, {});
}

}  // namespace

errors::Error Exec(const ExecOptions& o, const std::string& function,
                   const reflect::Variadic<std::string>& args) {
  SignalExit signalExit;
  auto name = splitFunction(function);
  if (!name.ok()) return name.error();
  std::string hash = functionHash(function);
  auto dir = o.NoCache ? throwAwayDirectory(cacheRoot(o), hash) : cachedDirectory(o, hash);
  if (!dir.ok()) return dir.error();
  auto startDir = currentDirectory();
  if (!startDir.ok()) return errors::Wrap(startDir.error(), "error identifying current directory");
  {
    RestoreDirectory restore(*startDir);
    if (auto e = changeDirectory(dir->path.string())) {
      return errors::Wrap(e, "failed to switch to temporary directory");
    }
    auto program = prepare(*name, hash, dir->path, *startDir);
    if (!program.ok()) return program.error();
    // Runs of the function share the prepared directory; only preparing it takes turns.
    dir->lock = FileLock();
    if (auto e = run(*program, args)) return e;
  }
  if (o.NoCache) return removeTree(dir->path);
  return {};
}

}  // namespace quarn::tools
