// The listening sockets of the loopback servers of the tests and benchmarks.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn::testing {

// A TCP socket listening on 127.0.0.1 on a free port, with room for backlog connections not yet accepted; -1 when
// none can be made. port gets the port.
inline int ListenOnLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// A server library that listens with a backlog of 5, built into it, leaves the connections a client opens at once
// (calls under way side by side) past the fifth to the client's second try, a second later. Listening again on the
// bound socket widens the backlog.
// Listens again, with a backlog of 128, on the process's listening socket bound to port (found among its descriptors).
inline void WidenBacklog(int port) {
  for (int fd = 3; fd < 65536; ++fd) {
    sockaddr_in local{};
    socklen_t n = sizeof local;
    int listening = 0;
    socklen_t m = sizeof listening;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0 || local.sin_family != AF_INET) continue;
    if (ntohs(local.sin_port) != port) continue;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &m) != 0 || listening == 0) continue;
    (void)::listen(fd, 128);
    return;
  }
}

}  // namespace vorn::testing
