#include "tool/internal/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace quarn::tools::detail {

namespace {

constexpr std::array<int, 3> kForwarded = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler, so plain atomic integers only.
volatile std::sig_atomic_t forwardGroup = 0;
volatile std::sig_atomic_t received = 0;
// The last signal passed on to a child, until `SignalExit` acts on it.
volatile std::sig_atomic_t pendingExit = 0;

extern "C" void forwardSignal(int signal) {
  received = signal;
  pid_t group = static_cast<pid_t>(forwardGroup);
  if (group > 0) ::kill(-group, signal);
}

sigset_t forwardedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kForwarded) sigaddset(&set, s);
  return set;
}

}  // namespace

ForwardedSignals::ForwardedSignals() {
  sigset_t set = forwardedSet();
  pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
  received = 0;
  for (std::size_t i = 0; i < kForwarded.size(); ++i) {
    sigaction(kForwarded[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kForwarded[i], &action, nullptr);
  }
}

void ForwardedSignals::forwardTo(pid_t group) {
  forwardGroup = group;
  sigset_t set = forwardedSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

ForwardedSignals::~ForwardedSignals() {
  sigset_t set = forwardedSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  forwardGroup = 0;
  for (std::size_t i = 0; i < kForwarded.size(); ++i) {
    sigaction(kForwarded[i], &previous_[i], nullptr);
  }
  if (received != 0) pendingExit = received;
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

TerminalHandoff::TerminalHandoff(pid_t group)
    : group_(group), tty_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  give();
}

TerminalHandoff::~TerminalHandoff() { takeBack(); }

void TerminalHandoff::give() {
  if (tty_.valid() && ::tcgetpgrp(tty_.get()) == ::getpgrp()) {
    given_ = ::tcsetpgrp(tty_.get(), group_) == 0;
  }
  // A child that touched the terminal before it was its own was stopped for that; it goes on.
  ::kill(-group_, SIGCONT);
}

void TerminalHandoff::takeBack() {
  if (!given_) return;
  // Asking for the foreground from the background raises SIGTTOU, which would stop the tool.
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  // A failure means the terminal went away or was handed elsewhere: nothing to take back.
  ::tcsetpgrp(tty_.get(), ::getpgrp());
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  given_ = false;
}

void TerminalHandoff::suspend() {
  takeBack();
  ::kill(::getpid(), SIGTSTP);
  give();
}

void childEndedBy(int signal) {
  for (int s : kForwarded) {
    if (s == signal) pendingExit = signal;
  }
}

SignalExit::SignalExit() { pendingExit = 0; }

SignalExit::~SignalExit() {
  int signal = pendingExit;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // Only reached when the signal cannot end the process; the shell's convention for it.
  ::_exit(128 + signal);
}

}  // namespace quarn::tools::detail
