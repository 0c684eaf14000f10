// Temporary files removed by the signals that end the process. The handler may only call what is safe in a signal:
// it reads fixed buffers filled before it can run, unlinks, and re-raises.
#include "base/tempfile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace vorn {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

// A save rarely holds more than one file at a time; a few slots leave room for one inside another.
struct Slot {
  char path[PATH_MAX + 1];
  volatile sig_atomic_t armed;
};
// Process-wide: the signal handler that removes the files can be handed nothing.
Slot gSlots[4];
int gArmed = 0;
bool gInstalled[std::size(kEndingSignals)];

void UnlinkArmed() {
  for (Slot& s : gSlots) {
    if (s.armed != 0) ::unlink(s.path);
  }
}

extern "C" void RemoveAndEnd(int sig) {
  const int saved = errno;
  UnlinkArmed();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  // Pending until this handler returns, then delivered with its default action: the process ends by the signal.
  ::raise(sig);
  errno = saved;
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

// Holds the ending signals back while the slots change, so that the handler never sees a file created and not
// yet listed, or one renamed away and still listed (another file may take that name by then).
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = EndingSet();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Only where a signal would end the process anyway: a handler or an ignored signal of the caller's stays.
void Install() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction old {};
    if (::sigaction(kEndingSignals[i], nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = RemoveAndEnd;
    act.sa_mask = EndingSet();
    gInstalled[i] = ::sigaction(kEndingSignals[i], &act, nullptr) == 0;
  }
}

// Gives each signal back its default, unless someone put a handler of theirs over ours in the meantime.
void Uninstall() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (!gInstalled[i]) continue;
    gInstalled[i] = false;
    struct sigaction now {};
    if (::sigaction(kEndingSignals[i], nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != RemoveAndEnd) continue;
    ::signal(kEndingSignals[i], SIG_DFL);
  }
}

// Takes a file off the handler's list; called with the signals held.
void Release(int& slot) {
  if (slot < 0) return;
  gSlots[slot].armed = 0;
  slot = -1;
  if (--gArmed == 0) Uninstall();
}

}  // namespace

void RemoveTempFilesForSignal() {
  const int saved = errno;
  UnlinkArmed();
  errno = saved;
}

TempFile::~TempFile() { Remove(); }

int TempFile::Create(std::string pattern) {
  Remove();
  path_ = std::move(pattern);
  if (path_.size() > PATH_MAX) return ENAMETOOLONG;
  SignalsHeld held;
  int slot = 0;
  while (slot < static_cast<int>(std::size(gSlots)) && gSlots[slot].armed != 0) ++slot;
  if (slot == static_cast<int>(std::size(gSlots))) return EMFILE;
  const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  std::memcpy(gSlots[slot].path, path_.c_str(), path_.size() + 1);
  gSlots[slot].armed = 1;
  if (++gArmed == 1) Install();
  fd_ = fd;
  slot_ = slot;
  return 0;
}

int TempFile::Close() {
  if (fd_ < 0) return 0;
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? 0 : errno;
}

int TempFile::RenameTo(const std::string& target) {
  SignalsHeld held;
  if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
  Release(slot_);
  return 0;
}

void TempFile::Remove() {
  (void)Close();
  if (slot_ < 0) return;
  SignalsHeld held;
  ::unlink(path_.c_str());
  Release(slot_);
}

}  // namespace vorn
