// The libcurl transport against servers on loopback: exchanges, pull-style bodies,
// cancellation, the three phase limits and connection errors.
#include "http/transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/filecontent.h"
#include "network_settings.h"
#include "support/fake_body.h"

namespace vorn::http {
namespace {

using namespace std::chrono_literals;

// A wait that a limit of a few hundred milliseconds ends: far above the limit, so that a loaded machine cannot
// push a working limit past it, and far below the servers' silence, so that a limit that never acts still fails.
constexpr auto kEndsAtAll = 20s;

// An HTTP server on 127.0.0.1 with an ephemeral port, serving until the test ends.
class TestServer {
 public:
  TestServer() { port_ = server_.bind_to_any_port("127.0.0.1"); }
  ~TestServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  httplib::Server& server() { return server_; }
  void Start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

int ListenLoopback(int backlog, int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(::listen(fd, backlog), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// A TCP server that accepts and then says nothing, optionally after reading the request.
class SilentServer {
 public:
  explicit SilentServer(bool readRequest) {
    fd_ = ListenLoopback(16, &port_);
    thread_ = std::thread([this, readRequest] {
      std::vector<int> conns;
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        conns.push_back(c);
        if (readRequest) {
          std::string got;
          char buf[4096];
          while (got.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
          }
          requestSeen_ = true;
        }
      }
      for (int c : conns) ::close(c);
    });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  bool requestSeen() const { return requestSeen_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> requestSeen_{false};
  std::thread thread_;
};

// A listening socket whose accept queue is full and which never accepts: connects to it hang
// in the handshake.
class FullBacklog {
 public:
  FullBacklog() {
    fd_ = ListenLoopback(0, &port_);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    for (int i = 0; i < 4; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      fillers_.push_back(c);
    }
    std::this_thread::sleep_for(50ms);
  }
  ~FullBacklog() {
    for (int c : fillers_) ::close(c);
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// A streamed request body that counts how often it is closed.

std::shared_ptr<Request> MakeRequest(std::string method, std::string url) {
  auto req = std::make_shared<Request>();
  req->method = std::move(method);
  req->url = std::move(url);
  return req;
}

TEST(CurlTransportTest, Exchanges) {
  TestServer ts;
  struct Seen {
    std::string method, target, body, contentType, onBehalf, contentLength, transferEncoding, accept, acceptEncoding;
  };
  std::mutex mu;
  Seen seen;
  auto handler = [&](const httplib::Request& r, httplib::Response& w) {
    std::lock_guard<std::mutex> lock(mu);
    seen = {r.method,
            r.target,
            r.body,
            r.get_header_value("Content-Type"),
            r.get_header_value("X-On-Behalf-Of"),
            r.get_header_value("Content-Length"),
            r.get_header_value("Transfer-Encoding"),
            r.get_header_value("Accept"),
            r.get_header_value("Accept-Encoding")};
    w.status = r.path == "/missing" ? 404 : 200;
    w.set_header("x-request-id", "rid-1");
    w.set_header("set-cookie", "a=1");
    w.headers.emplace("set-cookie", "b=2");
    // A type the test server never compresses, so that the answer's own length stays in view.
    if (r.method != "HEAD") w.set_content("answer:" + r.method, "application/octet-stream");
  };
  ts.server().Get(".*", handler);
  ts.server().Post(".*", handler);
  ts.server().Put(".*", handler);
  ts.server().Patch(".*", handler);
  ts.server().Delete(".*", handler);
  ts.Start();

  struct Case {
    const char* name;
    std::string method, path;
    std::optional<std::string> memoryBody;
    std::optional<std::string> streamBody;
    int64_t contentLength;
    std::string wantContentLength, wantTransferEncoding;
    int wantStatus;
    std::string wantStatusText;
  };
  const std::string big(40000, 'b');
  const Case kCases[] = {
      {"get with query", "GET", "/v1/agents?limit=10&q=a%20b", {}, {}, -1, "", "", 200, "200 OK"},
      {"post memory body", "POST", "/v1/agents", std::string(R"({"name":"x"})"), {}, -1, "12", "", 200, "200 OK"},
      {"put streamed known length",
       "PUT",
       "/v1/files/1",
       {},
       std::string("streamed payload"),
       16,
       "16",
       "",
       200,
       "200 OK"},
      {"patch streamed unknown length", "PATCH", "/v1/x", {}, big, -1, "", "chunked", 200, "200 OK"},
      {"post without body", "POST", "/v1/empty", {}, {}, -1, "0", "", 200, "200 OK"},
      {"delete", "DELETE", "/v1/agents/7", {}, {}, -1, "", "", 200, "200 OK"},
      {"status kept", "GET", "/missing", {}, {}, -1, "", "", 404, "404 Not Found"},
  };
  for (const auto& c : kCases) {
    auto req = MakeRequest(c.method, ts.Url(c.path));
    req->header.Set("x-on-behalf-of", "user-9");
    std::shared_ptr<testing::FakeBody> counting;
    if (c.memoryBody) {
      req->bodyBytes = *c.memoryBody;
      req->body = counting = std::make_shared<testing::FakeBody>(*c.memoryBody, 7);
      req->header.Set("Content-Type", "application/json");
    } else if (c.streamBody) {
      req->body = counting = std::make_shared<testing::FakeBody>(*c.streamBody, 7);
      req->contentLength = c.contentLength;
    }
    auto resp = DefaultTransport({})->Do(req);
    ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
    auto body = ReadAll(*(*resp)->body);
    ASSERT_TRUE(body) << c.name;
    EXPECT_TRUE((*resp)->body->Close()) << c.name;
    EXPECT_EQ(*body, "answer:" + c.method) << c.name;
    EXPECT_EQ((*resp)->statusCode, c.wantStatus) << c.name;
    EXPECT_EQ((*resp)->status, c.wantStatusText) << c.name;
    EXPECT_EQ((*resp)->proto, "HTTP/1.1") << c.name;
    EXPECT_EQ((*resp)->header.Get("X-Request-Id"), "rid-1") << c.name;
    EXPECT_EQ((*resp)->header.Values("Set-Cookie"), (std::vector<std::string>{"a=1", "b=2"})) << c.name;
    EXPECT_EQ((*resp)->contentLength, static_cast<int64_t>(body->size())) << c.name;
    EXPECT_EQ((*resp)->request, req) << c.name;
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_EQ(seen.method, c.method) << c.name;
    EXPECT_EQ(seen.target, c.path) << c.name;
    EXPECT_EQ(seen.body, c.memoryBody ? *c.memoryBody : c.streamBody.value_or("")) << c.name;
    EXPECT_EQ(seen.onBehalf, "user-9") << c.name;
    EXPECT_EQ(seen.contentType, c.memoryBody ? "application/json" : "") << c.name;
    EXPECT_EQ(seen.contentLength, c.wantContentLength) << c.name;
    EXPECT_EQ(seen.transferEncoding, c.wantTransferEncoding) << c.name;
    EXPECT_EQ(seen.accept, "") << c.name;
    EXPECT_EQ(seen.acceptEncoding, "gzip") << c.name;
    if (counting) {
      EXPECT_EQ(counting->closes, 1) << c.name;
    }
  }
}

// A body of unknown length (a pipe) whose read fails part way: the exchange fails with the read's error, and the
// server never gets the body's end, so a cut upload is never taken for a whole one.
TEST(CurlTransportTest, FailedReadOfAChunkedBodyFailsTheExchange) {
  TestServer ts;
  std::atomic<bool> whole{false};
  ts.server().Post("/up", [&](const httplib::Request&, httplib::Response& w, const httplib::ContentReader& read) {
    whole = read([](const char*, size_t) { return true; });
    w.set_content("ok", "text/plain");
  });
  ts.Start();
  auto req = MakeRequest("POST", ts.Url("/up"));
  auto body = std::make_shared<testing::FakeBody>(std::string(200000, 'u'), 4096, true);
  req->body = body;
  auto resp = DefaultTransport({})->Do(req);
  ASSERT_FALSE(resp);
  EXPECT_NE(resp.error().Text().find("connection reset"), std::string::npos) << resp.error().Text();
  EXPECT_NE(FindAs<BodyReadError>(resp.error()), nullptr);
  EXPECT_EQ(body->closes, 1);
  std::this_thread::sleep_for(100ms);  // the server's handler ends once the connection does
  EXPECT_FALSE(whole.load());
}

TEST(CurlTransportTest, LargeBodyIsPulledNotBuffered) {
  TestServer ts;
  constexpr size_t kTotal = 64u << 20;
  constexpr size_t kPiece = 64u << 10;
  std::atomic<size_t> written{0};
  ts.server().Get("/big", [&](const httplib::Request&, httplib::Response& w) {
    w.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      std::string piece(kPiece, '\0');
      size_t at = written;
      for (size_t i = 0; i < kPiece; ++i) piece[i] = static_cast<char>((at + i) % 251);
      if (!sink.write(piece.data(), piece.size())) return false;
      written += kPiece;
      if (written >= kTotal) sink.done();
      return true;
    });
  });
  ts.Start();
  auto resp = DefaultTransport({})->Do(MakeRequest("GET", ts.Url("/big")));
  ASSERT_TRUE(resp) << resp.error().Text();
  auto& body = *(*resp)->body;
  char buf[1024];
  auto first = body.Read(buf, sizeof buf);
  ASSERT_TRUE(first);
  ASSERT_GT(*first, 0u);
  std::this_thread::sleep_for(300ms);
  // Only socket buffers and the transport's small window can hold what was written.
  EXPECT_LT(written.load(), kTotal / 2);
  size_t total = *first;
  bool ordered = true;
  for (size_t i = 0; i < *first; ++i) ordered &= buf[i] == static_cast<char>(i % 251);
  for (;;) {
    auto n = body.Read(buf, sizeof buf);
    ASSERT_TRUE(n) << n.error().Text();
    if (*n == 0) break;
    for (size_t i = 0; i < *n; ++i) ordered &= buf[i] == static_cast<char>((total + i) % 251);
    total += *n;
  }
  EXPECT_EQ(total, kTotal);
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(body.Close());
}

TEST(CurlTransportTest, StreamEventsArriveBeforeTheEnd) {
  TestServer ts;
  std::atomic<bool> clientSawFirst{false};
  ts.server().Get("/events", [&](const httplib::Request&, httplib::Response& w) {
    w.set_chunked_content_provider("text/event-stream", [&](size_t offset, httplib::DataSink& sink) {
      if (offset == 0) {
        sink.write("data: one\n\n", 11);
        return true;
      }
      // The second event waits until the client has shown it read the first.
      for (int i = 0; i < 500 && !clientSawFirst; ++i) std::this_thread::sleep_for(10ms);
      sink.write("data: two\n\n", 11);
      sink.done();
      return true;
    });
  });
  ts.Start();
  auto req = MakeRequest("GET", ts.Url("/events"));
  req->context = Context::Background().WithTimeout(10s).first;
  auto resp = DefaultTransport({})->Do(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  std::string got;
  char buf[256];
  while (got.find("\n\n") == std::string::npos) {
    auto n = (*resp)->body->Read(buf, sizeof buf);
    ASSERT_TRUE(n) << n.error().Text();
    ASSERT_GT(*n, 0u);
    got.append(buf, *n);
  }
  EXPECT_EQ(got, "data: one\n\n");
  clientSawFirst = true;
  auto rest = ReadAll(*(*resp)->body);
  ASSERT_TRUE(rest);
  EXPECT_EQ(*rest, "data: two\n\n");
}

// A call that waits for its answer gives its context's idle turn to the thread that waits, while it waits.
TEST(CurlTransportTest, CancelDuringBodyEndsTheRead) {
  TestServer ts;
  std::atomic<bool> stop{false};
  ts.server().Get("/stall", [&](const httplib::Request&, httplib::Response& w) {
    // Not a type the test server compresses: a compressor would hold the first piece back.
    w.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
      if (offset == 0) {
        sink.write("start", 5);
        return true;
      }
      while (!stop) std::this_thread::sleep_for(10ms);
      return false;
    });
  });
  ts.Start();
  struct Case {
    const char* name;
    bool byDeadline;
    const Error* want;
  };
  const Case kCases[] = {{"cancel", false, &ErrCanceled()}, {"deadline", true, &ErrDeadlineExceeded()}};
  for (const auto& c : kCases) {
    auto req = MakeRequest("GET", ts.Url("/stall"));
    std::function<void()> cancel;
    if (c.byDeadline) {
      std::tie(req->context, cancel) = Context::Background().WithTimeout(300ms);
    } else {
      std::tie(req->context, cancel) = Context::Background().WithCancel();
    }
    auto resp = DefaultTransport({})->Do(req);
    ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
    char buf[64];
    auto n = (*resp)->body->Read(buf, sizeof buf);
    ASSERT_TRUE(n);
    EXPECT_EQ(std::string(buf, *n), "start");
    std::thread canceller;
    if (!c.byDeadline)
      canceller = std::thread([&] {
        std::this_thread::sleep_for(200ms);
        cancel();
      });
    auto began = Clock::now();
    auto failed = (*resp)->body->Read(buf, sizeof buf);
    if (canceller.joinable()) canceller.join();
    ASSERT_FALSE(failed) << c.name;
    EXPECT_TRUE(Is(failed.error(), *c.want)) << c.name << ": " << failed.error().Text();
    EXPECT_EQ(failed.error().Text(), c.want->Text()) << c.name;
    EXPECT_LT(Clock::now() - began, kEndsAtAll) << c.name;
    // The error stays; closing twice is harmless; reading after close fails.
    EXPECT_FALSE((*resp)->body->Read(buf, sizeof buf)) << c.name;
    EXPECT_TRUE((*resp)->body->Close());
    EXPECT_TRUE((*resp)->body->Close());
    EXPECT_FALSE((*resp)->body->Read(buf, sizeof buf));
    cancel();
  }
  stop = true;
}

TEST(CurlTransportTest, ContextEndsBeforeHeaders) {
  SilentServer silent(true);
  std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/v1/x";
  struct Case {
    const char* name;
    std::chrono::milliseconds timeout;
    bool cancelEarly;
    const Error* want;
    std::string wantText;
  };
  const Case kCases[] = {
      {"deadline while waiting", 300ms, false, &ErrDeadlineExceeded(),
       "Post \"" + url + "\": context deadline exceeded"},
      {"already cancelled", 10s, true, &ErrCanceled(), "Post \"" + url + "\": context canceled"},
  };
  for (const auto& c : kCases) {
    auto req = MakeRequest("POST", url);
    auto body = std::make_shared<testing::FakeBody>("payload", 7);
    req->body = body;
    auto [ctx, cancel] = Context::Background().WithTimeout(c.timeout);
    req->context = ctx;
    if (c.cancelEarly) cancel();
    auto began = Clock::now();
    auto resp = TransportFor({})->Do(req);
    ASSERT_FALSE(resp) << c.name;
    EXPECT_TRUE(Is(resp.error(), *c.want)) << c.name;
    EXPECT_EQ(resp.error().Text(), c.wantText) << c.name;
    EXPECT_LT(Clock::now() - began, kEndsAtAll) << c.name;
    EXPECT_EQ(body->closes, 1) << c.name;
    cancel();
  }
}

// The write end of a pipe whose read end is an upload's body: it writes what it is told, and is closed when told to or
// at the latest after kHeld, so that a transfer that would wait for it for ever ends all the same, and tells so.
class PipeWriter {
 public:
  static constexpr auto kHeld = 20s;
  PipeWriter() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read_ = fds[0];
    write_ = fds[1];
    closer_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mu_);
      heldOut_ = !cv_.wait_for(lock, kHeld, [this] { return done_; });
      ::close(write_);
    });
  }
  ~PipeWriter() {
    CloseNow();
    closer_.join();
  }
  int TakeReadEnd() { return std::exchange(read_, -1); }
  void Write(std::string_view s) { EXPECT_EQ(::write(write_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  void CloseNow() {
    std::lock_guard<std::mutex> lock(mu_);
    done_ = true;
    cv_.notify_all();
  }
  // Whether it was closed by its own time rather than when told.
  bool HeldOut() {
    std::lock_guard<std::mutex> lock(mu_);
    return heldOut_;
  }

 private:
  int read_ = -1, write_ = -1;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  bool heldOut_ = false;
  std::thread closer_;
};

// An upload read from a pipe waits for its writer within the request's time: a writer that falls silent ends the
// exchange at the deadline or at a cancel, as any other wait does, and one that is slow but ends is waited for.
TEST(CurlTransportTest, UploadFromASilentPipe) {
  TestServer ts;
  std::mutex mu;
  std::string received;
  ts.server().Post("/up", [&](const httplib::Request& r, httplib::Response& w) {
    std::lock_guard<std::mutex> lock(mu);
    received = r.body;
    w.set_content("ok", "text/plain");
  });
  ts.Start();
  enum class End { kDeadline, kCancel, kWriterLate };
  struct Case {
    const char* name;
    End end;
  };
  const Case kCases[] = {{"deadline", End::kDeadline}, {"cancel", End::kCancel}, {"late writer", End::kWriterLate}};
  for (const auto& c : kCases) {
    PipeWriter writer;
    writer.Write("x\n");
    auto req = MakeRequest("POST", ts.Url("/up"));
    auto body = std::make_shared<PipeContent>(writer.TakeReadEnd(), "p");
    req->body = body;
    std::function<void()> cancel = [] {};
    if (c.end == End::kDeadline) std::tie(req->context, cancel) = Context::Background().WithTimeout(300ms);
    if (c.end == End::kCancel) std::tie(req->context, cancel) = Context::Background().WithCancel();
    std::thread other([&] {
      std::this_thread::sleep_for(200ms);
      if (c.end == End::kCancel) cancel();
      if (c.end == End::kWriterLate) {
        writer.Write("y\n");
        writer.CloseNow();
      }
    });
    auto resp = TransportFor({})->Do(req);
    other.join();
    EXPECT_FALSE(writer.HeldOut()) << c.name << ": the exchange waited for the writer to end";
    writer.CloseNow();
    if (c.end == End::kWriterLate) {
      ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(ReadAll(*(*resp)->body).value_or("?"), "ok") << c.name;
      std::lock_guard<std::mutex> lock(mu);
      EXPECT_EQ(received, "x\ny\n") << c.name;
    } else {
      ASSERT_FALSE(resp) << c.name;
      const Error& want = c.end == End::kDeadline ? ErrDeadlineExceeded() : ErrCanceled();
      EXPECT_TRUE(Is(resp.error(), want)) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(resp.error().Text(), "Post \"" + ts.Url("/up") + "\": " + want.Text()) << c.name;
      EXPECT_EQ(body->WaitFd(), -1) << c.name << ": the pipe is closed with the exchange";
    }
    cancel();
  }
}

TEST(CurlTransportTest, PhaseLimits) {
  FullBacklog backlog;
  SilentServer acceptOnly(false);
  SilentServer readOnly(true);
  struct Case {
    const char* name;
    std::string url;
    TransportOptions options;
    std::string wantSuffix;
  };
  auto port = [](int p) { return std::to_string(p); };
  const Case kCases[] = {
      {"dial",
       "http://127.0.0.1:" + port(backlog.port()) + "/",
       {300ms, 0ns, 0ns},
       "dial tcp 127.0.0.1:" + port(backlog.port()) + ": i/o timeout"},
      {"tls handshake",
       "https://127.0.0.1:" + port(acceptOnly.port()) + "/",
       {0ns, 300ms, 0ns},
       "net/http: TLS handshake timeout"},
      {"response headers",
       "http://127.0.0.1:" + port(readOnly.port()) + "/",
       {0ns, 0ns, 300ms},
       "net/http: timeout awaiting response headers"},
  };
  for (const auto& c : kCases) {
    auto began = Clock::now();
    auto resp = CurlTransport(c.options).Do(MakeRequest("GET", c.url));
    auto took = Clock::now() - began;
    ASSERT_FALSE(resp) << c.name;
    EXPECT_EQ(resp.error().Text(), "Get \"" + c.url + "\": " + c.wantSuffix) << c.name;
    EXPECT_GE(took, 250ms) << c.name;
    EXPECT_LT(took, kEndsAtAll) << c.name;
  }
}

TEST(CurlTransportTest, ConnectionErrors) {
  int closedPort = 0;
  ::close(ListenLoopback(1, &closedPort));
  std::string refusedUrl = "http://127.0.0.1:" + std::to_string(closedPort) + "/v1/x";
  struct Case {
    const char* name;
    std::string method, url;
    std::string headerName, header;
    std::string want;
  };
  const Case kCases[] = {
      {"refused", "GET", refusedUrl, "", "",
       "Get \"" + refusedUrl + "\": dial tcp 127.0.0.1:" + std::to_string(closedPort) +
           ": connect: connection refused"},
      {"bad scheme", "GET", "ftp://127.0.0.1/x", "", "",
       "Get \"ftp://127.0.0.1/x\": unsupported protocol scheme \"ftp\""},
      {"bad header value", "DELETE", refusedUrl, "X-Test", "a\r\nInjected: 1",
       "Delete \"" + refusedUrl + "\": net/http: invalid header field value for \"X-Test\""},
      {"bad header name", "GET", refusedUrl, "X Test: y", "1",
       "Get \"" + refusedUrl + "\": net/http: invalid header field name \"X [REDACTED]\""},
  };
  for (const auto& c : kCases) {
    auto req = MakeRequest(c.method, c.url);
    auto body = std::make_shared<testing::FakeBody>("x", 7);
    req->body = body;
    if (!c.header.empty()) req->header.Set(c.headerName, c.header);
    auto resp = DefaultTransport({})->Do(req);
    ASSERT_FALSE(resp) << c.name;
    EXPECT_EQ(resp.error().Text(), c.want) << c.name;
    EXPECT_EQ(body->closes, 1) << c.name;
  }
}

}  // namespace
}  // namespace vorn::http

namespace vorn::http {
namespace {

TEST(CurlTransportTest, ProxyFromTheEnvironment) {
  TestServer proxy;
  std::mutex mu;
  std::string seenTarget, seenHost;
  proxy.server().Get(".*", [&](const httplib::Request& r, httplib::Response& w) {
    std::lock_guard<std::mutex> lock(mu);
    seenTarget = r.target;
    seenHost = r.get_header_value("Host");
    w.set_content("via proxy", "text/plain");
  });
  proxy.Start();
  std::string proxyUrl = proxy.Url("");
  {
    auto resp = DefaultTransport(Network({{"HTTP_PROXY", proxyUrl}}))
                    ->Do(MakeRequest("GET", "http://gateway.invalid/v1/models?x=1"));
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(*ReadAll(*(*resp)->body), "via proxy");
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_EQ(seenTarget, "http://gateway.invalid/v1/models?x=1");
    EXPECT_EQ(seenHost, "gateway.invalid");
  }
  {
    // Loopback targets never use the proxy, whatever NO_PROXY says.
    TestServer direct;
    direct.server().Get("/d", [](const httplib::Request&, httplib::Response& w) { w.set_content("direct", "a/b"); });
    direct.Start();
    auto resp = DefaultTransport(Network({{"HTTP_PROXY", proxyUrl}}))->Do(MakeRequest("GET", direct.Url("/d")));
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(*ReadAll(*(*resp)->body), "direct");
  }
}

}  // namespace
}  // namespace vorn::http

namespace vorn::http {
namespace {

// Answers with a huge body, sends a little of it and reports when the client hangs up.
class HangupServer {
 public:
  HangupServer() {
    fd_ = ListenLoopback(4, &port_);
    thread_ = std::thread([this] {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string got;
      char buf[4096];
      while (got.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
      std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n" + std::string(1000, 'x');
      (void)!::write(c, head.data(), head.size());
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 3000) > 0 && ::read(c, buf, sizeof buf) <= 0) hungUp_ = true;
      ::close(c);
    });
  }
  ~HangupServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  bool hungUp() const { return hungUp_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> hungUp_{false};
  std::thread thread_;
};

TEST(CurlTransportTest, ReleasingTheBodyEndsTheConnection) {
  struct Case {
    const char* name;
    bool closeExplicitly;
  };
  const Case kCases[] = {{"closed", true}, {"dropped without close", false}};
  for (const auto& c : kCases) {
    HangupServer server;
    auto resp = DefaultTransport({})->Do(MakeRequest("GET", "http://127.0.0.1:" + std::to_string(server.port()) + "/"));
    ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
    EXPECT_EQ((*resp)->contentLength, 1000000000) << c.name;
    char buf[100];
    ASSERT_TRUE((*resp)->body->Read(buf, sizeof buf)) << c.name;
    if (c.closeExplicitly) {
      EXPECT_TRUE((*resp)->body->Close()) << c.name;
    }
    resp = Fail(NewError("dropped"));
    for (int i = 0; i < 300 && !server.hungUp(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(server.hungUp()) << c.name;
  }
}

}  // namespace
}  // namespace vorn::http

namespace vorn::http {
namespace {

TEST(CurlTransportTest, TlsPeersAreVerified) {
  std::string dir = ::testing::TempDir() + "vorn_http_tls_" + std::to_string(::getpid());
  std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
  std::string make = "mkdir -p " + dir + " && openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " +
                     cert +
                     " -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1 && mkdir " +
                     dir + "/hashed && cp " + cert + " " + dir + "/hashed/ && openssl rehash " + dir + "/hashed";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
  httplib::SSLServer server(cert.c_str(), key.c_str());
  server.Get("/t", [](const httplib::Request&, httplib::Response& w) { w.set_content("secure", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);
  std::string url = "https://127.0.0.1:" + std::to_string(port) + "/t";
  struct Case {
    const char* name;
    const char* trustVar;  // nullptr: the system store
    std::string trustValue;
    std::string wantBody, wantErrPrefix;
  };
  const Case kCases[] = {
      {"unknown issuer refused", nullptr, "", "", "Get \"" + url + "\": tls: failed to verify certificate: "},
      {"trusted through SSL_CERT_FILE", "SSL_CERT_FILE", cert, "secure", ""},
      {"trusted through a hashed SSL_CERT_DIR", "SSL_CERT_DIR", dir + "/hashed", "secure", ""},
  };
  for (const auto& c : kCases) {
    NetworkSettings trust;
    if (c.trustVar) trust.Set(c.trustVar, c.trustValue);
    auto resp = DefaultTransport(trust)->Do(MakeRequest("GET", url));
    if (c.wantErrPrefix.empty()) {
      ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(*ReadAll(*(*resp)->body), c.wantBody) << c.name;
    } else {
      ASSERT_FALSE(resp) << c.name;
      EXPECT_EQ(resp.error().Text().rfind(c.wantErrPrefix, 0), 0u) << c.name << ": " << resp.error().Text();
    }
  }
  server.stop();
  thread.join();
  (void)std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace vorn::http
