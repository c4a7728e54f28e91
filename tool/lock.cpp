/*
 * Builds slot locks from one-byte fcntl record locks. Opening checks the file through its
 * descriptor, locking waits in the kernel, and the path is kept for error texts. The locks belong
 * to the process: two objects on one file do not exclude each other within it, and closing either
 * descriptor drops the locks of both.
 */
#include "tool/internal/lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quarn::tools::detail {

namespace {

// Record locks rather than flock: changing the mode of a held one is atomic.
int setLock(int fd, int slot, short type, int command) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  // Slot 1 covers byte 1 alone; the byte need not exist, so the file can stay empty.
  lock.l_start = slot;
  lock.l_len = 1;
  return ::fcntl(fd, command, &lock);
}

}  // namespace

errors::Result<LockFile> LockFile::open(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    if (errno == ELOOP) return errors::New("refusing lock file " + path + ": a symbolic link");
    return pathError("open", path, errno);
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so replacing the path meanwhile cannot change what is
  // checked.
  if (::fstat(fd.get(), &info) != 0) return pathError("stat", path, errno);
  if (!S_ISREG(info.st_mode)) return errors::New("refusing lock file " + path + ": not a file");
  if (info.st_uid != ::geteuid()) {
    return errors::New("refusing lock file " + path + ": owned by another user");
  }
  return LockFile(std::move(fd), path);
}

errors::Error LockFile::lock(int slot, LockMode mode) {
  short type = mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
  while (setLock(fd_.get(), slot, type, F_SETLKW) != 0) {
    if (errno != EINTR) return pathError("lock", path_, errno);
  }
  return {};
}

void LockFile::unlock(int slot) {
  if (fd_.valid()) setLock(fd_.get(), slot, F_UNLCK, F_SETLK);
}

}  // namespace quarn::tools::detail
