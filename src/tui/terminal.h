// The terminal under the event loop: detection and size, raw mode with the screen modes the loop
// asks for, restored on every way out (return, error, exception, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT; SIGTSTP suspends with the terminal restored and resumes with the modes back on).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/process.h"

namespace vorn::tui {

using vorn::WindowSize;

enum class MouseMode { kNone, kCellMotion };

// The modes a program switches on for its run.
struct TerminalModes {
  bool altScreen = false;
  MouseMode mouse = MouseMode::kNone;
  bool bracketedPaste = true;
  bool hideCursor = true;
};

// The bytes that switch the modes on, and those that switch them off again, in reverse order.
std::string EnterSequence(const TerminalModes& modes);
std::string LeaveSequence(const TerminalModes& modes);

// What the event loop needs of a terminal. FdTerminal is the real one; tests supply their own
// to inject input and capture output.
class Terminal {
 public:
  struct Input {
    std::string bytes;
    bool resized = false;  // the size may have changed (or the process was resumed): redraw
    bool closed = false;   // the input has ended
  };

  virtual ~Terminal() = default;
  // Raw input and the modes on. Stop undoes Start and may be called more than once.
  virtual Error Start(const TerminalModes& modes) = 0;
  virtual void Stop() = 0;
  // Waits for input or a resize, at most timeout (without limit when negative); a timeout
  // returns an empty Input.
  virtual Result<Input> Wait(std::chrono::milliseconds timeout) = 0;
  // Writes all of bytes.
  virtual Error Write(std::string_view bytes) = 0;
  virtual std::optional<WindowSize> Size() = 0;
};

// A terminal on two file descriptors (standard input and output by default). Only one may be
// started at a time in the process, since the signal handlers restore it.
class FdTerminal final : public Terminal {
 public:
  explicit FdTerminal(int inFd = 0, int outFd = 1) : inFd_(inFd), outFd_(outFd) {}
  ~FdTerminal() override { Stop(); }
  FdTerminal(const FdTerminal&) = delete;
  FdTerminal& operator=(const FdTerminal&) = delete;

  Error Start(const TerminalModes& modes) override;
  void Stop() override;
  Result<Input> Wait(std::chrono::milliseconds timeout) override;
  Error Write(std::string_view bytes) override;
  std::optional<WindowSize> Size() override;

 private:
  int inFd_;
  int outFd_;
  bool started_ = false;
};

// Switches echo off on a terminal while the object lives, so typed secrets are never shown;
// a fatal signal restores echo first. Does nothing when fd is not a terminal. lineFd, when
// given, is where a prompt waits on its line for the hidden answer: a fatal signal ends that
// line too, since the terminal shows no line break while echo is off.
class ScopedEchoOff {
 public:
  explicit ScopedEchoOff(int fd, int lineFd = -1);
  ~ScopedEchoOff();
  ScopedEchoOff(const ScopedEchoOff&) = delete;
  ScopedEchoOff& operator=(const ScopedEchoOff&) = delete;

 private:
  bool active_ = false;  // echo was switched off here (fd is a terminal and no other session holds it)
};

}  // namespace vorn::tui
