// The loop's signal handler and the dispositions it gives back. The handler reads only what the scope filled in
// before installing it and the descriptor of a progress line, and calls only async-signal-safe functions (write,
// unlink, sigaction, raise).
#include "calls/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

#include "base/tempfile.h"

namespace vorn::calls {

namespace {

constexpr int kLoopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kLoopSignalCount = std::size(kLoopSignals);

static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt flag is set in a signal handler");

// Process-wide: the signal handler writes them, and a handler can be handed nothing.
std::atomic<bool> gLoopInterrupt{false};
volatile sig_atomic_t gLoopCaught = 0;
// What each signal did before the scope, and whether the scope put its handler in place of it.
struct sigaction gLoopPrevious[kLoopSignalCount];
volatile sig_atomic_t gLoopInstalled[kLoopSignalCount];
bool gLoopActive = false;
// The terminal a progress line is shown on, -1 for none.
volatile sig_atomic_t gLoopLineFd = -1;
// Standard error when it is a regular file, for a second signal's words when no line is shown; -1 for none.
volatile sig_atomic_t gLoopSayFd = -1;
// The loop waits in its one wait: a second signal is its to take.
volatile sig_atomic_t gLoopDeferring = 0;
std::atomic<bool> gLoopCut{false};
// The pipe the first signal writes a byte to. Made once and kept for the process's life, so that the handler never
// writes to a descriptor closed under it.
int gLoopWake[2] = {-1, -1};

void SayOnSignal(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

extern "C" void OnLoopSignal(int sig) {
  const int saved = errno;
  gLoopInterrupt.store(true, std::memory_order_relaxed);
  if (gLoopCaught == 0) {
    gLoopCaught = sig;
    if (gLoopWake[1] >= 0) (void)!::write(gLoopWake[1], "", 1);
    errno = saved;
    return;
  }
  // A second one while the loop waits is the loop's: it cuts its calls, writes their records and ends by the signal.
  if (gLoopDeferring != 0 && !gLoopCut.load(std::memory_order_relaxed)) {
    gLoopCut.store(true, std::memory_order_relaxed);
    if (gLoopWake[1] >= 0) (void)!::write(gLoopWake[1], "", 1);
    errno = saved;
    return;
  }
  // Else it ends the process: a progress line's row is ended first, with why nothing more comes.
  if (const int fd = gLoopLineFd; fd >= 0) {
    SayOnSignal(fd, "\nstopped at once by a second signal (");
    SayOnSignal(fd, LoopSignals::Name(sig));
    SayOnSignal(fd, ")\n");
  } else if (const int file = gLoopSayFd; file >= 0) {
    SayOnSignal(file, "stopped at once by a second signal (");
    SayOnSignal(file, LoopSignals::Name(sig));
    SayOnSignal(file, ")\n");
  }
  // A save under way found our handler in place and left these signals to it: its file goes as its own would go.
  RemoveTempFilesForSignal();
  // It gets what it would have got without the loop: the three are held while this runs, so the one sent again here
  // (and any sent meanwhile) is delivered that way once it returns.
  for (size_t i = 0; i < kLoopSignalCount; ++i) {
    if (gLoopInstalled[i] != 0) ::sigaction(kLoopSignals[i], &gLoopPrevious[i], nullptr);
  }
  ::raise(sig);
  errno = saved;
}

sigset_t LoopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kLoopSignals) sigaddset(&set, sig);
  return set;
}

// A server's: what its handler counts, and what each signal did before its scope.
constexpr int kServerSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kServerSignalCount = std::size(kServerSignals);
// The stop that ends the process as it would without the server, whatever the server is doing.
constexpr sig_atomic_t kServerStopsAtOnce = 3;
volatile sig_atomic_t gServerStops = 0;
volatile sig_atomic_t gServerLastStop = 0;
volatile sig_atomic_t gServerHangUps = 0;
struct sigaction gServerPrevious[kServerSignalCount];
volatile sig_atomic_t gServerInstalled[kServerSignalCount];

extern "C" void OnServerSignal(int sig) {
  const int saved = errno;
  if (sig == SIGHUP) {
    gServerHangUps = gServerHangUps + 1;
  } else {
    gServerLastStop = sig;
    gServerStops = gServerStops + 1;
    if (gServerStops >= kServerStopsAtOnce) {
      RemoveTempFilesForSignal();
      for (size_t i = 0; i < kServerSignalCount; ++i) {
        if (gServerInstalled[i] != 0) ::sigaction(kServerSignals[i], &gServerPrevious[i], nullptr);
      }
      ::raise(sig);
      errno = saved;
      return;
    }
  }
  if (gLoopWake[1] >= 0) (void)!::write(gLoopWake[1], "", 1);
  errno = saved;
}

sigset_t ServerSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kServerSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

LoopSignals::LoopSignals(bool on) : on_(on && !gLoopActive), live_(on_) {
  if (!on_) return;
  gLoopActive = true;
  // Held while the handlers go in, so that the first one to run never sees a previous disposition not yet read.
  const sigset_t held = LoopSet();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &held, &before);
  gLoopCaught = 0;
  gLoopInterrupt.store(false);
  gLoopCut.store(false);
  gLoopDeferring = 0;
  gLoopSayFd = -1;
  if (gLoopWake[0] < 0 && ::pipe2(gLoopWake, O_NONBLOCK | O_CLOEXEC) != 0) gLoopWake[0] = gLoopWake[1] = -1;
  // What an earlier scope's signal left is not this one's.
  for (char drain[64]; gLoopWake[0] >= 0 && ::read(gLoopWake[0], drain, sizeof drain) > 0;) {
  }
  struct sigaction act {};
  act.sa_handler = OnLoopSignal;
  act.sa_mask = held;
  // A write the signal comes in the middle of goes on, so that the document written so far stays whole.
  act.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kLoopSignalCount; ++i) {
    gLoopInstalled[i] = 0;
    if (::sigaction(kLoopSignals[i], nullptr, &gLoopPrevious[i]) != 0) continue;
    // A signal the process was started to ignore stays ignored.
    if ((gLoopPrevious[i].sa_flags & SA_SIGINFO) == 0 && gLoopPrevious[i].sa_handler == SIG_IGN) continue;
    gLoopInstalled[i] = 1;
    if (::sigaction(kLoopSignals[i], &act, nullptr) != 0) gLoopInstalled[i] = 0;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

LoopSignals::~LoopSignals() { Restore(); }

bool LoopSignals::Held() { return gLoopActive; }

int LoopSignals::WakeFd() const { return live_ ? gLoopWake[0] : -1; }

void LoopSignals::LineShownOn(int fd) { gLoopLineFd = fd; }

void LoopSignals::SayOn(int fd) { gLoopSayFd = fd; }

void LoopSignals::Deferring(bool on) { gLoopDeferring = on ? 1 : 0; }

std::string LoopSignals::SecondSignalWords(int sig) {
  return "stopped at once by a second signal (" + std::string(Name(sig)) + ")\n";
}

void LoopSignals::Drain() const {
  if (!live_ || gLoopWake[0] < 0) return;
  for (char drain[64]; ::read(gLoopWake[0], drain, sizeof drain) > 0;) {
  }
}

int LoopSignals::caught() const { return on_ ? gLoopCaught : 0; }

const std::atomic<bool>* LoopSignals::interrupt() const { return &gLoopInterrupt; }

const std::atomic<bool>* LoopSignals::cut() const { return &gLoopCut; }

std::string_view LoopSignals::Name(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return {};
  }
}

void LoopSignals::Restore() {
  if (!live_) return;
  live_ = false;
  gLoopDeferring = 0;
  gLoopSayFd = -1;
  // Held, so that none arrives between the handler's own giving back and this one.
  const sigset_t held = LoopSet();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &held, &before);
  for (size_t i = 0; i < kLoopSignalCount; ++i) {
    if (gLoopInstalled[i] == 0) continue;
    gLoopInstalled[i] = 0;
    // Only where the handler is still ours: one installed over it since then stays.
    struct sigaction now {};
    if (::sigaction(kLoopSignals[i], nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != OnLoopSignal) continue;
    ::sigaction(kLoopSignals[i], &gLoopPrevious[i], nullptr);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  gLoopActive = false;
}

void LoopSignals::Reraise(std::ostream& out, std::ostream& err) {
  const int sig = caught();
  out.flush();
  err.flush();
  Restore();
  if (sig != 0) ::raise(sig);
}

ServerSignals::ServerSignals() : live_(!gLoopActive) {
  if (!live_) return;
  gLoopActive = true;
  const sigset_t held = ServerSet();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &held, &before);
  gServerStops = 0;
  gServerLastStop = 0;
  gServerHangUps = 0;
  if (gLoopWake[0] < 0 && ::pipe2(gLoopWake, O_NONBLOCK | O_CLOEXEC) != 0) gLoopWake[0] = gLoopWake[1] = -1;
  Drain();
  struct sigaction act {};
  act.sa_handler = OnServerSignal;
  act.sa_mask = held;
  act.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kServerSignalCount; ++i) {
    gServerInstalled[i] = 0;
    if (::sigaction(kServerSignals[i], nullptr, &gServerPrevious[i]) != 0) continue;
    const bool ignored = (gServerPrevious[i].sa_flags & SA_SIGINFO) == 0 && gServerPrevious[i].sa_handler == SIG_IGN;
    if (ignored && kServerSignals[i] != SIGHUP) continue;
    gServerInstalled[i] = 1;
    if (::sigaction(kServerSignals[i], &act, nullptr) != 0) gServerInstalled[i] = 0;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ServerSignals::~ServerSignals() {
  if (!live_) return;
  const sigset_t held = ServerSet();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &held, &before);
  for (size_t i = 0; i < kServerSignalCount; ++i) {
    if (gServerInstalled[i] == 0) continue;
    gServerInstalled[i] = 0;
    struct sigaction now {};
    if (::sigaction(kServerSignals[i], nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != OnServerSignal) continue;
    ::sigaction(kServerSignals[i], &gServerPrevious[i], nullptr);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  gLoopActive = false;
}

int ServerSignals::stops() const { return live_ ? gServerStops : 0; }

int ServerSignals::lastStop() const { return live_ ? gServerLastStop : 0; }

unsigned ServerSignals::hangUps() const { return live_ ? static_cast<unsigned>(gServerHangUps) : 0; }

int ServerSignals::WakeFd() const { return live_ ? gLoopWake[0] : -1; }

void ServerSignals::Drain() const {
  if (!live_ || gLoopWake[0] < 0) return;
  for (char drain[64]; ::read(gLoopWake[0], drain, sizeof drain) > 0;) {
  }
}

}  // namespace vorn::calls
