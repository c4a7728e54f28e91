#include "tool/internal/cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

namespace {

namespace fs = std::filesystem;

errors::Error refuse(const fs::path& dir, const char* why) {
  return errors::New("refusing cache directory " + dir.string() + ": " + why);
}

// Creates `dir` unless something is there; true when this call made it.
errors::Result<bool> makeOne(const fs::path& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0) {
    // The umask may have taken bits the owner needs; nothing else is given.
    if (::chmod(dir.c_str(), 0700) != 0) return pathError("chmod", dir.string(), errno);
    return true;
  }
  if (errno == EEXIST) return false;
  return pathError("mkdir", dir.string(), errno);
}

}  // namespace

errors::Error makePrivateDirectory(const fs::path& dir) {
  // Parents first, each as the system resolves it: links above the cache are the user's own.
  fs::path partial;
  for (auto it = dir.begin(); it != dir.end(); ++it) {
    partial /= *it;
    if (partial == partial.root_path()) continue;
    auto made = makeOne(partial);
    if (!made.ok()) return made.error();
    struct stat info {};
    if (!*made && ::stat(partial.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
      return pathError("mkdir", partial.string(), ENOTDIR);
    }
  }
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return pathError("stat", dir.string(), errno);
  if (S_ISLNK(info.st_mode)) return refuse(dir, "a symbolic link");
  if (!S_ISDIR(info.st_mode)) return pathError("mkdir", dir.string(), ENOTDIR);
  if (info.st_uid != ::geteuid()) return refuse(dir, "owned by another user");
  return {};
}

errors::Result<std::string> readRegularFile(const std::string& path, std::size_t limit) {
  // Non-blocking, so that opening a pipe returns at once and the type check refuses it.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return pathError("open", path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return pathError("stat", path, errno);
  if (!S_ISREG(info.st_mode)) return errors::New(path + ": not a regular file");
  std::string content;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return pathError("read", path, errno);
    if (n == 0) return content;
    content.append(buffer.data(), static_cast<std::size_t>(n));
    // A file may grow while it is read: the limit holds for what is read, not for its size.
    if (content.size() > limit) {
      return errors::New(path + ": larger than " + std::to_string(limit) + " bytes");
    }
  }
}

}  // namespace quarn::tools::detail
