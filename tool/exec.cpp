#include <sys/stat.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "gosource/gomod.hpp"
#include "gosource/locate.hpp"
#include "lorekeep/generate/format.hpp"
#include "lorekeep/generate/options.hpp"
#include "lorekeep/generate/packages.hpp"
#include "quarn/casing.hpp"
#include "quarn/quarn.hpp"
#include "tool/internal/background.hpp"
#include "tool/internal/cache.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/fingerprint.hpp"
#include "tool/internal/function.hpp"
#include "tool/internal/gomodules.hpp"
#include "tool/internal/hash.hpp"
#include "tool/internal/hostcc.hpp"
#include "tool/internal/lock.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/signals.hpp"
#include "tool/internal/spawn.hpp"
#include "tool/internal/system.hpp"
#include "tool/internal/tail.hpp"
#include "tool/internal/workdir.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {

namespace {

namespace fs = std::filesystem;
using namespace detail;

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

// The slots of a function directory's lock file.
constexpr int useSlot = 0;      // shared by runs, exclusive for a purge
constexpr int prepareSlot = 1;  // exclusive while a run prepares the directory

// The directory a run prepares and the locks it holds on it; a throw-away directory needs none
// and is removed however the run ends.
struct FunctionDirectory {
  FunctionDirectory() = default;
  FunctionDirectory(fs::path p, LockFile l, bool t)
      : path(std::move(p)), lock(std::move(l)), throwAway(t) {}
  FunctionDirectory(FunctionDirectory&& other) noexcept
      : path(std::move(other.path)),
        lock(std::move(other.lock)),
        throwAway(std::exchange(other.throwAway, false)) {}
  FunctionDirectory& operator=(FunctionDirectory&& other) noexcept {
    std::swap(path, other.path);
    std::swap(lock, other.lock);
    std::swap(throwAway, other.throwAway);
    return *this;
  }
  FunctionDirectory(const FunctionDirectory&) = delete;
  FunctionDirectory& operator=(const FunctionDirectory&) = delete;
  ~FunctionDirectory() {
    std::error_code ignored;
    if (throwAway) fs::remove_all(path, ignored);
  }

  fs::path path;
  LockFile lock;
  bool throwAway = false;
};

errors::Error makeDirectories(const fs::path& dir) {
  return errors::Wrap(makePrivateDirectory(dir), "failed to ensure cache directory");
}

// R/H, locked through the file R/H.lock beside it: the lock outlives a purge of the directory,
// so every process waits on the same file. A purge waits until no run uses the directory.
errors::Result<FunctionDirectory> cachedDirectory(const fs::path& root, const std::string& hash,
                                                  bool purge) {
  fs::path dir = root / hash;
  if (auto e = makeDirectories(root)) return e;
  auto lock = LockFile::open(dir.string() + ".lock");
  if (!lock.ok()) return errors::Wrap(lock.error(), "failed to lock cache directory");
  auto take = [&](int slot, LockMode mode) {
    return errors::Wrap(lock->lock(slot, mode), "failed to lock cache directory");
  };
  if (auto e = take(useSlot, purge ? LockMode::Exclusive : LockMode::Shared)) return e;
  if (purge) {
    if (auto e = removeTree(dir)) return e;
    if (auto e = take(useSlot, LockMode::Shared)) return e;
  }
  if (auto e = take(prepareSlot, LockMode::Exclusive)) return e;
  if (auto e = makeDirectories(dir)) return e;
  return FunctionDirectory(std::move(dir), std::move(lock).value(), false);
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
  return FunctionDirectory(fs::path(path), LockFile(), true);
}

// Whether the function directory's go.mod declares a module: one cut short (a full disk
// during go mod init) is made again rather than failing every later run.
bool declaresModule(const std::string& moduleFile) {
  auto content = readRegularFile(moduleFile, maxModuleFileSize);
  if (!content.ok()) return false;
  auto file = gosource::ParseGoMod(moduleFile, *content);
  return file.ok() && !file->module.empty();
}

// Makes the function directory's go.mod resolve as the original in `originalDir` did and find
// the framework's Go modules; `content` is checked before anything replaces the file, so a
// malformed one leaves the directory as it was. A file that already does is left alone, which
// spares warm runs a go command; one that only lacks directives gets them written.
errors::Result<ModulePlan> pointAtGoModules(const std::string& moduleFile,
                                            const std::string& content,
                                            const std::string& originalDir,
                                            std::string_view renameTo) {
  auto plan = planModule(content, originalDir, goModulesRoot(), renameTo);
  if (!plan.ok()) return plan.error();
  if (!renameTo.empty()) {
    if (auto e = writeFile(moduleFile, content)) return e;
  }
  if (!plan->appended.empty()) {
    std::string text = content;
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
    if (auto e = writeFile(moduleFile, text + "\n" + plan->appended)) return e;
  } else if (!plan->edits.empty()) {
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

// The output of a go command that is asked for facts; empty when it fails.
std::string goFacts(std::string_view command, const std::vector<std::string>& args) {
  std::ostringstream out;
  TailStream err;
  if (execc(nullptr, out, err, command, args, {})) return {};
  return out.str();
}

std::string buildStamp(const fs::path& dir) { return (dir / "build.stamp").string(); }

// The module files of `dir`, which decide what go list finds.
std::string moduleFiles(const fs::path& dir) {
  std::string text;
  for (const char* file : {"go.mod", "go.sum"}) {
    auto content = readRegularFile((dir / file).string(), maxSumFileSize);
    text += content.ok() ? *content : std::string();
    text += '\0';
  }
  return text;
}

// Asks go list what the program in `dir` is built from while `build` builds it: the answer is
// what the build's fingerprint records, and asking costs a cold run no time of its own. A build
// that completed the module file may have been listed from the file before; then go list is
// asked again. Empty when the build or the listing failed.
errors::Result<std::string> buildListing(const fs::path& dir,
                                         const std::function<errors::Error()>& build) {
  std::string modules = moduleFiles(dir);
  auto listing = BackgroundCommand::start("go list", goListArguments(), dir.string());
  if (auto e = build()) return e;
  std::optional<std::string> listed;
  if (listing.ok()) listed = listing->output();
  if (moduleFiles(dir) != modules) listed = goFacts("go list", goListArguments());
  return listed.value_or("");
}

// Records what the program in `dir` was built from, for `builtAsBefore`, as go list told it
// (`listing`); without that, nothing is recorded and every run asks the go command, as it would
// without a record.
void recordBuild(const fs::path& dir, const std::optional<std::string>& gomod,
                 const std::string& program, std::string_view listing) {
  auto inputs = parseGoList(listing, dir.string());
  auto go = findProgram("go");
  if (inputs.goroot.empty() || !go) return;
  Fingerprint f;
  f.addEnvironment();
  f.addStat(*go);
  f.addContent(inputs.goroot + "/VERSION");
  if (gomod) {
    f.addContent(*gomod);
    f.addContent((fs::path(*gomod).parent_path() / "go.sum").string());
  }
  for (const char* file : {"go.mod", "go.sum", "main.go", "registry.go"}) {
    f.addContent((dir / file).string());
  }
  for (const auto& dep : inputs.directories) {
    f.addDirectory(dep);
    // The go command does not look into the archives that cgo flags name.
    auto flags = gosource::ReadFile(dep + "/cgo_flags.go");
    if (flags.ok()) {
      for (const auto& archive : linkedArchives(*flags)) f.addStat(archive);
    }
  }
  f.addStat(program);
  (void)writeFile(buildStamp(dir), f.text());
}

// Whether the program in `dir` was built from exactly what it would be built from now: then it
// runs without any go command.
bool builtAsBefore(const fs::path& dir) {
  auto recorded = readRegularFile(buildStamp(dir), maxModuleFileSize);
  return recorded.ok() && Fingerprint::holds(*recorded);
}

// How the program is built: the go command's arguments and the variables it gets.
struct BuildCommand {
  std::vector<std::string> args;
  std::vector<std::string> env;
};

// The cgo link against the framework's archive is most of a cold build, and the program is a
// cache artifact: without DWARF (-w) and the symbol table (-s) the Go linker and the host linker
// have a third less to do, while a panic still prints function, file and line from the line
// table, which stays. With no DWARF to compress, the Go linker need not first ask the host
// compiler whether it can (-compressdwarf=false), and the GNU build ID, a hash of the whole
// program, has no reader here. Gold links in about two thirds of the default linker's time.
// The linker's other questions to the host compiler are answered from the tool's record of
// them (hostcc.hpp), kept under the cache root `root`, when the tool can tell which compiler
// the go command would link with: the default one, for a build without C++ sources, which holds
// for a function of the standard library (the framework's packages have none either; the
// dependencies of another package are known only once it is built). Linker flags the user set
// through GOFLAGS stay theirs.
BuildCommand buildCommand(const std::string& program, const FunctionName& name,
                          const fs::path& root) {
  BuildCommand command{{"-o", program}, {}};
  const char* goflags = std::getenv("GOFLAGS");
  bool userLinks =
      goflags != nullptr && std::string_view(goflags).find("-ldflags") != std::string_view::npos;
  if (!userLinks) {
    std::string flags = "-ldflags=-s -w -compressdwarf=false";
    std::string tool = executablePath();
    if (!name.pkg.empty() && isStandardPackage(name.pkg) && linksWithDefaultCompiler() &&
        !tool.empty() && tool.find('\'') == std::string::npos) {
      flags += " '-extld=" + tool + "'";
      command.env.push_back(std::string(hostCompilerVariable) + "=" +
                            (root / "host-compiler").string());
    }
    std::string host = findProgram("ld.gold") ? "-fuse-ld=gold " : "";
    flags += " '-extldflags=" + host + "-Wl,--build-id=none'";
    command.args.push_back(flags);
  }
  command.args.push_back(".");
  // The go command, the compiler and the linker collect garbage often for the little that a
  // build of one program keeps; a larger heap target spares a cold build a tenth of its time.
  // A setting of the user's stays theirs.
  if (std::getenv("GOGC") == nullptr) command.env.emplace_back("GOGC=400");
  return command;
}

// Steps that run inside the function directory `dir`, from the module file to the built
// program, whose path it returns.
errors::Result<std::string> prepare(const FunctionName& name, const std::string& function,
                                    const std::string& hash, const fs::path& root,
                                    const fs::path& dir, const std::optional<std::string>& gomod) {
  std::string moduleFile = (dir / "go.mod").string();
  std::string moduleDir = dir.string();
  std::string renameTo;
  if (gomod) {
    moduleDir = fs::path(*gomod).parent_path().string();
    // The checksums of the user's requirements, so that they build offline as they do there.
    std::string sums = (fs::path(moduleDir) / "go.sum").string();
    if (exists(sums)) {
      if (auto e = copyFile((dir / "go.sum").string(), sums, maxSumFileSize)) return e;
    }
    renameTo = moduleName(hash);
  } else if (!declaresModule(moduleFile)) {
    // go mod init refuses to replace a file, even an empty one.
    ::unlink(moduleFile.c_str());
    if (auto e = execInternal("go mod init", std::vector{moduleName(hash)})) {
      return errors::Wrap(e, "failed to initialize temporary module");
    }
  }
  auto content = readRegularFile(gomod ? *gomod : moduleFile, maxModuleFileSize);
  if (!content.ok()) return errors::Wrap(content.error(), "failed to prepare module file");
  auto plan = pointAtGoModules(moduleFile, *content, moduleDir, renameTo);
  if (!plan.ok()) return errors::Wrap(plan.error(), "failed to prepare module file");
  // A standard package belongs to no module: go get refuses it, and the toolchain has it. A
  // package of the user's module is served from its directory.
  if (!name.pkg.empty() && !isStandardPackage(name.pkg) && !inModule(name.pkg, plan->userModule)) {
    if (auto e = execInternal("go get", std::vector{name.pkg})) {
      return errors::Wrap(e, "failed to get go module");
    }
  }
  if (auto e = writeSources(name, "quarn exec " + function, dir, hash)) return e;
  // Kept in the function directory, the program is linked again only when something it is
  // made of changed, where go run links it on every run. Its messages show only on failure, as
  // go run's own would.
  std::string program = (dir / "bin" / programFile(function)).string();
  auto build = buildCommand(program, name, root);
  auto listing = buildListing(dir, [&] { return execInternal("go build", build.args, build.env); });
  if (!listing.ok()) return listing.error();
  recordBuild(dir, gomod, program, *listing);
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
  auto startDir = currentDirectory();
  if (!startDir.ok()) return errors::Wrap(startDir.error(), "error identifying current directory");
  // One directory per function and working module: modules resolve packages each their own way,
  // and a broken go.mod of one must not fail the runs of another.
  auto gomod = findGomod(*startDir);
  std::string hash = functionDirectoryName(function, gomod);
  fs::path root = cacheRoot(o.CacheDir);
  auto dir = o.NoCache ? throwAwayDirectory(root, hash) : cachedDirectory(root, hash, o.PurgeCache);
  if (!dir.ok()) return dir.error();
  errors::Result<std::string> program = errors::New("");
  {
    RestoreDirectory restore(*startDir);
    if (auto e = changeDirectory(dir->path.string())) {
      return errors::Wrap(e, "failed to switch to temporary directory");
    }
    if (!dir->throwAway && builtAsBefore(dir->path)) {
      program = (dir->path / "bin" / programFile(function)).string();
    } else {
      ::unlink(buildStamp(dir->path).c_str());
      program = prepare(*name, function, hash, root, dir->path, gomod);
    }
    if (!program.ok()) return program.error();
  }
  // Runs of the function share the prepared directory; only preparing it takes turns.
  dir->lock.unlock(prepareSlot);
  if (auto e = run(*program, args)) return e;
  if (dir->throwAway) {
    dir->throwAway = false;
    return removeTree(dir->path);
  }
  return {};
}

}  // namespace quarn::tools
