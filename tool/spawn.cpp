/*
 * Starts a program as the leader of its own process group and tells the caller whether the exec
 * itself worked. The program is looked up and its argument and environment arrays are built before
 * the fork, because allocating memory is not allowed in the child afterwards. A pipe joins the two
 * processes: a successful exec closes its write end and the parent reads end of file, while a
 * failed step sends its errno, which the parent turns into an error.
 */
#include "tool/internal/spawn.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

namespace {

errors::Error startError(int code, const std::string& program) {
  if (code == ENOENT && program.find('/') == std::string::npos) {
    return errors::Error::System(std::error_code(code, std::generic_category()),
                                 "\"" + program + "\": executable file not found in $PATH");
  }
  return pathError("failed to start", program, code);
}

// Directories usually carry execute permission too, so the regular file check keeps them from
// matching.
bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// A name with a slash is returned unchecked, so a missing file shows up only when exec fails. The
// search uses this process's PATH, not the one in the child's environment.
std::optional<std::string> findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry means the current directory: with PATH "/a::/b", "go" is tried as "/a/go",
    // "./go" and "/b/go".
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

namespace {

// The result points into `texts`, which must outlive it and stay unmodified; the closing null is
// what execve needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Between fork and exec only async-signal-safe calls: the child reports a failure to exec
// through `report` (closed on exec) and ends.
[[noreturn]] void becomeChild(const std::string& program, char* const* argv, char* const* envp,
                              ChildStreams streams, const sigset_t& mask, pid_t parent,
                              int report) {
  ::setpgid(0, 0);
#ifdef __linux__
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The tool may have died before the request was made.
  if (::getppid() != parent) ::_exit(127);
#else
  (void)parent;
#endif
  const int targets[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  const int sources[] = {streams.in, streams.out, streams.err};
  for (int i = 0; i < 3; ++i) {
    // A negative source leaves that stream as inherited from the parent.
    if (sources[i] >= 0 && ::dup2(sources[i], targets[i]) < 0) {
      int code = errno;
      (void)!::write(report, &code, sizeof code);
      ::_exit(127);
    }
  }
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::execve(program.c_str(), argv, envp);
  int code = errno;
  (void)!::write(report, &code, sizeof code);
  ::_exit(127);
}

}  // namespace

// `argv` must not be empty, as its first element names the program. On success the caller has to
// wait for the returned pid.
errors::Result<pid_t> spawnChild(std::span<const std::string> argv,
                                 std::span<const std::string> envp, ChildStreams streams,
                                 const sigset_t& mask) {
  std::vector<std::string> args(argv.begin(), argv.end());
  std::vector<std::string> env(envp.begin(), envp.end());
  auto program = findProgram(args[0]);
  if (!program) return startError(ENOENT, args[0]);
  auto argvp = pointers(args);
  auto envpp = pointers(env);
  int report[2];
  if (::pipe(report) != 0) return startError(errno, args[0]);
  Fd reader(report[0]), writer(report[1]);
  ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(report[1], F_SETFD, FD_CLOEXEC);
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) return startError(errno, args[0]);
  if (pid == 0) {
    becomeChild(*program, argvp.data(), envpp.data(), streams, mask, parent, writer.get());
  }
  // Both sides set the group, so it exists before the parent hands it the terminal.
  ::setpgid(pid, pid);
  // While the parent held its own write end open, the read below would never see end of file.
  writer.close();
  int code = 0;
  ssize_t n;
  do {
    n = ::read(reader.get(), &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  // Bytes arrived, so the child is ending without having run the program; it is reaped here
  // because the caller gets no pid.
  if (n > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return startError(code, args[0]);
  }
  return pid;
}

}  // namespace quarn::tools::detail
