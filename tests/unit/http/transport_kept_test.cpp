// The transport with kept connections against a loopback HTTP/1.1 server whose connections the test watches: one
// connection carries exchange after exchange, a connection the server ends between exchanges is replaced, and a
// kept connection is as connected as a new one once the request is on it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http/transport.h"
#include "support/loopback.h"

namespace vorn::http {
namespace {

using namespace std::chrono_literals;

// How the server answers: each answer keeps its connection (or ends it right after), and one request's answer may
// wait first.
struct Answering {
  bool closeAfterEach = false;  // end the connection once the answer is written, saying nothing before
  int slowRequest = 0;          // the request (counted from 1 over the whole run) answered late; 0 for none
  std::chrono::milliseconds slowBy{0};
};

// An HTTP/1.1 server on 127.0.0.1 that answers every request "ok <n>" with n its number in the run, counting the
// connections it accepts.
class KeptConnectionServer {
 public:
  explicit KeptConnectionServer(Answering how) : how_(how) {
    fd_ = vorn::testing::ListenOnLoopback(16, port_);
    EXPECT_GE(fd_, 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~KeptConnectionServer() {
    stop_ = true;
    thread_.join();
    for (auto& [c, pending] : conns_) ::close(c);
    ::close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return accepted_; }
  int requests() const { return requests_; }

 private:
  void Serve() {
    while (!stop_) {
      std::vector<pollfd> fds{{fd_, POLLIN, 0}};
      for (auto& [c, pending] : conns_) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0) {
          conns_[c];
          ++accepted_;
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        const int c = fds[i].fd;
        char buf[4096];
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) {
          ::close(c);
          conns_.erase(c);
          continue;
        }
        std::string& pending = conns_[c];
        pending.append(buf, static_cast<size_t>(n));
        if (pending.find("\r\n\r\n") == std::string::npos) continue;
        pending.clear();
        const int number = ++requests_;
        if (number == how_.slowRequest) {
          for (auto until = std::chrono::steady_clock::now() + how_.slowBy;
               !stop_ && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(5ms);
          }
        }
        const std::string body = "ok " + std::to_string(number);
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        (void)!::write(c, answer.data(), answer.size());
        if (how_.closeAfterEach) {
          ::close(c);
          conns_.erase(c);
        }
      }
    }
  }

  Answering how_;
  int fd_ = -1;
  int port_ = 0;
  std::map<int, std::string> conns_;  // each connection's request read so far; the server thread's alone
  std::atomic<int> accepted_{0};
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One GET through the transport, its body read whole: the body, or the error's text.
std::string Fetch(Client& transport, const std::string& url) {
  auto req = std::make_shared<Request>();
  req->url = url;
  auto resp = transport.Do(req);
  if (!resp) return "error: " + resp.error().Text();
  auto body = ReadAll(*(*resp)->body);
  (void)(*resp)->body->Close();
  if (!body) return "error: " + body.error().Text();
  return *body;
}

TEST(KeptConnectionsTest, ExchangesShareOneConnectionOnlyWhenKept) {
  struct Case {
    const char* name;
    bool kept;
    int wantConnections;
  };
  const Case kCases[] = {
      {"kept", true, 1},
      {"each its own", false, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeptConnectionServer server({});
    CurlTransport transport(DefaultTransportOptions(), c.kept ? NewConnections() : nullptr);
    EXPECT_EQ(transport.KeepsConnections(), c.kept);
    EXPECT_EQ(Fetch(transport, server.Url("/page/1")), "ok 1");
    EXPECT_EQ(Fetch(transport, server.Url("/page/2")), "ok 2");
    EXPECT_EQ(Fetch(transport, server.Url("/page/3")), "ok 3");
    EXPECT_EQ(server.connections(), c.wantConnections);
  }
}

// The server ends each connection once it has answered, without saying so: the kept connection is found closed by
// the next exchange, which opens one of its own. Closing the old one calls back into the connections, never into the
// exchange that opened it, long gone (the sanitizer build tells).
TEST(KeptConnectionsTest, AConnectionTheServerEndsIsReplaced) {
  KeptConnectionServer server({.closeAfterEach = true});
  {
    CurlTransport transport(DefaultTransportOptions(), NewConnections());
    for (int i = 1; i <= 4; ++i) {
      // Each answer is read before the next request goes, and the server's end of it has arrived by then.
      EXPECT_EQ(Fetch(transport, server.Url("/page")), "ok " + std::to_string(i));
      std::this_thread::sleep_for(20ms);
    }
  }
  EXPECT_EQ(server.requests(), 4);
  EXPECT_EQ(server.connections(), 4);
}

// The connections outlive the transport while an answer is open, and end with the last holder.
TEST(KeptConnectionsTest, AnOpenAnswerKeepsTheConnectionsAlive) {
  KeptConnectionServer server({});
  std::shared_ptr<Body> body;
  {
    CurlTransport transport(DefaultTransportOptions(), NewConnections());
    EXPECT_EQ(Fetch(transport, server.Url("/first")), "ok 1");
    auto req = std::make_shared<Request>();
    req->url = server.Url("/second");
    auto resp = transport.Do(req);
    ASSERT_TRUE(resp) << resp.error().Text();
    body = (*resp)->body;
  }
  auto got = ReadAll(*body);
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(*got, "ok 2");
  EXPECT_TRUE(body->Close());
  body.reset();
  EXPECT_EQ(server.connections(), 1);
}

// A slow answer on a kept connection is bounded by the limit of the answer's headers, as on a new connection, not by
// the limit of a connect the exchange never made.
TEST(KeptConnectionsTest, ASlowAnswerOnAKeptConnectionIsNoDialTimeout) {
  struct Case {
    const char* name;
    TransportOptions limits;
    std::chrono::milliseconds slowBy;
    std::string want;
  };
  const Case kCases[] = {
      {"past the dial limit", {200ms, 10s, 0ns}, 1200ms, "ok 2"},
      {"past the header limit",
       {200ms, 10s, 300ms},
       20s,
       "error: Get \"URL\": net/http: timeout awaiting response headers"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeptConnectionServer server({.slowRequest = 2, .slowBy = c.slowBy});
    CurlTransport transport(c.limits, NewConnections());
    EXPECT_EQ(Fetch(transport, server.Url("/page/1")), "ok 1");
    std::string want = c.want;
    if (auto at = want.find("URL"); at != std::string::npos) want.replace(at, 3, server.Url("/page/2"));
    EXPECT_EQ(Fetch(transport, server.Url("/page/2")), want);
    EXPECT_EQ(server.connections(), 1);
  }
}

}  // namespace
}  // namespace vorn::http
