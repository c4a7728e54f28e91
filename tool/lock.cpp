#include "tool/internal/lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace quarn::tools::detail {

errors::Result<FileLock> FileLock::acquire(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.valid()) return pathError("open", path, errno);
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return pathError("lock", path, errno);
  }
  return FileLock(std::move(fd));
}

}  // namespace quarn::tools::detail
