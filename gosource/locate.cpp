#include "gosource/locate.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "gosource/gomod.hpp"
#include "gosource/path.hpp"

namespace gosource {
namespace {

bool isDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The part of `importPath` below `prefix` when the path is inside it element-wise ("" for the
// prefix itself); nothing otherwise.
std::optional<std::string_view> below(std::string_view importPath, std::string_view prefix) {
  if (!WithinPath(importPath, prefix)) return std::nullopt;
  return importPath.size() == prefix.size() ? std::string_view()
                                            : importPath.substr(prefix.size() + 1);
}

// The module whose go.mod is nearest above `dir`, with that file's directory.
struct EnclosingModule {
  std::string dir;
  ModFile file;
};

std::optional<EnclosingModule> enclosingModule(std::string_view srcDir) {
  for (std::string dir = CleanPath(srcDir);; dir = ParentPath(dir)) {
    std::string gomod = JoinPath(dir, "go.mod");
    if (isFile(gomod)) {
      auto data = ReadFile(gomod);
      if (!data.ok()) return std::nullopt;
      auto file = ParseGoMod(gomod, *data);
      if (!file.ok() || file->module.empty()) return std::nullopt;
      return EnclosingModule{dir, std::move(*file)};
    }
    if (dir == "/" || ParentPath(dir) == dir) return std::nullopt;
  }
}

// Candidate directories for `importPath` from the module of `srcDir`, best first.
std::vector<std::string> moduleCandidates(const LocateContext& ctx, std::string_view importPath,
                                          std::string_view srcDir) {
  std::vector<std::string> out;
  auto module = enclosingModule(srcDir);
  if (!module) return out;
  if (auto rest = below(importPath, module->file.module)) {
    out.push_back(JoinPath(module->dir, *rest));
  }
  const Requirement* best = nullptr;
  for (const Requirement& req : module->file.require) {
    if (below(importPath, req.path) && (!best || req.path.size() > best->path.size())) {
      best = &req;
    }
  }
  if (best) {
    auto dir = RequiredModuleDir(module->file, module->dir, ctx.modCache, *best);
    if (dir.ok()) out.push_back(JoinPath(*dir, *below(importPath, best->path)));
  }
  return out;
}

// Candidate directories inside the toolchain's source tree, best first.
std::vector<std::string> gorootCandidates(const LocateContext& ctx, std::string_view importPath,
                                          std::string_view srcDir) {
  std::vector<std::string> out;
  if (ctx.goroot.empty()) return out;
  const std::string src = JoinPath(ctx.goroot, "src");
  const std::string from = CleanPath(srcDir);
  if (WithinPath(from, src)) {
    for (std::string dir = from;; dir = ParentPath(dir)) {
      out.push_back(JoinPath(JoinPath(dir, "vendor"), importPath));
      if (dir == src) break;
    }
  }
  out.push_back(JoinPath(src, importPath));
  return out;
}

// A stream that is no regular file (a pipe, a device) is read to its end up to this size: no
// source file comes near it, and /dev/zero behind a file name must not exhaust memory.
constexpr size_t kMaxStreamedFile = size_t{256} << 20;

// The rest of the open file `fd` (of `path`, `st` its status): a regular file is read up to the
// size fstat reported, in one call when nothing changes meanwhile; other files to their end.
errors::Result<std::string> readAll(int fd, const std::string& path, const struct stat& st) {
  const bool regular = S_ISREG(st.st_mode) && st.st_size > 0;
  std::string data(regular ? static_cast<size_t>(st.st_size) : size_t{1} << 12, '\0');
  size_t have = 0;
  while (true) {
    if (have == data.size()) {
      if (regular) break;
      if (data.size() >= kMaxStreamedFile) {
        return errors::New("read " + path + ": larger than 256 MiB");
      }
      data.resize(2 * data.size());
    }
    ssize_t n = ::read(fd, data.data() + have, data.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      return errors::FromErrno(code, "read " + path);
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  data.resize(have);
  return data;
}

// The contents of the directory entry at `path` when stat sees a file there; nothing for a
// directory or a link to one or to nothing, as those are no source files. Opening first spares
// a stat per entry.
errors::Result<std::optional<std::string>> readSourceFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ELOOP)) return std::optional<std::string>();
  if (fd < 0) return errors::FromErrno(errno, "open " + path);
  struct stat st {};
  std::optional<std::string> out;
  errors::Error err;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    auto data = readAll(fd, path, st);
    if (data.ok()) out = std::move(*data);
    err = data.error();
  }
  ::close(fd);
  if (err) return err;
  return out;
}

}  // namespace

std::vector<std::string> GopathWorkspaces(std::string_view gopath, std::string_view home,
                                          std::string_view goroot) {
  const std::string root = CleanPath(goroot);
  std::vector<std::string> out;
  if (gopath.empty()) {
    if (home.empty()) return out;
    std::string fallback = JoinPath(home, "go");
    if (fallback != root) out.push_back(std::move(fallback));
    return out;
  }
  for (std::size_t start = 0;;) {
    std::size_t colon = gopath.find(':', start);
    std::string_view entry = gopath.substr(start, colon - start);
    if (!entry.empty() && !entry.starts_with('~') && CleanPath(entry) != root) {
      out.emplace_back(entry);
    }
    if (colon == std::string_view::npos) return out;
    start = colon + 1;
  }
}

errors::Result<std::string> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errors::FromErrno(errno, "open " + path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) st = {};
  auto data = readAll(fd, path, st);
  ::close(fd);
  return data;
}

errors::Result<LocatedPackage> ImportDir(const BuildContext& build, std::string dir,
                                         std::string importPath) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (IsCandidateFileName(name)) names.push_back(std::move(name));
  }
  if (ec) return errors::Error::System(ec, "cannot read directory " + dir + ": " + ec.message());
  std::sort(names.begin(), names.end());

  LocatedPackage pkg{std::move(dir), {}, std::move(importPath), {}, {}, {}};
  std::string firstFile, commentFile;
  for (std::string& name : names) {
    if (!MatchFileName(build, name)) continue;
    auto content = readSourceFile(JoinPath(pkg.dir, name));
    if (!content.ok()) return content.error();
    if (!*content) continue;
    auto selection = SelectFile(build, name, **content);
    if (!selection.ok()) return errors::Wrap(selection.error(), JoinPath(pkg.dir, name));
    if (!selection->selected) continue;
    const FileHeader& header = selection->header;
    if (pkg.name.empty()) {
      pkg.name = header.packageName;
      firstFile = name;
    } else if (header.packageName != pkg.name && !header.packageName.empty()) {
      return errors::New("found packages " + pkg.name + " (" + firstFile + ") and " +
                         header.packageName + " (" + name + ") in " + pkg.dir);
    }
    if (!header.importComment.empty()) {
      if (pkg.importComment.empty()) {
        pkg.importComment = header.importComment;
        commentFile = name;
      } else if (pkg.importComment != header.importComment) {
        return errors::New("found import comments \"" + pkg.importComment + "\" (" + commentFile +
                           ") and \"" + header.importComment + "\" (" + name + ") in " + pkg.dir);
      }
    }
    pkg.files.push_back(std::move(name));
    pkg.sources.push_back(std::move(**content));
  }
  if (pkg.files.empty()) return errors::New("no buildable Go source files in " + pkg.dir);
  return pkg;
}

errors::Result<LocatedPackage> Locate(const LocateContext& ctx, std::string_view importPath,
                                      std::string_view srcDir) {
  if (!IsValidImportPath(importPath)) {
    return errors::New("invalid import path \"" + std::string(importPath) + "\"");
  }
  std::vector<std::string> candidates = gorootCandidates(ctx, importPath, srcDir);
  for (std::string& dir : moduleCandidates(ctx, importPath, srcDir)) {
    candidates.push_back(std::move(dir));
  }
  for (const std::string& workspace : ctx.gopath) {
    candidates.push_back(JoinPath(JoinPath(workspace, "src"), importPath));
  }
  // A directory that exists but holds no package explains the failure better than the search.
  errors::Error firstFailure;
  for (std::string& dir : candidates) {
    if (!isDir(dir)) continue;
    auto pkg = ImportDir(ctx.build, std::move(dir), std::string(importPath));
    if (pkg.ok()) return pkg;
    if (firstFailure.ok()) firstFailure = pkg.error();
  }
  if (!firstFailure.ok()) return firstFailure;
  return errors::New("cannot find package \"" + std::string(importPath) + "\" from " +
                     std::string(srcDir));
}

}  // namespace gosource
