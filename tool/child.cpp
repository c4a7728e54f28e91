#include "tool/internal/child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <unordered_set>

#include "tool/internal/signals.hpp"
#include "tool/internal/spawn.hpp"
#include "tool/internal/system.hpp"
#include "tool/internal/tail.hpp"

namespace quarn::tools::detail {

namespace {

// Marks the errors of children that ended with a status of their own.
class ExitStatusCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "child exit status"; }
  std::string message(int status) const override { return "exit status " + std::to_string(status); }
};

const std::error_category& exitStatusCategory() {
  static const ExitStatusCategory category;
  return category;
}

constexpr std::size_t chunkSize = 64 * 1024;
// How often, in milliseconds, a child whose pipes are served is checked for having stopped.
constexpr int tickInterval = 100;

std::string_view variableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Whether the child can write to the tool's own descriptor `fd` instead of a pipe.
bool isOwnStream(const std::ostream& stream, int fd) {
  if (fd == STDOUT_FILENO) return &stream == &std::cout;
  return &stream == &std::cerr || &stream == &std::clog;
}

// Both the iostreams and stdio buffer output; a child sharing the descriptors must come after
// everything the tool has written so far.
void flushOwnStreams() {
  std::cout.flush();
  std::clog.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

errors::Error makePipe(Fd& readEnd, Fd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errors::FromErrno(errno, "failed to create pipe");
  readEnd = Fd(fds[0]);
  writeEnd = Fd(fds[1]);
  return {};
}

// A child that stops reading closes its input while the tool may still be writing to it; that
// must end the feeding with EPIPE, not the tool with SIGPIPE. Blocks the signal on this thread
// and discards one it raised, leaving a signal that was pending before untouched.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigemptyset(&pipeSet_);
    sigaddset(&pipeSet_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet_, &previous_);
  }
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;
  ~SigpipeBlocked() {
    if (!wasPending_) {
      const timespec zero{};
      while (sigtimedwait(&pipeSet_, nullptr, &zero) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipeSet_;
  sigset_t previous_;
  bool wasPending_ = false;
};

// The parent's ends of the piped streams and the poll loop that serves them.
class Pump {
 public:
  Pump(std::istream* in, std::ostream& out, std::ostream& err) : in_(in), out_(out), err_(err) {}

  Fd input;   // write end of the child's standard input, when piped
  Fd output;  // read end of the child's standard output, when piped
  Fd error;   // read end of the child's standard error, when piped

  // Moves data until the child has closed its output pipes and its input is fed or refused,
  // calling `tick` at least every `tickInterval` meanwhile.
  template <class Tick>
  void run(Tick tick) {
    if (input.valid()) ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
    std::array<char, chunkSize> buffer;
    while (input.valid() || output.valid() || error.valid()) {
      std::array<pollfd, 3> fds{};
      nfds_t count = 0;
      for (Fd* fd : {&input, &output, &error}) {
        if (fd->valid())
          fds[count++] = pollfd{fd->get(), static_cast<short>(fd == &input ? POLLOUT : POLLIN), 0};
      }
      int ready = ::poll(fds.data(), count, tickInterval);
      tick();
      if (ready < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == input.get())
          feed();
        else
          drain(fds[i].fd == output.get() ? output : error, fds[i].fd == output.get() ? out_ : err_,
                buffer);
      }
    }
  }

 private:
  void feed() {
    if (offset_ == pending_.size()) {
      pending_.resize(chunkSize);
      in_->read(pending_.data(), static_cast<std::streamsize>(pending_.size()));
      pending_.resize(static_cast<std::size_t>(in_->gcount()));
      offset_ = 0;
      if (pending_.empty()) {
        input.close();  // end of input: the child sees end of file
        return;
      }
    }
    ssize_t n = ::write(input.get(), pending_.data() + offset_, pending_.size() - offset_);
    if (n >= 0)
      offset_ += static_cast<std::size_t>(n);
    else if (errno != EINTR && errno != EAGAIN)
      input.close();  // the child closed its input: what it did not read is dropped
  }

  static void drain(Fd& fd, std::ostream& to, std::array<char, chunkSize>& buffer) {
    ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n > 0)
      to.write(buffer.data(), n);
    else if (n == 0 || errno != EINTR)
      fd.close();
  }

  std::istream* in_;
  std::ostream& out_;
  std::ostream& err_;
  std::string pending_;
  std::size_t offset_ = 0;
};

std::string signalName(int signal) {
  std::string name = ::strsignal(signal);
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// The child's end, seen through waitpid; a stop of the child suspends the tool with it.
class Child {
 public:
  Child(pid_t pid, TerminalHandoff& terminal) : pid_(pid), terminal_(terminal) {}

  // Whether the child has ended; with `block`, waits until it has.
  bool ended(bool block) {
    while (!ended_) {
      pid_t r = ::waitpid(pid_, &status_, WUNTRACED | (block ? 0 : WNOHANG));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        waitError_ = errno;
        ended_ = true;
      } else if (r == 0) {
        return false;
      } else if (WIFSTOPPED(status_)) {
        terminal_.suspend();
        if (!block) return false;
      } else {
        ended_ = true;
      }
    }
    return true;
  }
  int status() const { return status_; }
  int waitError() const { return waitError_; }

 private:
  pid_t pid_;
  TerminalHandoff& terminal_;
  int status_ = 0;
  int waitError_ = 0;
  bool ended_ = false;
};

errors::Error exitError(int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return {};
    // The status rides along, so a caller can end the tool with the child's own.
    int code = WEXITSTATUS(status);
    return errors::Error::System(std::error_code(code, exitStatusCategory()),
                                 "exit status " + std::to_string(code));
  }
  // waitpid without WUNTRACED reports only ended children: not exited means killed.
  childEndedBy(WTERMSIG(status));
  return errors::New("signal: " + signalName(WTERMSIG(status)));
}

}  // namespace

std::vector<std::string> splitCommand(std::string_view command) {
  std::vector<std::string> pieces;
  for (;;) {
    auto blank = command.find(' ');
    pieces.emplace_back(command.substr(0, blank));
    if (blank == std::string_view::npos) return pieces;
    command.remove_prefix(blank + 1);
  }
}

std::vector<std::string> mergeEnvironment(std::span<const std::string> inherited,
                                          std::span<const std::string> extra) {
  std::vector<std::string> all(inherited.begin(), inherited.end());
  all.insert(all.end(), extra.begin(), extra.end());
  // Walking backwards keeps the last entry of each name; reversing restores the order.
  std::vector<std::string> merged;
  std::unordered_set<std::string_view> seen;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (seen.insert(variableName(*it)).second) merged.push_back(*it);
  }
  return {merged.rbegin(), merged.rend()};
}

errors::Error execc(std::istream* in, std::ostream& out, std::ostream& err,
                    std::string_view command, std::span<const std::string> args,
                    std::span<const std::string> env) {
  std::vector<std::string> argv = splitCommand(command);
  argv.insert(argv.end(), args.begin(), args.end());
  return execProgram(in, out, err, argv, env);
}

errors::Error execProgram(std::istream* in, std::ostream& out, std::ostream& err,
                          std::span<const std::string> program, std::span<const std::string> env) {
  std::vector<std::string> argv(program.begin(), program.end());
  std::vector<std::string> envp = mergeEnvironment(processEnvironment(), env);

  Pump pump(in, out, err);
  Fd childInput, childOutput, childError;
  if (in == nullptr) {
    childInput = Fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!childInput.valid()) return pathError("open", "/dev/null", errno);
  } else if (in != &std::cin) {
    if (auto e = makePipe(childInput, pump.input)) return e;
  }
  if (!isOwnStream(out, STDOUT_FILENO)) {
    if (auto e = makePipe(pump.output, childOutput)) return e;
  }
  if (!isOwnStream(err, STDERR_FILENO)) {
    if (auto e = makePipe(pump.error, childError)) return e;
  }

  flushOwnStreams();
  ForwardedSignals signals;
  auto started = spawnChild(argv, envp, {childInput.get(), childOutput.get(), childError.get()},
                            signals.childMask());
  // The child holds its own copies now; keeping these open would hide its end of file.
  childInput.close();
  childOutput.close();
  childError.close();
  if (!started.ok()) return started.error();
  pid_t pid = *started;
  signals.forwardTo(pid);

  TerminalHandoff terminal(pid);
  Child child(pid, terminal);
  {
    SigpipeBlocked guard;
    pump.run([&] { child.ended(false); });
  }
  child.ended(true);
  if (child.waitError() != 0) {
    return errors::FromErrno(child.waitError(), "failed to wait for " + argv[0]);
  }
  return exitError(child.status());
}

errors::Error execInternal(std::string_view command, std::span<const std::string> args,
                           std::span<const std::string> env) {
  TailStream out, err;
  auto e = execc(nullptr, out, err, command, args, env);
  if (e) std::cerr << out.text() << err.text() << std::flush;
  return e;
}

std::optional<int> childExitStatus(const errors::Error& err) {
  if (err.code().category() != exitStatusCategory()) return std::nullopt;
  return err.code().value();
}

}  // namespace quarn::tools::detail
