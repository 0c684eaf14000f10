// The loop's signals: the first is caught and stops the loop, a second ends the process by itself (also while the
// loop is blocked writing), ending a progress line's row first, an ignored one stays ignored, and Reraise ends the
// process by the caught signal once what the loop wrote is out.
#include "calls/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>

#include "base/streams.h"
#include "base/tempfile.h"

namespace vorn::calls {
namespace {

sighandler_t DispositionOf(int sig) {
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

volatile sig_atomic_t gSignalsBefore = 0;
extern "C" void CountSignal(int) { gSignalsBefore = gSignalsBefore + 1; }

// Holds what is written until a flush, then writes it to standard error in one piece.
class HeldUntilFlush final : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) held_ += traits_type::to_char_type(ch);
    return traits_type::not_eof(ch);
  }
  int sync() override {
    int err = 0;
    const bool ok = WriteFully(STDERR_FILENO, held_.data(), held_.size(), err);
    held_.clear();
    return ok ? 0 : -1;
  }

 private:
  std::string held_;
};

struct SignalCase {
  int sig;
  std::string_view name;
};
constexpr SignalCase kLoopSignalCases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

TEST(LoopSignals, TheFirstSignalIsCaughtAndNamed) {
  for (const SignalCase& c : kLoopSignalCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(DispositionOf(c.sig), SIG_DFL);
    {
      LoopSignals signals;
      EXPECT_EQ(signals.caught(), 0);
      EXPECT_FALSE(signals.interrupt()->load());
      EXPECT_EQ(signals.ExitCode(), 0);
      ::raise(c.sig);
      EXPECT_EQ(signals.caught(), c.sig);
      EXPECT_TRUE(signals.interrupt()->load());
      EXPECT_EQ(signals.Name(), c.name);
      EXPECT_EQ(signals.ExitCode(), 128 + c.sig);
    }
    EXPECT_EQ(DispositionOf(c.sig), SIG_DFL);
  }
}

TEST(LoopSignals, ASecondSignalEndsTheProcessByItself) {
  for (const SignalCase& first : kLoopSignalCases) {
    for (const SignalCase& second : kLoopSignalCases) {
      SCOPED_TRACE(std::string(first.name) + " then " + std::string(second.name));
      EXPECT_EXIT(
          {
            LoopSignals signals;
            ::raise(first.sig);
            if (signals.caught() != first.sig) ::_exit(3);
            ::raise(second.sig);
            ::_exit(0);
          },
          ::testing::KilledBySignal(second.sig), "");
    }
  }
}

// A progress line shown when the second signal comes has its row ended, with why nothing more comes; none shown,
// nothing is written.
TEST(LoopSignals, ASecondSignalEndsTheRowOfAProgressLine) {
  EXPECT_EXIT(
      {
        LoopSignals signals;
        LoopSignals::LineShownOn(STDERR_FILENO);
        ::raise(SIGINT);
        ::raise(SIGTERM);
        ::_exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "^\nstopped at once by a second signal \\(SIGTERM\\)\n$");
  EXPECT_EXIT(
      {
        LoopSignals signals;
        LoopSignals::LineShownOn(STDERR_FILENO);
        LoopSignals::LineShownOn(-1);
        ::raise(SIGINT);
        ::raise(SIGINT);
        ::_exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "^$");
}

// A loop blocked writing to a pipe nobody reads: the first signal leaves the write waiting (an interrupted write
// is tried again), the second ends the process there.
// Whether sig sent to process pid waits to be taken in, as its status in /proc says.
bool PendingSignal(pid_t pid, int sig) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (f == nullptr) return false;
  char line[256];
  unsigned long long pending = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "ShdPnd: %llx", &pending) == 1) break;
  }
  std::fclose(f);
  return (pending >> (sig - 1)) & 1;
}

TEST(LoopSignals, ASecondSignalEndsAWriteThatWaitsForAReader) {
  EXPECT_EXIT(
      {
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(3);
        LoopSignals signals;
        const pid_t loop = ::getpid();
        const pid_t sender = ::fork();
        if (sender == 0) {
          // Sends one signal at once, the second once the first is in (two sent before the loop takes either in
          // would be one) and the pipe is full (the loop waits in its write).
          int capacity = 0;
          ::kill(loop, SIGINT);
          for (int i = 0; i < 200000; ++i) {
            int queued = 0;
            if (::ioctl(fds[0], FIONREAD, &queued) == 0 && queued >= 65536 && queued == capacity &&
                !PendingSignal(loop, SIGINT)) {
              break;
            }
            capacity = queued;
            ::usleep(1000);
          }
          ::kill(loop, SIGINT);
          ::_exit(0);
        }
        const std::string block(4096, 'x');
        for (;;) {
          int err = 0;
          if (!WriteFully(fds[1], block.data(), block.size(), err)) ::_exit(4);
        }
      },
      ::testing::KilledBySignal(SIGINT), "");
}

// The first signal during a write through the C library (as standard output is written), which waits for a reader
// with nothing written yet, leaves the write whole once a reader comes: a write the signal cut short would leave
// the document broken.
TEST(LoopSignals, AWriteTheFirstSignalComesInGoesOn) {
  EXPECT_EXIT(
      {
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(3);
        LoopSignals signals;
        // The pipe full before the write begins.
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        size_t filled = 0;
        for (char byte = 'f'; ::write(fds[1], &byte, 1) == 1;) ++filled;
        ::fcntl(fds[1], F_SETFL, 0);
        const pid_t loop = ::getpid();
        constexpr size_t kSize = 4096;
        const pid_t reader = ::fork();
        if (reader == 0) {
          ::close(fds[1]);
          ::usleep(100000);
          ::kill(loop, SIGINT);
          ::usleep(100000);
          size_t got = 0;
          char buf[65536];
          for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got += static_cast<size_t>(n);
          ::_exit(got == filled + kSize ? 0 : 6);
        }
        ::close(fds[0]);
        FILE* out = ::fdopen(fds[1], "w");
        ::setvbuf(out, nullptr, _IONBF, 0);
        const std::string text(kSize, 'x');
        const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size() && !std::ferror(out);
        std::fclose(out);
        int status = 0;
        ::waitpid(reader, &status, 0);
        if (signals.caught() != SIGINT) ::_exit(4);
        ::_exit(whole && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LoopSignals, AnIgnoredSignalStaysIgnored) {
  ::signal(SIGHUP, SIG_IGN);
  {
    LoopSignals signals;
    EXPECT_EQ(DispositionOf(SIGHUP), SIG_IGN);
    ::raise(SIGHUP);
    EXPECT_EQ(signals.caught(), 0);
    EXPECT_FALSE(signals.interrupt()->load());
  }
  EXPECT_EQ(DispositionOf(SIGHUP), SIG_IGN);
  ::signal(SIGHUP, SIG_DFL);
}

// A handler that was there before (a temporary file's, removing it) is what the second signal reaches, and it is
// back when the scope ends.
TEST(LoopSignals, TheHandlerFoundTakesTheSecondSignal) {
  ::signal(SIGTERM, CountSignal);
  gSignalsBefore = 0;
  {
    LoopSignals signals;
    EXPECT_NE(DispositionOf(SIGTERM), CountSignal);
    ::raise(SIGTERM);
    EXPECT_EQ(gSignalsBefore, 0);
    EXPECT_EQ(signals.caught(), SIGTERM);
    ::raise(SIGTERM);
    EXPECT_EQ(gSignalsBefore, 1);
  }
  { LoopSignals signals; }
  EXPECT_EQ(DispositionOf(SIGTERM), CountSignal);
  ::signal(SIGTERM, SIG_DFL);
}

// The files in dir, . and .. aside.
int FilesIn(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") ++n;
  }
  ::closedir(d);
  return n;
}

// A download's temporary file made before the loop: the first signal leaves it to the loop's own way out, the
// second removes it and ends the process, as without the loop.
TEST(LoopSignals, ATemporaryFilesHandlerTakesTheSecondSignal) {
  std::string dir = ::testing::TempDir() + "loop-signals-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  EXPECT_EXIT(
      {
        TempFile file;
        if (file.Create(dir + "/part.XXXXXX") != 0) ::_exit(3);
        LoopSignals signals;
        ::raise(SIGINT);
        if (signals.caught() != SIGINT || FilesIn(dir) != 1) ::_exit(4);
        ::raise(SIGINT);
        ::_exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(FilesIn(dir), 0);
  ::rmdir(dir.c_str());
}

TEST(LoopSignals, ReraiseWritesWhatIsHeldThenEndsByTheSignal) {
  for (const SignalCase& c : kLoopSignalCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          HeldUntilFlush held;
          std::ostream out(&held);
          LoopSignals signals;
          ::raise(c.sig);
          out << "the pages that arrived";
          signals.Reraise(out, out);
          ::_exit(0);
        },
        ::testing::KilledBySignal(c.sig), "the pages that arrived");
  }
}

TEST(LoopSignals, WithoutASignalNothingEnds) {
  HeldUntilFlush held;
  std::ostream out(&held);
  LoopSignals signals;
  signals.Reraise(out, out);
  EXPECT_EQ(signals.caught(), 0);
  EXPECT_EQ(DispositionOf(SIGINT), SIG_DFL);
}

TEST(LoopSignals, OffOrInsideAnotherCatchesNothing) {
  {
    LoopSignals off(false);
    EXPECT_EQ(DispositionOf(SIGINT), SIG_DFL);
  }
  EXPECT_EXIT(
      {
        LoopSignals outer;
        {
          LoopSignals inner;
          if (inner.caught() != 0) ::_exit(3);
        }
        // The inner scope gave back nothing of the outer one's.
        ::raise(SIGINT);
        if (outer.caught() != SIGINT) ::_exit(4);
        ::raise(SIGINT);
        ::_exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace vorn::calls
