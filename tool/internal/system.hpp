// Small owners of system resources and the error form of failed system calls, shared by the
// tool's child-process and module-file code.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "errors/errors.hpp"

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

extern "C" char** environ;

namespace quarn::tools::detail {

// Owns one file descriptor and closes it when dropped; errors from closing are ignored because
// every caller has already finished (or abandoned) its reads and writes by then.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }
  void close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

// The process environment as NAME=value texts, copied: children get it merged with their own
// entries, and build fingerprints read the variables that change builds.
inline std::vector<std::string> processEnvironment() {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
  return entries;
}

// "op path: reason", keeping `code` reachable for errors::Is.
inline errors::Error pathError(std::string_view op, std::string_view path, std::error_code code) {
  std::string message(op);
  message += ' ';
  message += path;
  message += ": ";
  message += code.message();
  return errors::Error::System(code, std::move(message));
}

// The same for the errno of a failed system call.
inline errors::Error pathError(std::string_view op, std::string_view path, int errnoValue) {
  return pathError(op, path, std::error_code(errnoValue, std::generic_category()));
}

// The running program's own file; empty when the platform does not tell.
inline std::string executablePath() {
  std::array<char, 4096> path{};
#ifdef __APPLE__
  auto size = static_cast<std::uint32_t>(path.size());
  if (_NSGetExecutablePath(path.data(), &size) != 0) return {};
  return path.data();
#else
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  return std::string(path.data(), static_cast<std::size_t>(n));
#endif
}

}  // namespace quarn::tools::detail
