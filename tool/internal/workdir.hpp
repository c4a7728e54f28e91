// The working directory as a scoped resource: whatever way a scope is left, the process is back
// in the directory it started the scope in.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "errors/errors.hpp"
#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

// The absolute path of the working directory.
inline errors::Result<std::string> currentDirectory() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return errors::FromErrno(errno, "getwd");
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

// Changes back to `home` when dropped. A failure to change back is ignored: it happens on the
// way out, where the scope's own result is what the caller needs to see.
class RestoreDirectory {
 public:
  explicit RestoreDirectory(std::string home) : home_(std::move(home)) {}
  RestoreDirectory(const RestoreDirectory&) = delete;
  RestoreDirectory& operator=(const RestoreDirectory&) = delete;
  ~RestoreDirectory() {
    if (::chdir(home_.c_str()) != 0) {
    }
  }

 private:
  std::string home_;
};

// Changes the working directory to `dir`.
inline errors::Error changeDirectory(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) return pathError("chdir", dir, errno);
  return {};
}

}  // namespace quarn::tools::detail
