// The loopback servers of the tests and benchmarks, which use a server library that listens with a backlog of 5,
// built into it: of the connections a client opens at once (calls under way side by side), those past it would wait
// for the client's second try, a second later. Listening again on the bound socket widens the backlog.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

namespace vorn::testing {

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
