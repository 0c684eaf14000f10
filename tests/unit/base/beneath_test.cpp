// Opening beneath a directory: a file below it opens, a symbolic link anywhere on the way and ".." do not, and what
// the descriptor reads is the file that was opened, whatever its name comes to name afterwards. Both ways are held
// to it: the kernel's one call and the walk of steps it falls back on.
#include "base/beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;

using Opener = int (*)(int, std::string_view);

class BeneathTest : public ::testing::TestWithParam<Opener> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/beneath-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    top_ = pattern;
    root_ = top_ + "/root";
    fs::create_directories(root_ + "/sub");
    Write(root_ + "/inside.txt", "inside");
    Write(root_ + "/sub/deep.txt", "deep");
    Write(top_ + "/outside.txt", "outside");
    rootFd_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd_, 0);
  }
  void TearDown() override {
    if (rootFd_ >= 0) ::close(rootFd_);
    fs::remove_all(top_);
  }
  static void Write(const std::string& path, std::string_view text) { std::ofstream(path) << text; }
  static std::string ReadAll(int fd) {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  // What the opener gives for path: the file's text, or "errno N".
  std::string Open(std::string_view path) const {
    const int fd = GetParam()(rootFd_, path);
    if (fd < 0) return "errno " + std::to_string(errno);
    const std::string text = ReadAll(fd);
    ::close(fd);
    return text;
  }
  static std::string Errno(int err) { return "errno " + std::to_string(err); }

  std::string top_, root_;
  int rootFd_ = -1;
};

TEST_P(BeneathTest, AFileBelowOpens) {
  EXPECT_EQ(Open("inside.txt"), "inside");
  EXPECT_EQ(Open("sub/deep.txt"), "deep");
  EXPECT_EQ(Open("./sub//deep.txt"), "deep");
}

TEST_P(BeneathTest, NoSymbolicLinkIsFollowedWhereverItPoints) {
  fs::create_symlink(top_ + "/outside.txt", root_ + "/out");
  fs::create_symlink("inside.txt", root_ + "/in");
  fs::create_symlink("sub", root_ + "/dir");
  fs::create_symlink(top_, root_ + "/up");
  EXPECT_EQ(Open("out"), Errno(ELOOP));
  EXPECT_EQ(Open("in"), Errno(ELOOP));
  EXPECT_EQ(Open("dir/deep.txt"), Errno(ELOOP));
  EXPECT_EQ(Open("up/outside.txt"), Errno(ELOOP));
}

TEST_P(BeneathTest, DotDotAndAbsolutePathsAreRefused) {
  EXPECT_EQ(Open("../outside.txt"), Errno(EXDEV));
  EXPECT_EQ(Open("sub/../inside.txt"), Errno(EXDEV));
  EXPECT_EQ(Open(top_ + "/outside.txt"), Errno(EXDEV));
  EXPECT_EQ(Open(""), Errno(ENOENT));
  EXPECT_EQ(Open("missing"), Errno(ENOENT));
}

// The name swapped for a link to a file outside once it is open: the descriptor still reads the file it opened, and
// the name opens no more.
TEST_P(BeneathTest, WhatIsReadIsWhatWasOpenedWhateverTheNameBecomes) {
  Write(root_ + "/race", "checked");
  const int fd = GetParam()(rootFd_, "race");
  ASSERT_GE(fd, 0);
  fs::create_symlink(top_ + "/outside.txt", root_ + "/race.new");
  fs::rename(root_ + "/race.new", root_ + "/race");
  EXPECT_EQ(ReadAll(fd), "checked");
  ::close(fd);
  EXPECT_EQ(Open("race"), Errno(ELOOP));
}

TEST_P(BeneathTest, AFifoOpensWithoutWaitingForItsWriter) {
  ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0600), 0);
  const int fd = GetParam()(rootFd_, "fifo");
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Openers, BeneathTest, ::testing::Values(&OpenBeneath, &OpenBeneathByWalk),
                         [](const ::testing::TestParamInfo<Opener>& info) {
                           return std::string(info.param == &OpenBeneath ? "OneCall" : "Walk");
                         });

}  // namespace
}  // namespace vorn
