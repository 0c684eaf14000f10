// What an output stream writes to: the descriptor behind each kind of stream, the terminal test on a
// pseudo-terminal and on a pipe, and the descriptor stream writing everything it is given.
#include "base/streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

namespace vorn {
namespace {

TEST(Streams, DescriptorOfEachStream) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  FdOStream piped(fds[1]);
  std::ostringstream buffer;
  struct Case {
    const char* name;
    std::ostream* stream;
    int want;
  };
  const Case kCases[] = {
      {"standard output", &std::cout, 1},    {"standard error", &std::cerr, 2}, {"log", &std::clog, 2},
      {"descriptor stream", &piped, fds[1]}, {"buffer", &buffer, -1},
  };
  for (const Case& c : kCases) EXPECT_EQ(StreamDescriptor(*c.stream), c.want) << c.name;
  EXPECT_FALSE(IsInteractiveTTY(piped));
  EXPECT_FALSE(IsInteractiveTTY(buffer));

  piped << "written " << 2 << " ways";
  piped.flush();
  ::close(fds[1]);
  std::string got(64, '\0');
  const ssize_t n = ::read(fds[0], got.data(), got.size());
  ::close(fds[0]);
  ASSERT_GE(n, 0);
  got.resize(static_cast<size_t>(n));
  EXPECT_EQ(got, "written 2 ways");
}

TEST(Streams, PseudoTerminalIsATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  FdOStream term(slave);
  EXPECT_TRUE(IsInteractiveTTY(term));
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace vorn
