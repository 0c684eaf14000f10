// Temporary files: gone after every signal that ends the process, which still ends by that signal.
#include "base/tempfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tempfile-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  bool Empty() const { return fs::is_empty(dir_); }

  std::string dir_;
};

// The child creates the file, is sent sig, and reports by its end: killed by sig, or exit 0 when it lived on.
int RunChild(const std::string& dir, int sig, bool ignored) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (ignored) ::signal(sig, SIG_IGN);
    TempFile file;
    if (file.Create(dir + "/.out.bin.tmp-XXXXXX") != 0) ::_exit(3);
    ::kill(::getpid(), sig);
    struct stat st {};
    const int code = ::stat(file.path().c_str(), &st) == 0 ? 0 : 4;
    file.Remove();
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(TempFileTest, EveryEndingSignalRemovesTheFileAndStillEndsTheProcess) {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
    const int status = RunChild(dir_, sig, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), sig) << strsignal(sig);
    EXPECT_TRUE(Empty()) << strsignal(sig) << " left " << fs::directory_iterator(dir_)->path();
  }
}

TEST_F(TempFileTest, AnIgnoredSignalStaysIgnored) {
  const int status = RunChild(dir_, SIGHUP, true);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Empty());
}

TEST_F(TempFileTest, TheDefaultsComeBackOnceNoFileIsLeft) {
  auto handler = [](int sig) {
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return now.sa_handler;
  };
  {
    TempFile kept;
    ASSERT_EQ(kept.Create(dir_ + "/.a.tmp-XXXXXX"), 0);
    {
      TempFile dropped;
      ASSERT_EQ(dropped.Create(dir_ + "/.b.tmp-XXXXXX"), 0);
    }
    EXPECT_NE(handler(SIGHUP), SIG_DFL);  // the first file still needs it
    ASSERT_EQ(kept.Close(), 0);
    ASSERT_EQ(kept.RenameTo(dir_ + "/a"), 0);
  }
  EXPECT_EQ(handler(SIGHUP), SIG_DFL);
  EXPECT_EQ(handler(SIGUSR2), SIG_DFL);
  EXPECT_TRUE(fs::exists(dir_ + "/a"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A handler of another's that took an ending signal in place of ours removes the files of the saves under way too.
TEST_F(TempFileTest, AnotherHandlerRemovesTheFilesOfTheSavesUnderWay) {
  TempFile one;
  TempFile two;
  ASSERT_EQ(one.Create(dir_ + "/.a.tmp-XXXXXX"), 0);
  ASSERT_EQ(two.Create(dir_ + "/.b.tmp-XXXXXX"), 0);
  ASSERT_EQ(two.Close(), 0);
  ASSERT_EQ(two.RenameTo(dir_ + "/b"), 0);
  RemoveTempFilesForSignal();
  EXPECT_FALSE(fs::exists(one.path()));
  EXPECT_TRUE(fs::exists(dir_ + "/b"));
}

}  // namespace
}  // namespace vorn
