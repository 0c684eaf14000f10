// The content of an upload's file read from a pipe: a read waits for the writer, however the pipe was opened, and
// names the descriptor it waits on until the pipe's end.
#include "base/filecontent.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// Whether a read of fd would return at once.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

TEST(PipeContent, ReadWaitsForTheWriter) {
  char dir[] = "/tmp/filecontent-test-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/p";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool fifo;  // a FIFO opened before its writer, or a pipe whose writer is there but silent
  };
  for (const Case& c : {Case{"FIFO before its writer", true}, Case{"silent pipe", false}}) {
    int readEnd = -1, writeEnd = -1;
    if (c.fifo) {
      readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
      int fds[2];
      ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
      readEnd = fds[0];
      writeEnd = fds[1];
    }
    ASSERT_GE(readEnd, 0) << c.name;
    PipeContent content(readEnd, "p");
    EXPECT_EQ(content.WaitFd(), readEnd) << c.name;
    EXPECT_FALSE(Readable(content.WaitFd())) << c.name << ": nothing to read yet";
    std::thread writer([&] {
      std::this_thread::sleep_for(100ms);
      int fd = writeEnd >= 0 ? writeEnd : ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      EXPECT_EQ(::write(fd, "hi", 2), 2);
      ::close(fd);
    });
    std::string got;
    char buf[16];
    for (;;) {
      auto n = content.Read(buf, sizeof buf);
      ASSERT_TRUE(n) << c.name << ": " << n.error().Text();
      if (*n == 0) break;
      got.append(buf, *n);
    }
    writer.join();
    EXPECT_EQ(got, "hi") << c.name << ": the wait for the writer is not taken for an empty pipe";
    EXPECT_EQ(content.WaitFd(), -1) << c.name << ": an ended pipe is waited on no more";
  }
  ::unlink(fifo.c_str());
  ::rmdir(dir);
}

}  // namespace
}  // namespace vorn
