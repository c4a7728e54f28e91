// Advisory locks on a file, held while the object lives or until unlocked. The kernel drops
// them when their holder dies, so a killed run never blocks later ones.
//
// A lock file has independent slots (one byte each, locked with record locks), so one file
// serves a function directory's two locks: runs share its use while their programs run and
// take turns to prepare it, and a purge waits until nobody uses it. Every process takes the use
// slot before the preparation slot, so none waits on another in a circle.
#pragma once

#include <string>

#include "errors/errors.hpp"
#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

enum class LockMode { Shared, Exclusive };

class LockFile {
 public:
  LockFile() = default;  // holds no lock
  // Opens `path`, creating it (mode 0600) if missing. Refuses a path that is a symbolic link,
  // not a regular file or not the user's: in a shared cache another user could otherwise make
  // the tool create or lock a file of their choosing.
  [[nodiscard]] static errors::Result<LockFile> open(const std::string& path);

  // Waits until `slot` is locked in `mode`. A slot already held changes mode in one step, so
  // no process waiting for it gets in between.
  [[nodiscard]] errors::Error lock(int slot, LockMode mode);
  void unlock(int slot);

 private:
  LockFile(Fd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  Fd fd_;
  std::string path_;
};

}  // namespace quarn::tools::detail
