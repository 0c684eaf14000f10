// The transport with kept connections against a loopback HTTP/1.1 server whose connections the test watches: one
// connection carries exchange after exchange, a connection the server ends between exchanges is replaced, a kept
// connection is as connected as a new one once the request is on it, and one the server ends with no answer after
// reading the request sends only a read again.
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
#include <optional>
#include <string>
#include <thread>
#include <utility>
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
  // The request (counted as slowRequest is) read whole and then answered by ending its connection: closed, or reset
  // (a zero linger time); 0 for none.
  int endRequest = 0;
  bool endByReset = false;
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
        const size_t head = pending.find("\r\n\r\n");
        if (head == std::string::npos || pending.size() < head + 4 + BodyLength(pending.substr(0, head))) continue;
        pending.clear();
        const int number = ++requests_;
        if (number == how_.endRequest) {
          if (how_.endByReset) {
            const linger now{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, &now, sizeof now);
          }
          ::close(c);
          conns_.erase(c);
          continue;
        }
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

  // The Content-Length of a request head; 0 without one.
  static size_t BodyLength(const std::string& head) {
    const size_t at = head.find("\r\nContent-Length: ");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 18));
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

// The server reads the second request whole, on the connection the first left open, and ends the connection with no
// answer: it may have acted on the request, and nothing tells that from a connection closed before it was read. A
// read goes again on a new connection (libcurl's own send again, within the sends the context has left); any other
// request fails as a failure after it was written, having gone once. What is a read is the request's to say, by its
// method when it says nothing.
TEST(KeptConnectionsTest, OnlyAReadGoesAgainAfterItsKeptConnectionEndedWithNoAnswer) {
  struct Case {
    const char* name;
    const char* method;
    bool reset;
    std::optional<int> mostSends;
    std::string want;  // "URL" stands for the request's URL, "ADDR" for the server's address
    int wantSends;
    std::string wantNote;
    std::optional<bool> mayLeaveTwice = std::nullopt;
  };
  const std::string reset = "read tcp ADDR: read: connection reset by peer";
  const Case kCases[] = {
      {"a GET, reset", "GET", true, std::nullopt, "ok 3", 2,
       "sent again: the connection ended with no answer: " + reset},
      {"a GET, closed", "GET", false, std::nullopt, "ok 3", 2, "sent again: the connection ended with no answer: EOF"},
      {"a HEAD, closed", "HEAD", false, std::nullopt, "", 2, "sent again: the connection ended with no answer: EOF"},
      {"a GET with one send left", "GET", true, 1, "error: Get \"URL\": " + reset, 1, ""},
      {"a POST, reset", "POST", true, std::nullopt, "error: Post \"URL\": " + reset, 1,
       "not sent again: the connection ended with no answer after the request was written, and the server may have "
       "acted on it: " +
           reset},
      {"a POST, closed", "POST", false, std::nullopt, "error: Post \"URL\": EOF", 1,
       "not sent again: the connection ended with no answer after the request was written, and the server may have "
       "acted on it: EOF"},
      {"a PUT, closed", "PUT", false, std::nullopt, "error: Put \"URL\": EOF", 1, "not sent again: "},
      {"a DELETE, reset", "DELETE", true, std::nullopt, "error: Delete \"URL\": " + reset, 1, "not sent again: "},
      {"a GET said to go once", "GET", false, std::nullopt, "error: Get \"URL\": EOF", 1, "not sent again: ", false},
      {"a POST said to be a read", "POST", false, std::nullopt, "ok 3", 2,
       "sent again: the connection ended with no answer: EOF", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeptConnectionServer server({.endRequest = 2, .endByReset = c.reset});
    CurlTransport transport(DefaultTransportOptions(), NewConnections());
    EXPECT_EQ(Fetch(transport, server.Url("/first")), "ok 1");
    auto req = std::make_shared<Request>();
    req->method = c.method;
    req->url = server.Url("/second");
    req->mayLeaveTwice = c.mayLeaveTwice;
    if (req->method != "GET" && req->method != "HEAD") {
      req->bodyBytes = std::string(R"({"name":"applied once"})");
      req->header.Set("Content-Type", "application/json");
    }
    int sends = 0;
    req->context = Context::Background().WithSendCount(&sends, c.mostSends);
    std::vector<std::string> notes;
    req->transportNote = [&notes](const std::string& line) { notes.push_back(line); };
    std::string got;
    if (auto resp = transport.Do(req); !resp) {
      got = "error: " + resp.error().Text();
    } else {
      auto body = ReadAll(*(*resp)->body);
      got = body ? *body : "error: " + body.error().Text();
      (void)(*resp)->body->Close();
    }
    const std::string addr = req->url.substr(7, req->url.find('/', 7) - 7);
    auto filled = [&](std::string text) {
      for (const auto& [word, value] : {std::pair<std::string, std::string>{"URL", req->url}, {"ADDR", addr}}) {
        if (auto at = text.find(word); at != std::string::npos) text.replace(at, word.size(), value);
      }
      return text;
    };
    EXPECT_EQ(got, filled(c.want));
    EXPECT_EQ(sends, c.wantSends);
    EXPECT_EQ(server.requests(), 1 + c.wantSends);
    if (c.wantNote.empty()) {
      EXPECT_TRUE(notes.empty()) << notes.front();
    } else {
      const std::string note = filled(c.wantNote);
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes.front().substr(0, note.size()), note);
    }
  }
}

}  // namespace
}  // namespace vorn::http
