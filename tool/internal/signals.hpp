// What the tool does with a child process and the signals meant for both of them.
//
// A child runs in a process group of its own, so that the go command and the program it starts
// can be signalled together, and nothing else (the other programs of a shell pipeline share the
// tool's group). While a child runs, SIGINT, SIGTERM and SIGHUP sent to the tool are passed on
// to the child's group; the tool waits for the child and then, once its command has put the
// working directory back, ends by the same signal (`SignalExit`). A signal the tool was started
// with ignored stays ignored, for the child too. When the tool owns the foreground of its
// terminal, the child's group gets it while the child runs, so the child can read the terminal
// and a stop of the child (^Z) stops the tool with it. Signal dispositions are process-wide:
// one child at a time.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

// Installs the forwarding handlers and blocks the three signals until `forwardTo`, so that one
// arriving while the child is being started is passed on to it rather than lost.
class ForwardedSignals {
 public:
  ForwardedSignals();
  ForwardedSignals(const ForwardedSignals&) = delete;
  ForwardedSignals& operator=(const ForwardedSignals&) = delete;
  // Stops forwarding and restores the handlers; a signal that was passed on is remembered for
  // `SignalExit`.
  ~ForwardedSignals();

  // The signal mask the child starts with: the tool's own from before.
  const sigset_t& childMask() const { return previousMask_; }
  // Passes every signal from now on, and one that arrived since construction, to `group`.
  void forwardTo(pid_t group);

 private:
  sigset_t previousMask_;
  struct sigaction previous_[3];
};

// Gives the terminal's foreground to a child's process group while the object lives, when the
// tool has it; otherwise does nothing.
class TerminalHandoff {
 public:
  explicit TerminalHandoff(pid_t group);
  TerminalHandoff(const TerminalHandoff&) = delete;
  TerminalHandoff& operator=(const TerminalHandoff&) = delete;
  ~TerminalHandoff();

  // The child's group has stopped: stops the tool as well, and once the tool is continued
  // continues the child, in the foreground again if the tool is.
  void suspend();

 private:
  void give();
  void takeBack();

  pid_t group_;
  Fd tty_;
  bool given_ = false;
};

// A child ended by `signal`. One of the forwarded signals that reached the child and not the
// tool (^C at a terminal goes to the foreground group, the child's) ends the tool by it too, as
// if it had been passed on: a shell then sees the interrupt and stops its loop.
void childEndedBy(int signal);

// Ends the process by the signal that a child received through `ForwardedSignals` (or ended by,
// `childEndedBy`) during the object's life, when the object is dropped: declared first in a
// command, it acts after every other clean-up of that command.
class SignalExit {
 public:
  SignalExit();
  SignalExit(const SignalExit&) = delete;
  SignalExit& operator=(const SignalExit&) = delete;
  ~SignalExit();
};

}  // namespace quarn::tools::detail
