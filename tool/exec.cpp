#include <sys/stat.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

#include "gosource/locate.hpp"
#include "lorekeep/generate/format.hpp"
#include "lorekeep/generate/options.hpp"
#include "lorekeep/generate/packages.hpp"
#include "quarn/casing.hpp"
#include "quarn/quarn.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/function.hpp"
#include "tool/internal/gomodules.hpp"
#include "tool/internal/hash.hpp"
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
                                            const std::string& originalDir,
                                            std::string_view renameTo) {
  auto content = gosource::ReadFile(moduleFile);
  if (!content.ok()) return content.error();
  auto plan = planModule(*content, originalDir, goModulesRoot(), renameTo);
  if (!plan.ok()) return plan.error();
  if (!plan->edits.empty()) {
    if (auto e = execInternal("go mod edit", plan->edits)) return e;
  }
  return plan;
}

bool inModule(std::string_view importPath, std::string_view module) {
  return !module.empty() && importPath.starts_with(module) &&
         (importPath.size() == module.size() || importPath[module.size()] == '/');
}

// What the registry file was generated from: the tool's own layout of it and the package's
// files, so a changed package (or a newer tool) makes it anew.
std::string sourceStamp(const gosource::LocatedPackage& located) {
  std::string all = "registry 1\n" + located.importPath + '\n';
  for (std::size_t i = 0; i < located.files.size(); ++i) {
    all += located.files[i];
    all += '\0';
    all += std::to_string(located.sources[i].size());
    all += '\0';
    all += located.sources[i];
  }
  return base64Url(fnv1Hash128(all));
}

// The main file, and the registry file that documents the function's package, in the function
// directory `dir`. The package is read with the tool's own Go toolkit, so a function it does not
// declare is reported before anything is built; a package the toolkit cannot read is left to
// the go command, without documentation. Both files are made again only when the package's
// sources changed: a warm run reads them, but parses nothing.
errors::Error writeSources(const FunctionName& name, const std::string& usage, const fs::path& dir,
                           const std::string& hash) {
  std::string mainFile = (dir / "main.go").string();
  // Earlier runs named the main file after the hash; two main files would not build.
  ::unlink((dir / (hash + ".go")).c_str());
  auto writeMain = [&](const std::string& expression) -> errors::Error {
    if (exists(mainFile)) return {};
    return errors::Wrap(printFile(mainFile, name.pkg, expression, usage),
                        "failed to create temporary go file");
  };
  if (name.pkg.empty()) return writeMain(name.expression);
  auto located = gosource::Locate(
      lorekeep::generate::locateContext(lorekeep::generate::initOptions()), name.pkg, dir.string());
  if (!located.ok()) return writeMain(name.expression);

  std::string registryFile = (dir / "registry.go").string();
  std::string stampFile = (dir / "registry.stamp").string();
  std::string stamp = sourceStamp(*located);
  auto previous = gosource::ReadFile(stampFile);
  if (previous.ok() && *previous == stamp && exists(mainFile) && exists(registryFile)) return {};

  auto source = inspectFunction(std::move(located).value(), name);
  if (!source.ok()) return source.error();
  if (!*source) return writeMain(name.expression);
  if (auto e = writeMain((*source)->expression)) return e;
  std::ostringstream registry;
  if (auto e = lorekeep::generate::format(registry, "main", (*source)->docs)) return e;
  if (auto e = writeFile(registryFile, registry.str())) {
    return errors::Wrap(e, "failed to create temporary go file");
  }
  return errors::Wrap(writeFile(stampFile, stamp), "failed to create temporary go file");
}

// The program file's name, which names the program's root and so the prefix of its environment
// variables: the function text after its last "/" in kebab case (strings.ToUpper gives
// strings-to-upper, read from STRINGS_TO_UPPER_... variables).
std::string programFile(std::string_view function) {
  auto slash = function.rfind('/');
  return quarn::detail::kebabCase(slash == std::string_view::npos ? function
                                                                  : function.substr(slash + 1));
}

// Steps that run inside the function directory `dir`, from the module file to the built
// program, whose path it returns.
errors::Result<std::string> prepare(const FunctionName& name, const std::string& function,
                                    const std::string& hash, const fs::path& dir,
                                    const std::string& startDir) {
  std::string moduleFile = (dir / "go.mod").string();
  std::string moduleDir = dir.string();
  std::string renameTo;
  if (auto gomod = findGomod(startDir)) {
    if (auto e = copyFile(moduleFile, *gomod)) return e;
    moduleDir = fs::path(*gomod).parent_path().string();
    // The checksums of the user's requirements, so that they build offline as they do there.
    std::string sums = (fs::path(moduleDir) / "go.sum").string();
    if (exists(sums)) {
      if (auto e = copyFile((dir / "go.sum").string(), sums)) return e;
    }
    renameTo = moduleName(hash);
  } else if (!exists(moduleFile)) {
    // A module made by an earlier run is kept: go mod init refuses to replace it.
    if (auto e = execInternal("go mod init", std::vector{moduleName(hash)})) {
      return errors::Wrap(e, "failed to initialize temporary module");
    }
  }
  auto plan = pointAtGoModules(moduleFile, moduleDir, renameTo);
  if (!plan.ok()) return errors::Wrap(plan.error(), "failed to prepare module file");
  // A standard package belongs to no module: go get refuses it, and the toolchain has it. A
  // package of the user's module is served from its directory.
  if (!name.pkg.empty() && !isStandardPackage(name.pkg) && !inModule(name.pkg, plan->userModule)) {
    if (auto e = execInternal("go get", std::vector{name.pkg})) {
      return errors::Wrap(e, "failed to get go module");
    }
  }
  if (!plan->frameworkGet.empty()) {
    if (auto e = execInternal("go get", plan->frameworkGet)) {
      return errors::Wrap(e, "failed to get go module");
    }
  }
  if (auto e = writeSources(name, "quarn exec " + function, dir, hash)) return e;
  // Kept in the function directory, the program is linked again only when something it is
  // made of changed, where go run links it on every run. Its messages show only on failure, as
  // go run's own would.
  std::string program = (dir / "bin" / programFile(function)).string();
  if (auto e = execInternal("go build", std::vector<std::string>{"-o", program, "."})) return e;
  return program;
}

// Runs the program where the user is, so relative paths mean what they say. A program that
// ended with a status has said why itself: the tool ends with the same status and adds nothing.
errors::Error run(const std::string& program, const reflect::Variadic<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  auto e = execProgram(&std::cin, std::cout, std::cerr, argv, {});
  if (auto status = childExitStatus(e)) return ExitStatus(*status);
  return e;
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
  errors::Result<std::string> program = errors::New("");
  {
    RestoreDirectory restore(*startDir);
    if (auto e = changeDirectory(dir->path.string())) {
      return errors::Wrap(e, "failed to switch to temporary directory");
    }
    program = prepare(*name, function, hash, dir->path, *startDir);
    if (!program.ok()) return program.error();
  }
  // Runs of the function share the prepared directory; only preparing it takes turns.
  dir->lock = FileLock();
  if (auto e = run(*program, args)) return e;
  if (o.NoCache) return removeTree(dir->path);
  return {};
}

}  // namespace quarn::tools
