// Terminal detection, raw mode and the signal handlers that give the terminal back whatever way
// the process leaves. The handlers only use async-signal-safe calls (write, tcsetattr, sigaction,
// raise, sigprocmask) on state prepared before they are installed.
#include "tui/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vorn::tui {

std::string EnterSequence(const TerminalModes& modes) {
  std::string s;
  if (modes.altScreen) s += "\x1b[?1049h";
  if (modes.hideCursor) s += "\x1b[?25l";
  if (modes.mouse == MouseMode::kCellMotion) s += "\x1b[?1002h\x1b[?1006h";
  if (modes.bracketedPaste) s += "\x1b[?2004h";
  return s;
}

std::string LeaveSequence(const TerminalModes& modes) {
  std::string s;
  if (modes.bracketedPaste) s += "\x1b[?2004l";
  if (modes.mouse == MouseMode::kCellMotion) s += "\x1b[?1006l\x1b[?1002l";
  if (modes.hideCursor) s += "\x1b[?25h";
  if (modes.altScreen) s += "\x1b[?1049l";
  return s;
}

namespace {

Error Sys(std::string_view what) {
  const int err = errno;
  return NewError(std::string(what) + ": " + SystemReason(err));
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The one terminal session the handlers know about. Filled before the handlers are installed
// and left alone while they are.
struct Session {
  int inFd = -1;
  int outFd = -1;
  termios saved{};
  termios changed{};
  char enter[96] = {};
  size_t enterLen = 0;
  char leave[96] = {};
  size_t leaveLen = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  int lineFd = -1;  // a prompt's line that a fatal signal ends
  struct sigaction previous[4]{};
  struct sigaction previousTstp {};
  struct sigaction previousWinch {};
};

Session gSession;
std::atomic<bool> gActive{false};

void GiveBack() {
  WriteAll(gSession.outFd, gSession.leave, gSession.leaveLen);
  tcsetattr(gSession.inFd, TCSANOW, &gSession.saved);
}

void Wake(char c) {
  if (gSession.wakeWrite >= 0) {
    ssize_t ignored = write(gSession.wakeWrite, &c, 1);
    (void)ignored;
  }
}

void OnFatal(int sig) {
  int savedErrno = errno;
  if (gActive.exchange(false)) {
    GiveBack();
    if (gSession.lineFd >= 0) WriteAll(gSession.lineFd, "\n", 1);
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &gSession.previous[i], nullptr);
  }
  // Delivered with the previous disposition once this handler returns.
  raise(sig);
  errno = savedErrno;
}

void OnStop(int) {
  int savedErrno = errno;
  if (!gActive.load()) {
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    errno = savedErrno;
    return;
  }
  GiveBack();
  struct sigaction ours {};
  sigaction(SIGTSTP, &gSession.previousTstp, &ours);
  // Suspend now: the default action of the re-raised signal stops the process right here.
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigset_t old;
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, &old);
  // Resumed.
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  tcsetattr(gSession.inFd, TCSANOW, &gSession.changed);
  WriteAll(gSession.outFd, gSession.enter, gSession.enterLen);
  Wake('c');
  errno = savedErrno;
}

void OnWinch(int) {
  int savedErrno = errno;
  Wake('w');
  errno = savedErrno;
}

void RestoreHandlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &gSession.previous[i], nullptr);
  sigaction(SIGTSTP, &gSession.previousTstp, nullptr);
  if (gSession.wakeRead >= 0) sigaction(SIGWINCH, &gSession.previousWinch, nullptr);
}

void ClosePipe() {
  if (gSession.wakeRead >= 0) {
    close(gSession.wakeRead);
    close(gSession.wakeWrite);
    gSession.wakeRead = gSession.wakeWrite = -1;
  }
}

// Takes the terminal on inFd: applies changed, writes enter, installs the handlers.
Error Engage(int inFd, int outFd, const termios& saved, const termios& changed, const std::string& enter,
             const std::string& leave, bool wantWake, int lineFd = -1) {
  if (gActive.load()) return NewError("terminal already in use by another session");
  if (enter.size() > sizeof(gSession.enter) || leave.size() > sizeof(gSession.leave)) {
    return NewError("terminal mode sequence too long");
  }
  gSession = Session{};
  gSession.inFd = inFd;
  gSession.outFd = outFd;
  gSession.saved = saved;
  gSession.changed = changed;
  std::memcpy(gSession.enter, enter.data(), enter.size());
  gSession.enterLen = enter.size();
  std::memcpy(gSession.leave, leave.data(), leave.size());
  gSession.leaveLen = leave.size();
  gSession.lineFd = lineFd;
  if (wantWake) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return Sys("terminal wake-up pipe");
    gSession.wakeRead = fds[0];
    gSession.wakeWrite = fds[1];
  }
  // Handlers first, so that no signal finds the terminal changed and nobody to give it back.
  gActive.store(true);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnFatal;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &gSession.previous[i]);
  sa.sa_handler = OnStop;
  sigaction(SIGTSTP, &sa, &gSession.previousTstp);
  if (wantWake) {
    sa.sa_handler = OnWinch;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &gSession.previousWinch);
  }
  if (tcsetattr(inFd, TCSANOW, &changed) != 0) {
    Error err = Sys("terminal mode");
    gActive.store(false);
    RestoreHandlers();
    ClosePipe();
    return err;
  }
  WriteAll(outFd, enter.data(), enter.size());
  return {};
}

void Disengage() {
  if (!gActive.load()) return;
  GiveBack();
  gActive.store(false);
  RestoreHandlers();
  ClosePipe();
}

}  // namespace

Error FdTerminal::Start(const TerminalModes& modes) {
  if (started_) return {};
  termios saved{};
  if (tcgetattr(inFd_, &saved) != 0) return Sys("terminal input");
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (Error err = Engage(inFd_, outFd_, saved, raw, EnterSequence(modes), LeaveSequence(modes), true)) return err;
  started_ = true;
  return {};
}

void FdTerminal::Stop() {
  if (!started_) return;
  started_ = false;
  Disengage();
}

Result<Terminal::Input> FdTerminal::Wait(std::chrono::milliseconds timeout) {
  Input in;
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {gSession.wakeRead, POLLIN, 0}};
  int n = poll(fds, started_ ? 2 : 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
  if (n < 0) {
    if (errno == EINTR) return in;
    return Fail(Sys("terminal input"));
  }
  if (started_ && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(gSession.wakeRead, drain, sizeof drain) > 0) {
    }
    in.resized = true;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    ssize_t r = read(inFd_, buf, sizeof buf);
    if (r > 0) {
      in.bytes.assign(buf, static_cast<size_t>(r));
    } else if (r == 0) {
      in.closed = true;
    } else if (errno != EINTR && errno != EAGAIN) {
      return Fail(Sys("terminal input"));
    }
  }
  return in;
}

Error FdTerminal::Write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = write(outFd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Sys("terminal output");
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return {};
}

std::optional<WindowSize> FdTerminal::Size() {
  // A screen is drawn only on a window of known rows and columns.
  for (int fd : {outFd_, inFd_}) {
    if (auto s = WindowSizeOf(fd); s && s->height > 0) return s;
  }
  return std::nullopt;
}

ScopedEchoOff::ScopedEchoOff(int fd, int lineFd) {
  termios saved{};
  if (!IsTerminalDescriptor(fd) || tcgetattr(fd, &saved) != 0) return;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  active_ = !Engage(fd, fd, saved, quiet, {}, {}, false, lineFd);
}

ScopedEchoOff::~ScopedEchoOff() {
  if (active_) Disengage();
}

}  // namespace vorn::tui
