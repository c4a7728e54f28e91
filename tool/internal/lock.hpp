// An exclusive advisory lock on a file, held while the object lives: tool processes that prepare
// the same function directory take turns. The kernel drops the lock when its holder dies, so a
// killed run never blocks later ones.
#pragma once

#include <string>

#include "errors/errors.hpp"
#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

class FileLock {
 public:
  FileLock() = default;  // holds no lock
  // Creates `path` (mode 0666 before the umask) if missing and waits until the lock is ours.
  [[nodiscard]] static errors::Result<FileLock> acquire(const std::string& path);

 private:
  explicit FileLock(Fd fd) : fd_(std::move(fd)) {}
  Fd fd_;
};

}  // namespace quarn::tools::detail
