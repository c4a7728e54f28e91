#include "tool/internal/background.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tool/internal/child.hpp"
#include "tool/internal/spawn.hpp"

namespace quarn::tools::detail {

namespace {

// An unnamed file in `dir`, open for reading and writing.
errors::Result<Fd> scratchFile(const std::string& dir) {
  std::string path = dir + "/facts.XXXXXX";
  Fd fd(::mkostemp(path.data(), O_CLOEXEC));
  if (!fd.valid()) return pathError("open", path, errno);
  ::unlink(path.c_str());
  return fd;
}

// The status of `pid` once it has ended.
int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

errors::Result<BackgroundCommand> BackgroundCommand::start(std::string_view command,
                                                           std::span<const std::string> args,
                                                           const std::string& scratch) {
  auto out = scratchFile(scratch);
  if (!out.ok()) return out.error();
  Fd none(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!none.valid()) return pathError("open", "/dev/null", errno);
  std::vector<std::string> argv = splitCommand(command);
  argv.insert(argv.end(), args.begin(), args.end());
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  auto pid = spawnChild(argv, processEnvironment(), {none.get(), out->get(), none.get()}, mask);
  if (!pid.ok()) return pid.error();
  return BackgroundCommand(*pid, std::move(out).value());
}

BackgroundCommand::BackgroundCommand(BackgroundCommand&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), out_(std::move(other.out_)) {}

BackgroundCommand::~BackgroundCommand() {
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);
  reap(pid_);
}

std::optional<std::string> BackgroundCommand::output() {
  if (pid_ < 0) return std::nullopt;
  int status = reap(std::exchange(pid_, -1));
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::string text;
  std::array<char, 64 * 1024> buffer;
  for (off_t at = 0;;) {
    ssize_t n = ::pread(out_.get(), buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(n));
    at += n;
  }
}

}  // namespace quarn::tools::detail
