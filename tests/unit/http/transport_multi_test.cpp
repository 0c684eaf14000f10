// The transport's exchanges under way at once on one thread, each read whole, over the multi handle of its connection
// set, against a loopback HTTP/1.1 server that answers only once a batch of requests is under way at once,
// so that exchanges run one after another never finish; and the sends a context counts: none for a connect refused,
// one for an answer, two for a kept connection found closed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// How the batch server answers.
struct Batching {
  int batch = 1;  // requests held until this many are under way, then all answered
  // Each connection's second request is read and then the connection closed with no answer: the client finds its
  // kept connection gone once the request is on it.
  bool dropSecondOnEach = false;
  // The answer says its body is longer than what is written of it: the rest never comes.
  bool bodyCutShort = false;
};

// An HTTP/1.1 server on 127.0.0.1 that answers "ok PATH" to each request, holding the requests until a batch of
// them is under way at once, and counting the most it held.
class BatchServer {
 public:
  explicit BatchServer(Batching how) : how_(how) {
    fd_ = vorn::testing::ListenOnLoopback(64, port_);
    EXPECT_GE(fd_, 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~BatchServer() {
    stop_ = true;
    thread_.join();
    for (auto& [c, conn] : conns_) ::close(c);
    ::close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int mostHeld() const { return mostHeld_; }
  int requests() const { return requests_; }

 private:
  struct Conn {
    std::string pending;  // the request read so far
    int requests = 0;
  };

  void Serve() {
    std::vector<std::pair<int, std::string>> held;  // connection and path of each request not yet answered
    while (!stop_) {
      std::vector<pollfd> fds{{fd_, POLLIN, 0}};
      for (auto& [c, conn] : conns_) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        if (int c = ::accept(fd_, nullptr, nullptr); c >= 0) conns_[c];
      }
      // Every request that came in this turn is counted before any is answered.
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        const int c = fds[i].fd;
        char buf[4096];
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) {
          Drop(c, held);
          continue;
        }
        Conn& conn = conns_[c];
        conn.pending.append(buf, static_cast<size_t>(n));
        const size_t end = conn.pending.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        const std::string line = conn.pending.substr(0, conn.pending.find("\r\n"));
        conn.pending.erase(0, end + 4);
        ++requests_;
        if (how_.dropSecondOnEach && ++conn.requests == 2) {
          Drop(c, held);
          continue;
        }
        const size_t sp = line.find(' ');
        held.emplace_back(c, line.substr(sp + 1, line.find(' ', sp + 1) - sp - 1));
      }
      mostHeld_ = std::max(mostHeld_.load(), static_cast<int>(held.size()));
      if (static_cast<int>(held.size()) < how_.batch) continue;
      for (const auto& [c, path] : held) {
        const std::string body = "ok " + path;
        const size_t length = body.size() + (how_.bodyCutShort ? 100 : 0);
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
            body;
        (void)!::write(c, answer.data(), answer.size());
      }
      held.clear();
    }
  }
  void Drop(int c, std::vector<std::pair<int, std::string>>& held) {
    ::close(c);
    conns_.erase(c);
    std::erase_if(held, [c](const auto& h) { return h.first == c; });
  }

  Batching how_;
  int fd_ = -1;
  int port_ = 0;
  std::map<int, Conn> conns_;  // the server thread's alone
  std::atomic<int> mostHeld_{0};
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One GET on ctx, its body read whole: the body, or the error's text.
std::string GetWhole(Client& transport, const std::string& url, const Context& ctx) {
  auto req = std::make_shared<Request>();
  req->url = url;
  req->context = ctx;
  auto resp = transport.Do(req);
  if (!resp) return "error: " + resp.error().Text();
  auto body = ReadAll(*(*resp)->body);
  (void)(*resp)->body->Close();
  if (!body) return "error: " + body.error().Text();
  return *body;
}

// An exchange started on the transport, its answer once it ended: the body, or the error's text.
struct Started {
  std::unique_ptr<Exchange> exchange;
  std::string got;
  bool ended = false;
};

Started StartGet(Client& transport, const std::string& url, const Context& ctx) {
  auto req = std::make_shared<Request>();
  req->url = url;
  req->context = ctx;
  return Started{transport.Start(req, true)};
}

// Reads what an exchange that ended brought.
std::string Brought(Exchange& exchange) {
  auto resp = exchange.Finish();
  if (!resp) return "error: " + resp.error().Text();
  std::string got;
  char buf[64];
  for (;;) {
    auto n = (*resp)->body->Read(buf, sizeof buf);
    if (!n) return got + "|" + n.error().Text();
    if (*n == 0) return got;
    got.append(buf, *n);
  }
}

bool AllEnded(const std::vector<Started>& all) {
  return std::all_of(all.begin(), all.end(), [](const Started& s) { return s.ended; });
}

// One turn: every exchange moved on, what ended read, then the wait on the network until the earliest time any has
// (a second at most), unless every one ended.
void Turn(Client& transport, std::vector<Started>& all, std::chrono::nanoseconds longest = 1s) {
  Clock::time_point wake = Clock::now() + longest;
  for (Started& s : all) {
    if (s.ended) continue;
    if (s.exchange->Advance()) {
      s.ended = true;
      s.got = Brought(*s.exchange);
      continue;
    }
    if (auto at = s.exchange->WakeAt()) wake = std::min(wake, *at);
  }
  if (AllEnded(all)) return;
  transport.Poll(wake, {});
}

// Eight exchanges are under way at once, on kept connections and on connections of their own alike: the server
// answers none before the eighth arrived. Run one after another, each would wait out the deadline instead.
TEST(MultiTransportTest, EightExchangesAreUnderWayAtOnce) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept" : "each its own");
    BatchServer server({.batch = 8});
    CurlTransport transport(DefaultTransportOptions(), kept ? NewConnections() : nullptr);
    auto [ctx, cancel] = Context::Background().WithTimeout(10s);
    std::vector<Started> all;
    for (int i = 0; i < 8; ++i) all.push_back(StartGet(transport, server.Url("/line/" + std::to_string(i)), ctx));
    while (!AllEnded(all)) Turn(transport, all);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(all[i].got, "ok /line/" + std::to_string(i));
    EXPECT_EQ(server.mostHeld(), 8);
    EXPECT_FALSE(ctx.Done());
  }
}

// Forty exchanges, a new one started whenever one ended, eight at a time: the server never holds more than eight,
// and every answer reaches its own exchange.
TEST(MultiTransportTest, FortyExchangesEightAtATime) {
  BatchServer server({.batch = 8});
  CurlTransport transport(DefaultTransportOptions(), NewConnections());
  auto [ctx, cancel] = Context::Background().WithTimeout(60s);
  std::vector<Started> all;
  all.reserve(40);
  int underWay = 0;
  for (int turns = 0; turns < 2000 && !(all.size() == 40 && AllEnded(all)); ++turns) {
    underWay = static_cast<int>(std::count_if(all.begin(), all.end(), [](const Started& s) { return !s.ended; }));
    while (underWay < 8 && all.size() < 40) {
      all.push_back(StartGet(transport, server.Url("/line/" + std::to_string(all.size())), ctx));
      ++underWay;
    }
    Turn(transport, all);
  }
  ASSERT_EQ(all.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(all[i].got, "ok /line/" + std::to_string(i));
  EXPECT_EQ(server.requests(), 40);
  EXPECT_EQ(server.mostHeld(), 8);
}

// An answer whose body never comes whole ends at its context's deadline: what came, then the deadline; the poll
// wakes for it with no network event. Each poll would otherwise wait a minute, which no loaded machine comes near
// for a deadline of 300 ms.
TEST(MultiTransportTest, ABodyCutShortEndsAtTheDeadline) {
  BatchServer server({.batch = 1, .bodyCutShort = true});
  CurlTransport transport(DefaultTransportOptions(), NewConnections());
  auto [ctx, cancel] = Context::Background().WithTimeout(300ms);
  std::vector<Started> all;
  all.push_back(StartGet(transport, server.Url("/line/0"), ctx));
  const auto started = Clock::now();
  for (int turns = 0; turns < 100 && !AllEnded(all); ++turns) Turn(transport, all, 60s);
  EXPECT_EQ(all[0].got, "ok /line/0|context deadline exceeded");
  EXPECT_LT(Clock::now() - started, 30s);
}

// A port nobody listens on: bound, then let go.
int UnusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

TEST(MultiTransportTest, TheContextCountsEverySend) {
  // A connect refused: the request never left.
  {
    CurlTransport transport(DefaultTransportOptions(), NewConnections());
    int sends = 0;
    const std::string got = GetWhole(transport, "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x",
                                     Context::Background().WithSendCount(&sends));
    EXPECT_NE(got.find("connect: connection refused"), std::string::npos) << got;
    EXPECT_EQ(sends, 0);
  }
  // Answered on a new connection, then on the kept one the server closes once the request is on it: libcurl sends
  // it again on a new connection.
  BatchServer server({.dropSecondOnEach = true});
  CurlTransport transport(DefaultTransportOptions(), NewConnections());
  int first = 0, second = 0;
  EXPECT_EQ(GetWhole(transport, server.Url("/1"), Context::Background().WithSendCount(&first)), "ok /1");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(GetWhole(transport, server.Url("/2"), Context::Background().WithSendCount(&second)), "ok /2");
  EXPECT_EQ(second, 2);
  EXPECT_EQ(server.requests(), 3);
}

}  // namespace
}  // namespace vorn::http
