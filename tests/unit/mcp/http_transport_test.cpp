// The HTTP transport served on loopback from the test's own loop (its descriptor waited on, Read run each turn), its
// clients raw sockets on threads of their own: whole answers, 202 for a notification, the refusals (405, 404, 403,
// the gate's, 413 by length and by chunks), event streams with their progress and keep-alives, a client that goes
// away or is too slow or never reads, many idle connections at once, TLS, and one audit line for each request.
#include "mcp/http_transport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "json/json.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {
namespace {

using namespace std::chrono_literals;

// Answers by the method: echo (its params), progress (two notifications, then the result), missing (-32601), warn
// (a warning, then the result); hold and flood are kept open for the test to go on with; a notification is done.
class EchoReceiver final : public Transport::Receiver {
 public:
  HttpTransport* transport = nullptr;
  std::vector<std::string> messages, queries;
  std::vector<uint64_t> callers;
  std::vector<Exchange> held, closed;

  void Message(std::string_view text, Exchange from) override {
    messages.emplace_back(text);
    queries.emplace_back(transport->QueryOf(from));
    callers.push_back(transport->CallerOf(from));
    const Incoming in = ReadMessage(text);
    if (in.kind == Incoming::Kind::kNotification) return transport->Done(from);
    const std::string params = in.params ? std::string(in.params->raw()) : "{}";
    if (in.method == "echo") {
      transport->Write(from, ResultMessage(in.id, params), true);
    } else if (in.method == "progress") {
      for (int i = 1; i <= 2; ++i) {
        transport->Write(from, NotificationMessage("notifications/progress", ProgressParams("7", i, "step")), false);
      }
      transport->Write(from, ResultMessage(in.id, R"({"done":true})"), true);
    } else if (in.method == "missing") {
      transport->Write(from, ErrorMessage(in.id, kMethodNotFound, "no such method"), true);
    } else if (in.method == "warn") {
      transport->Write(from, NotificationMessage("notifications/message", R"({"level":"warning"})"), false);
      transport->Write(from, ResultMessage(in.id, "{}"), true);
    } else {
      held.push_back(from);
    }
  }
  void TooLong(Exchange) override {}
  void Closed(Exchange from) override { closed.push_back(from); }
};

class CountingGate final : public HttpGate {
 public:
  int admitted = 0;
  std::vector<uint64_t> released;
  std::optional<HttpAnswer> refusal;
  std::optional<HttpAnswer> Other(const HttpHead& head) override {
    if (head.path != "/.well-known/oauth-protected-resource") return std::nullopt;
    return HttpAnswer{200, "application/json", "{}", {}};
  }
  std::optional<HttpAnswer> Admit(const HttpHead&, uint64_t* caller, std::optional<std::string>* name) override {
    if (refusal) return refusal;
    *caller = 40 + static_cast<uint64_t>(++admitted);
    *name = "caller";
    return std::nullopt;
  }
  void Released(uint64_t caller) override { released.push_back(caller); }
};

std::string BodyOf(std::string_view method, std::string_view params = "", bool progress = false) {
  std::string meta = R"("io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
                     R"("io.modelcontextprotocol/clientCapabilities":{})";
  if (progress) meta = R"("progressToken":7,)" + meta;
  std::string out = R"({"jsonrpc":"2.0","id":1,"method":")" + std::string(method) + R"(","params":{)";
  if (!params.empty()) out += std::string(params) + ",";
  return out + R"("_meta":{)" + meta + "}}}";
}

// A POST of a body, its headers mirroring it; extra: more header lines, each ending in CRLF.
std::string PostOf(std::string_view body, std::string_view method, std::string_view extra = "") {
  return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
         "Accept: application/json, text/event-stream\r\nMCP-Protocol-Version: 2026-07-28\r\nMcp-Method: " +
         std::string(method) + "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         std::string(extra) + "\r\n" + std::string(body);
}

int Connect(uint16_t port, std::chrono::milliseconds timeout = 5000ms) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What a socket reads until its peer closes it (or it times out).
std::string ReadAll(int fd) {
  std::string out;
  char buf[65536];
  while (true) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// What a socket reads for a while.
std::string ReadFor(int fd, std::chrono::milliseconds most) {
  std::string out;
  char buf[65536];
  const auto end = std::chrono::steady_clock::now() + most;
  while (std::chrono::steady_clock::now() < end) {
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0) break;
    if (n > 0) out.append(buf, static_cast<size_t>(n));
    std::this_thread::sleep_for(5ms);
  }
  return out;
}

struct Reply {
  int status = 0;
  std::string head, body;
  bool Has(std::string_view line) const { return head.find(std::string(line) + "\r\n") != std::string::npos; }
};

Reply Parse(const std::string& raw) {
  Reply r;
  const size_t end = raw.find("\r\n\r\n");
  if (raw.size() < 12 || end == std::string::npos) return r;
  r.status = std::stoi(raw.substr(9, 3));
  r.head = raw.substr(0, end + 2);
  std::string body = raw.substr(end + 4);
  if (r.head.find("Transfer-Encoding: chunked") == std::string::npos) {
    r.body = body;
    return r;
  }
  size_t at = 0;
  while (at < body.size()) {
    const size_t line = body.find("\r\n", at);
    if (line == std::string::npos) break;
    const size_t size = std::stoul(body.substr(at, line - at), nullptr, 16);
    if (size == 0) break;
    r.body += body.substr(line + 2, size);
    at = line + 2 + size + 2;
  }
  return r;
}

Reply Ask(uint16_t port, std::string_view request) {
  const int fd = Connect(port);
  if (fd < 0) return {};
  SendAll(fd, request);
  Reply r = Parse(ReadAll(fd));
  close(fd);
  return r;
}

size_t Threads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  }
  return 0;
}

class HttpTransportTest : public ::testing::Test {
 protected:
  void Start(HttpSettings settings = {}) {
    settings.host = "127.0.0.1";
    auto listening = HttpTransport::Listen(settings, gate);
    ASSERT_TRUE(listening.has_value()) << listening.error().Text();
    transport = std::move(*listening);
    receiver.transport = transport.get();
    transport->Attach(receiver);
  }
  // One turn of the loop: the wait on the transport's descriptor (until it is due, at most 10 ms), then Read.
  void Turn() {
    epoll_event ev{};
    auto wait = 10ms;
    if (auto due = transport->DueAt()) {
      wait = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now()),
                        0ms, wait);
    }
    epoll_wait(transport->Descriptor(), &ev, 1, static_cast<int>(wait.count()));
    transport->Read();
    if (tick) tick();
  }
  // Runs a client on a thread of its own while the loop turns; what it gave back.
  template <typename F>
  auto Client(F f) -> decltype(f()) {
    std::atomic<bool> done{false};
    decltype(f()) result{};
    std::thread client([&] {
      result = f();
      done = true;
    });
    while (!done) Turn();
    client.join();
    for (int i = 0; i < 5; ++i) Turn();
    return result;
  }
  // Turns until the condition holds or the time passes; whether it holds.
  bool TurnUntil(const std::function<bool()>& holds, std::chrono::milliseconds most = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + most;
    while (!holds() && std::chrono::steady_clock::now() < end) Turn();
    return holds();
  }
  void ExpectEveryAdmittedReleased() {
    EXPECT_EQ(gate.released.size(), static_cast<size_t>(gate.admitted));
    std::vector<uint64_t> want;
    for (int i = 1; i <= gate.admitted; ++i) want.push_back(40 + static_cast<uint64_t>(i));
    std::vector<uint64_t> got = gate.released;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }

  CountingGate gate;
  EchoReceiver receiver;
  std::unique_ptr<HttpTransport> transport;
  std::function<void()> tick;
};

TEST_F(HttpTransportTest, AnswersARequestWholeAndANotification202) {
  Start();
  const uint16_t port = transport->port();
  ASSERT_NE(port, 0);
  struct Want {
    std::string request;
    int status;
    std::string body;
  };
  const std::string echo = BodyOf("echo", R"("x":1)");
  const std::string note = R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})";
  const Want wants[] = {
      {PostOf(echo, "echo"), 200,
       ResultMessage("1", R"({"x":1,"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
                          R"("io.modelcontextprotocol/clientCapabilities":{}}})")},
      {PostOf(note, "notifications/cancelled"), 202, ""},
      {PostOf(BodyOf("missing"), "missing"), 404, ErrorMessage("1", kMethodNotFound, "no such method")},
      {PostOf(BodyOf("warn"), "warn"), 200, ResultMessage("1", "{}")},
  };
  for (const Want& w : wants) {
    const Reply r = Client([&] { return Ask(port, w.request); });
    EXPECT_EQ(r.status, w.status) << w.request;
    EXPECT_EQ(r.body, w.body);
    if (!w.body.empty()) {
      EXPECT_TRUE(r.Has("Content-Type: application/json")) << r.head;
    }
    EXPECT_EQ(r.head.find("Mcp-Session-Id"), std::string::npos);
  }
  // A body in chunks, to the endpoint with a query.
  std::string chunked = PostOf("", "echo");
  chunked.replace(chunked.find("POST /mcp"), 9, "POST /mcp?toolsets=agents&read-only=true");
  chunked.replace(chunked.find("Content-Length: 0"), 17, "Transfer-Encoding: chunked");
  for (size_t at = 0; at < echo.size(); at += 10) {
    const std::string piece = echo.substr(at, 10);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const Reply r = Client([&] { return Ask(port, chunked); });
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, wants[0].body);
  EXPECT_EQ(receiver.queries, (std::vector<std::string>{"", "", "", "", "toolsets=agents&read-only=true"}));
  EXPECT_EQ(receiver.callers, (std::vector<uint64_t>{41, 42, 43, 44, 45}));
  EXPECT_EQ(transport->CallerOf(1), 0u);
  // With no origin listed, a request that names one is refused before its caller is asked for.
  const Reply fromPage = Client([&] { return Ask(port, PostOf(echo, "echo", "Origin: http://127.0.0.1\r\n")); });
  EXPECT_EQ(fromPage.status, 403);
  EXPECT_EQ(gate.admitted, 5);
  ExpectEveryAdmittedReleased();
  EXPECT_TRUE(receiver.closed.empty());
  EXPECT_EQ(transport->open(), 0u);
}

TEST_F(HttpTransportTest, AnswersEachRequestOfAConnectionKeptOpen) {
  Start();
  const uint16_t port = transport->port();
  const std::vector<std::string> replies = Client([&] {
    std::vector<std::string> got;
    const int fd = Connect(port);
    for (int i = 0; i < 3; ++i) {
      std::string request = PostOf(BodyOf("echo", R"("n":)" + std::to_string(i)), "echo");
      request.replace(request.find("Connection: close\r\n"), 19, "");
      SendAll(fd, request);
      std::string reply;
      char buf[4096];
      while (reply.find("\"n\":" + std::to_string(i)) == std::string::npos || reply.back() != '}') {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.append(buf, static_cast<size_t>(n));
      }
      got.push_back(reply);
    }
    close(fd);
    return got;
  });
  ASSERT_EQ(replies.size(), 3u);
  for (const std::string& reply : replies) EXPECT_EQ(Parse(reply).status, 200) << reply;
  EXPECT_EQ(gate.admitted, 3);
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, RefusesWhatItDoesNotServe) {
  HttpSettings settings;
  settings.allowedOrigins = {"https://host.example"};
  Start(settings);
  const uint16_t port = transport->port();
  const std::string echo = BodyOf("echo");
  struct Want {
    std::string what, request;
    int status;
    std::string header = "", inBody = "";
  };
  const Want wants[] = {
      {"GET", "GET /mcp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405, "Allow: POST"},
      {"DELETE", "DELETE /mcp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405, "Allow: POST"},
      {"the metadata", "GET /.well-known/oauth-protected-resource HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       200, "Content-Type: application/json", "{}"},
      {"another path", "GET /elsewhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404},
      {"an origin not listed", PostOf(echo, "echo", "Origin: https://evil.example\r\n"), 403, "", "-32600"},
      {"an origin listed", PostOf(echo, "echo", "Origin: https://host.example\r\n"), 200},
      {"headers that do not match", PostOf(echo, "tools/list"), 400, "", "-32020"},
      {"a batch", PostOf("[" + echo + "]", "echo"), 400, "", "-32600"},
      {"not JSON", PostOf("{", "echo"), 400, "", "-32700"},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.what);
    const Reply r = Client([&] { return Ask(port, w.request); });
    EXPECT_EQ(r.status, w.status) << r.head;
    if (!w.header.empty()) {
      EXPECT_TRUE(r.Has(w.header)) << r.head;
    }
    EXPECT_NE(r.body.find(w.inBody), std::string::npos) << r.body;
  }
  gate.refusal = HttpAnswer{401, "application/json", R"({"error":"unauthorized"})", {{"WWW-Authenticate", "Bearer"}}};
  const Reply r = Client([&] { return Ask(port, PostOf(echo, "echo")); });
  EXPECT_EQ(r.status, 401);
  EXPECT_TRUE(r.Has("WWW-Authenticate: Bearer")) << r.head;
  EXPECT_EQ(r.body, R"({"error":"unauthorized"})");
  // Only the origin listed reached the receiver; the rest were refused before.
  EXPECT_EQ(receiver.messages.size(), 1u);
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, WritesOneAuditLineForEachRequestHoweverItEnds) {
  char dir[] = "/tmp/vorn-http-audit-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/audit.log";
  auto log = AuditLog::Open(path, Redaction());
  ASSERT_TRUE(log) << log.error().Text();
  (*log)->NameReplica("here:1");
  Start();
  transport->AuditTo(log->get());
  const uint16_t port = transport->port();
  const std::string echo = BodyOf("echo");
  const std::string note = R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})";
  struct Want {
    std::string what, request;
    int http;  // 0: none answered
    std::string outcome, method = "", caller = "";
  };
  const Want wants[] = {
      {"answered", PostOf(echo, "echo"), 200, "answered", "echo", "caller"},
      {"a notification", PostOf(note, "notifications/cancelled"), 202, "answered", "notifications/cancelled", "caller"},
      {"a method not found", PostOf(BodyOf("missing"), "missing"), 404, "refused", "missing", "caller"},
      {"too long", "POST /mcp HTTP/1.1\r\nHost: x\r\nContent-Length: 4194305\r\nConnection: close\r\n\r\n", 413,
       "refused"},
      // The method the body says, over the header's that disagrees with it.
      {"headers that do not match", PostOf(echo, "tools/list"), 400, "refused", "echo", "caller"},
  };
  for (const Want& w : wants) Client([&] { return Ask(port, w.request); });
  // Another path is no request of the endpoint's: it has no line.
  Client([&] { return Ask(port, "GET /elsewhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"); });
  gate.refusal = HttpAnswer{401, "application/json", R"({"error":"unauthorized"})", {}};
  Client([&] { return Ask(port, PostOf(echo, "echo")); });
  gate.refusal.reset();
  // A client gone before its answer, whether its request was handed on yet or not.
  Client([&] {
    const int fd = Connect(port);
    SendAll(fd, PostOf(BodyOf("hold"), "hold"));
    close(fd);
    return 0;
  });
  const auto lines = [&] {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  EXPECT_TRUE(TurnUntil([&] { return lines().size() >= std::size(wants) + 2; }, 10000ms));
  std::vector<Want> all(std::begin(wants), std::end(wants));
  all.push_back({"the gate's refusal", "", 401, "refused", "echo"});
  all.push_back({"a client gone", "", 0, "cancelled", "hold", "caller"});
  const std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].what);
    auto doc = json::Document::Parse(written[i]);
    ASSERT_TRUE(doc) << written[i];
    const json::Node& line = doc->root();
    const auto text = [&](std::string_view key) {
      const json::Node* n = line.Find(key);
      return n != nullptr ? std::string(n->str()) : std::string();
    };
    EXPECT_EQ(text("replica"), "here:1");
    EXPECT_EQ(text("outcome"), all[i].outcome) << written[i];
    EXPECT_EQ(text("method"), all[i].method) << written[i];
    EXPECT_EQ(text("caller"), all[i].caller) << written[i];
    const json::Node* http = line.Find("http");
    EXPECT_EQ(http != nullptr ? std::stoi(std::string(http->raw())) : 0, all[i].http) << written[i];
    EXPECT_NE(line.Find("ms"), nullptr);
  }
  transport.reset();
  ::unlink(path.c_str());
  ::rmdir(dir);
}

TEST_F(HttpTransportTest, RefusesABodyTooLargeByItsLengthOrAsItComes) {
  Start();
  const uint16_t port = transport->port();
  const Reply byLength = Client([&] {
    const int fd = Connect(port);
    SendAll(fd, "POST /mcp HTTP/1.1\r\nHost: x\r\nContent-Length: 4194305\r\n\r\n");
    Reply r = Parse(ReadAll(fd));
    close(fd);
    return r;
  });
  EXPECT_EQ(byLength.status, 413);
  const std::string byChunks = Client([&] {
    const int fd = Connect(port);
    SendAll(fd, "POST /mcp HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    for (int i = 0; i < 80 && SendAll(fd, chunk); ++i) {
    }
    SendAll(fd, "0\r\n\r\n");
    std::string got = ReadAll(fd);
    close(fd);
    return got;
  });
  // What passes the limit is passed over, and the answer comes at the body's end.
  EXPECT_EQ(Parse(byChunks).status, 413) << byChunks.substr(0, 200);
  EXPECT_TRUE(receiver.messages.empty());
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, HandsNothingOnOfABodyCutShort) {
  Start();
  const uint16_t port = transport->port();
  Client([&] {
    const int fd = Connect(port);
    SendAll(fd, "POST /mcp HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"jsonrpc\"");
    close(fd);
    return 0;
  });
  EXPECT_TRUE(TurnUntil([&] { return gate.released.size() == 1; }));
  EXPECT_TRUE(receiver.messages.empty());
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, StreamsTheProgressOfARequestThenItsResult) {
  Start();
  const uint16_t port = transport->port();
  const Reply r = Client([&] { return Ask(port, PostOf(BodyOf("progress", "", true), "progress")); });
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.Has("Content-Type: text/event-stream")) << r.head;
  EXPECT_TRUE(r.Has("X-Accel-Buffering: no")) << r.head;
  EXPECT_TRUE(r.Has("Cache-Control: no-cache")) << r.head;
  std::string want;
  for (int i = 1; i <= 2; ++i) {
    want += "event: message\ndata: " +
            NotificationMessage("notifications/progress", ProgressParams("7", i, "step")) + "\n\n";
  }
  want += "event: message\ndata: " + ResultMessage("1", R"({"done":true})") + "\n\n";
  EXPECT_EQ(r.body, want);
  ExpectEveryAdmittedReleased();
  EXPECT_TRUE(receiver.closed.empty());
}

TEST_F(HttpTransportTest, KeepsAStreamAliveAndClosesTheExchangeOfAClientGone) {
  HttpSettings settings;
  settings.keepAlive = 100ms;
  Start(settings);
  const uint16_t port = transport->port();
  const std::string streamed = Client([&] {
    const int fd = Connect(port);
    SendAll(fd, PostOf(BodyOf("hold", "", true), "hold"));
    std::string got = ReadFor(fd, 600ms);
    close(fd);
    return got;
  });
  EXPECT_TRUE(TurnUntil([&] { return receiver.closed.size() == 1; }));
  const Reply r = Parse(streamed);
  EXPECT_EQ(r.status, 200);
  size_t comments = 0;
  for (size_t at = r.body.find(": keep-alive\n\n"); at != std::string::npos;
       at = r.body.find(": keep-alive\n\n", at + 1)) {
    ++comments;
  }
  EXPECT_GE(comments, 2u) << r.body;
  // A whole answer's exchange too, while it waits.
  Client([&] {
    const int fd = Connect(port);
    SendAll(fd, PostOf(BodyOf("hold"), "hold"));
    std::this_thread::sleep_for(100ms);
    close(fd);
    return 0;
  });
  EXPECT_TRUE(TurnUntil([&] { return receiver.closed.size() == 2; }));
  ASSERT_EQ(receiver.held.size(), 2u);
  EXPECT_EQ(receiver.closed, receiver.held);
  // What is written for it from now on is dropped.
  EXPECT_TRUE(transport->Write(receiver.held[1], ResultMessage("1", "{}"), true));
  EXPECT_TRUE(transport->Write(kSessionExchange, ResultMessage("1", "{}"), true));
  for (int i = 0; i < 5; ++i) Turn();
  EXPECT_EQ(receiver.closed.size(), 2u);
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, CutsASlowClientAtItsHeadsAndItsBodysTime) {
  HttpSettings settings;
  settings.headerTime = 300ms;
  settings.bodyTime = 300ms;
  Start(settings);
  const uint16_t port = transport->port();
  const auto slowly = [port](std::string_view head, std::string_view rest) {
    const int fd = Connect(port);
    SendAll(fd, head);
    const auto start = std::chrono::steady_clock::now();
    for (char c : rest) {
      if (!SendAll(fd, std::string_view(&c, 1))) break;
      std::this_thread::sleep_for(100ms);
    }
    ReadAll(fd);
    close(fd);
    return std::chrono::steady_clock::now() - start;
  };
  const std::string request = PostOf(BodyOf("echo"), "echo");
  const auto head = Client([&] { return slowly("", request); });
  EXPECT_LT(head, 2s);
  const size_t bodyAt = request.find("\r\n\r\n") + 4;
  const auto body = Client([&] { return slowly(request.substr(0, bodyAt), request.substr(bodyAt)); });
  EXPECT_LT(body, 2s);
  EXPECT_TRUE(receiver.messages.empty());
  EXPECT_TRUE(TurnUntil([&] { return gate.released.size() == 1; }));
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, CutsAStreamItsClientDoesNotRead) {
  HttpSettings settings;
  settings.streamHeld = 256 << 10;
  Start(settings);
  const uint16_t port = transport->port();
  const std::string event = NotificationMessage("notifications/progress",
                                                ProgressParams("7", 1, std::string(16 << 10, 'x')));
  tick = [&] {
    for (Exchange e : receiver.held) transport->Write(e, event, false);
  };
  const int fd = Connect(port);
  int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ASSERT_TRUE(SendAll(fd, PostOf(BodyOf("flood", "", true), "flood")));
  EXPECT_TRUE(TurnUntil([&] { return receiver.closed.size() == 1; }, 10000ms));
  tick = nullptr;
  close(fd);
  EXPECT_TRUE(TurnUntil([&] { return gate.released.size() == 1; }));
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, HoldsManyIdleConnectionsOnNoThreadOfTheirsAndAnswersMeanwhile) {
  Start();
  const uint16_t port = transport->port();
  const size_t threads = Threads();
  std::vector<int> idle;
  Client([&] {
    for (int i = 0; i < 2000; ++i) {
      const int fd = Connect(port);
      if (fd < 0) break;
      idle.push_back(fd);
    }
    return 0;
  });
  ASSERT_EQ(idle.size(), 2000u);
  EXPECT_TRUE(TurnUntil([&] { return transport->connections() == 2000; })) << transport->connections();
  EXPECT_EQ(Threads(), threads);
  const Reply r = Client([&] { return Ask(port, PostOf(BodyOf("echo"), "echo")); });
  EXPECT_EQ(r.status, 200);
  for (int fd : idle) close(fd);
  EXPECT_TRUE(TurnUntil([&] { return transport->connections() == 0; }));
}

TEST_F(HttpTransportTest, AnswersManyClientsAtOnceSomeLeaving) {
  Start();
  const uint16_t port = transport->port();
  constexpr int kClients = 8, kEach = 30;
  std::atomic<int> good{0};
  const auto client = [&](int which) {
    for (int i = 0; i < kEach; ++i) {
      switch ((which + i) % 3) {
        case 0:
          good += Ask(port, PostOf(BodyOf("echo"), "echo")).status == 200;
          break;
        case 1:
          good += Ask(port, PostOf(BodyOf("progress", "", true), "progress")).body.find("\"done\":true") !=
                  std::string::npos;
          break;
        default: {
          const int fd = Connect(port);
          good += SendAll(fd, PostOf(BodyOf("hold"), "hold"));
          std::this_thread::sleep_for(2ms);
          close(fd);
        }
      }
    }
    return 0;
  };
  Client([&] {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) clients.emplace_back(client, c);
    for (std::thread& t : clients) t.join();
    return 0;
  });
  EXPECT_EQ(good.load(), kClients * kEach);
  EXPECT_TRUE(TurnUntil([&] { return receiver.closed.size() == receiver.held.size(); }));
  EXPECT_TRUE(TurnUntil([&] { return gate.released.size() == static_cast<size_t>(gate.admitted); }));
  EXPECT_EQ(gate.admitted, kClients * kEach);
  ExpectEveryAdmittedReleased();
  EXPECT_EQ(transport->open(), 0u);
}

// 10,000 connections from a process of their own (each side of a connection costs its process a descriptor).
TEST_F(HttpTransportTest, HoldsTenThousandIdleConnections) {
  constexpr int kMany = 10000;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_max < kMany + 200) GTEST_SKIP() << "the descriptor limit is " << limit.rlim_max;
  HttpSettings settings;
  settings.headerTime = 120s;
  Start(settings);
  const uint16_t port = transport->port();
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit raised = limit;
    raised.rlim_cur = raised.rlim_max;
    setrlimit(RLIMIT_NOFILE, &raised);
    int opened = 0;
    for (; opened < kMany; ++opened) {
      if (Connect(port) < 0) break;
    }
    const char done = opened == kMany ? 'y' : 'n';
    (void)!write(ready[1], &done, 1);
    char c;
    (void)!read(stop[0], &c, 1);
    _exit(0);
  }
  char done = 0;
  Client([&] { return read(ready[0], &done, 1); });
  EXPECT_EQ(done, 'y');
  EXPECT_TRUE(TurnUntil([&] { return transport->connections() == kMany; }, 20000ms)) << transport->connections();
  const Reply r = Client([&] { return Ask(port, PostOf(BodyOf("echo"), "echo")); });
  EXPECT_EQ(r.status, 200);
  (void)!write(stop[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(TurnUntil([&] { return transport->connections() == 0; }, 20000ms)) << transport->connections();
  for (int fd : {ready[0], ready[1], stop[0], stop[1]}) close(fd);
}

TEST_F(HttpTransportTest, ServesTLSWithTheCertificateGiven) {
  if (std::system("command -v openssl >/dev/null && command -v curl >/dev/null") != 0) {
    GTEST_SKIP() << "openssl and curl are needed";
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-http-tls-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
                           "subjectAltName=DNS:localhost -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  HttpSettings settings;
  settings.tlsCertFile = cert;
  settings.tlsKeyFile = key;
  Start(settings);
  const std::string body = BodyOf("echo", R"("x":2)");
  std::ofstream(dir / "body.json") << body;
  const std::string run = "curl -s --cacert " + cert + " --resolve localhost:" + std::to_string(transport->port()) +
                          ":127.0.0.1 -H 'Content-Type: application/json' -H 'MCP-Protocol-Version: 2026-07-28' "
                          "-H 'Mcp-Method: echo' --data-binary @" + (dir / "body.json").string() +
                          " https://localhost:" + std::to_string(transport->port()) + "/mcp";
  const std::string got = Client([&] {
    std::string out;
    FILE* p = popen(run.c_str(), "r");
    char buf[4096];
    for (size_t n; p != nullptr && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (p != nullptr) pclose(p);
    return out;
  });
  EXPECT_NE(got.find(R"("result":{"x":2)"), std::string::npos) << got;
  std::filesystem::remove_all(dir);
  ExpectEveryAdmittedReleased();
}

TEST_F(HttpTransportTest, RefusesATLSKeyWithoutItsCertificate) {
  HttpSettings settings;
  settings.tlsKeyFile = "/nonexistent/key.pem";
  auto listening = HttpTransport::Listen(settings, gate);
  EXPECT_FALSE(listening.has_value());
}

TEST_F(HttpTransportTest, TakesNoConnectionOnceStoppedAndAnswersThoseOpen) {
  Start();
  const uint16_t port = transport->port();
  EXPECT_FALSE(transport->ended());
  const int fd = Connect(port);
  ASSERT_TRUE(SendAll(fd, PostOf(BodyOf("hold"), "hold")));
  ASSERT_TRUE(TurnUntil([&] { return receiver.held.size() == 1; }));
  transport->Stop();
  EXPECT_TRUE(transport->ended());
  EXPECT_TRUE(transport->reading());
  for (int i = 0; i < 3; ++i) Turn();
  EXPECT_LT(Connect(port), 0);
  transport->Write(receiver.held[0], ResultMessage("1", "{}"), true);
  const Reply r = Client([&] { return Parse(ReadAll(fd)); });
  close(fd);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, ResultMessage("1", "{}"));
  EXPECT_FALSE(transport->reading());
  ExpectEveryAdmittedReleased();
}

}  // namespace
}  // namespace vorn::mcp
