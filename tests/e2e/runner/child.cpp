// Child processes for the end-to-end runner: posix_spawn into a process group of its own, and one
// poll loop that feeds standard input and drains both outputs, so a chatty child never blocks on a full pipe.
#include "runner/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace vorn::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long the streams may stay open after the group was killed (a grandchild outside it may hold them).
constexpr auto kDrainAfterKill = std::chrono::seconds(2);

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

bool MakePipe(Fd& readEnd, Fd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.Reset(fds[0]);
  writeEnd.Reset(fds[1]);
  return true;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

std::string Errno(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// Reads what is available; false once the stream is at its end or broken.
bool Drain(Fd& fd, std::string& into) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    fd.Close();
    return false;
  }
}

// A pseudo-terminal pair: the runner reads the master, the child writes to the slave. Raw mode, so that the
// child's "\n" arrives as written, and a size, so that the child can measure its terminal.
bool MakeTerminal(Fd& master, Fd& slave) {
  int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return false;
  master.Reset(m);
  char name[128];
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0 || ::ptsname_r(m, name, sizeof name) != 0) return false;
  int sl = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (sl < 0) return false;
  slave.Reset(sl);
  termios t{};
  if (::tcgetattr(sl, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(sl, TCSANOW, &t);
  }
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ::ioctl(m, TIOCSWINSZ, &size);
  return true;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

}  // namespace

// Prepares one output stream of the child: readEnd is what the runner drains (left closed when nothing is read
// back), childEnd what the child gets as fd.
bool PrepareSink(StreamSink sink, int fd, Fd& readEnd, Fd& childEnd, posix_spawn_file_actions_t* actions) {
  switch (sink) {
    case StreamSink::kPipe:
    case StreamSink::kBrokenPipe:
      if (!MakePipe(readEnd, childEnd)) return false;
      if (sink == StreamSink::kBrokenPipe) readEnd.Close();
      posix_spawn_file_actions_adddup2(actions, childEnd.get(), fd);
      return true;
    case StreamSink::kTerminal:
      if (!MakeTerminal(readEnd, childEnd)) return false;
      posix_spawn_file_actions_adddup2(actions, childEnd.get(), fd);
      return true;
    case StreamSink::kFull:
      posix_spawn_file_actions_addopen(actions, fd, "/dev/full", O_WRONLY, 0);
      return true;
    case StreamSink::kClosed:
      posix_spawn_file_actions_addclose(actions, fd);
      return true;
  }
  return false;
}

ChildResult RunChild(const ChildCommand& child) {
  ChildResult result;
  Fd inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (child.stdinData && !MakePipe(inRead, inWrite)) {
    result.startError = Errno("pipe", errno);
    return result;
  }

  SpawnSetup setup;
  auto* actions = &setup.actions_;
  if (child.stdinData) {
    posix_spawn_file_actions_adddup2(actions, inRead.get(), 0);
  } else {
    posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (!PrepareSink(child.out, 1, outRead, outWrite, actions) ||
      !PrepareSink(child.err, 2, errRead, errWrite, actions)) {
    result.startError = Errno("standard output or error", errno);
    return result;
  }
  // Sockets of the mock gateway and the runner's other descriptors are none of the child's business.
  posix_spawn_file_actions_addclosefrom_np(actions, 3);
  posix_spawn_file_actions_addchdir_np(actions, child.cwd.c_str());

  // A process group of its own, so a time-out kills whatever the child started too; signals as a
  // freshly started program has them (the runner ignores SIGPIPE, which exec would pass on, and which is what a
  // child asked to start with SIGPIPE ignored gets).
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2}) {
    if (sig == SIGPIPE && child.sigpipeIgnored) continue;
    sigaddset(&defaults, sig);
  }
  posix_spawnattr_setflags(&setup.attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&setup.attr_, 0);
  posix_spawnattr_setsigmask(&setup.attr_, &none);
  posix_spawnattr_setsigdefault(&setup.attr_, &defaults);

  // Another user and a memory limit are set by programs that then become the program run, so that both hold
  // from its first instruction.
  std::vector<std::string> prefix = {child.program};
  if (child.uid >= 0) {
    prefix.insert(prefix.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(child.uid),
                                   "--regid=" + std::to_string(child.gid), "--clear-groups", "--"});
  }
  if (child.memoryLimitMb > 0) {
    prefix.insert(
        prefix.begin(),
        {"/bin/sh", "-c", "ulimit -v " + std::to_string(child.memoryLimitMb * 1024) + " && exec \"$0\" \"$@\""});
  }
  const std::string program = prefix.front();
  std::vector<char*> argv;
  for (auto& p : prefix) argv.push_back(p.data());
  for (const auto& a : child.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : child.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program.c_str(), actions, &setup.attr_, argv.data(), envp.data());
  if (rc != 0) {
    result.startError = Errno(program.c_str(), rc);
    return result;
  }
  inRead.Close();
  outWrite.Close();
  errWrite.Close();
  if (outRead.open()) SetNonBlocking(outRead.get());
  if (errRead.open()) SetNonBlocking(errRead.get());
  size_t written = 0;
  if (inWrite.open()) {
    SetNonBlocking(inWrite.get());
    if (child.stdinData->empty()) inWrite.Close();
  }

  auto deadline = Clock::now() + std::chrono::milliseconds(child.timeoutMs);
  bool killed = false;
  int status = 0;
  bool reaped = false;
  auto kill = [&] {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    killed = true;
    deadline = Clock::now() + kDrainAfterKill;
  };

  bool signalPending = child.signal != 0 && child.signalWhen;
  while (outRead.open() || errRead.open() || !reaped) {
    if (signalPending && !killed && child.signalWhen()) {
      ::kill(pid, child.signal);
      signalPending = false;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      if (killed) break;
      result.timedOut = true;
      kill();
      continue;
    }
    if (!outRead.open() && !errRead.open()) {
      // Both streams ended; wait for the exit itself without blocking past the deadline.
      pid_t w = ::waitpid(pid, &status, WNOHANG);
      if (w == pid || (w < 0 && errno != EINTR)) {
        reaped = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      continue;
    }
    pollfd fds[3];
    nfds_t n = 0;
    int outAt = -1, errAt = -1, inAt = -1;
    if (outRead.open()) {
      fds[n] = {outRead.get(), POLLIN, 0};
      outAt = static_cast<int>(n++);
    }
    if (errRead.open()) {
      fds[n] = {errRead.get(), POLLIN, 0};
      errAt = static_cast<int>(n++);
    }
    if (inWrite.open()) {
      fds[n] = {inWrite.get(), POLLOUT, 0};
      inAt = static_cast<int>(n++);
    }
    int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left, signalPending ? 5 : 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      result.startError = Errno("poll", errno);
      kill();
      break;
    }
    if (outAt >= 0 && fds[outAt].revents != 0) Drain(outRead, result.out);
    if (errAt >= 0 && fds[errAt].revents != 0) Drain(errRead, result.err);
    if (inAt >= 0 && fds[inAt].revents != 0) {
      const std::string& data = *child.stdinData;
      ssize_t w = ::write(inWrite.get(), data.data() + written, data.size() - written);
      if (w > 0) written += static_cast<size_t>(w);
      // A child that stops reading early closes the pipe; what it did not read is not an error.
      if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == data.size() || (fds[inAt].revents & POLLERR)) {
        inWrite.Close();
      }
    }
  }
  if (!reaped) {
    if (!killed) kill();
    ::waitpid(pid, &status, 0);
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  if (result.timedOut) result.signal = 0;
  return result;
}

}  // namespace vorn::e2e
