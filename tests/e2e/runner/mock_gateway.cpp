// The mock gateway on cpp-httplib: one catch-all handler per method records the request and answers
// with the case's canned response for it; delays wait on a condition so that ending a case cuts them short.
// Beside it, a plain listener writes raw answers (malformed status lines, bodies cut short) byte for byte.
#include "runner/mock_gateway.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "base/strings.h"
#include "support/loopback.h"

namespace vorn::e2e {
namespace {

// Reads from a connection until more holds n bytes beyond at; false when the peer ends or stalls first.
bool ReadAtLeast(int fd, std::string& more, size_t n) {
  char buf[65536];
  while (more.size() < n) {
    ssize_t k = ::recv(fd, buf, sizeof buf, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    more.append(buf, static_cast<size_t>(k));
  }
  return true;
}

// Reads up to and including the next CR LF; false when the peer ends first or the line runs too long.
bool ReadLine(int fd, std::string& buffered, std::string& line) {
  for (;;) {
    size_t end = buffered.find("\r\n");
    if (end != std::string::npos) {
      line = buffered.substr(0, end);
      buffered.erase(0, end + 2);
      return true;
    }
    if (buffered.size() > (1u << 20) || !ReadAtLeast(fd, buffered, buffered.size() + 1)) return false;
  }
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t k = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    data.remove_prefix(static_cast<size_t>(k));
  }
  return true;
}

// Entries the server library adds to a request's headers on its own; the client never sent them.
bool IsLibraryHeader(std::string_view name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Whether a request holds a text in its path with query or its body (a multipart body: in one of its parts).
bool RequestHolds(const RecordedRequest& rec, std::string_view text) {
  const std::string target = rec.query.empty() ? rec.path : rec.path + "?" + rec.query;
  if (target.find(text) != std::string::npos || rec.body.find(text) != std::string::npos) return true;
  return std::any_of(rec.parts.begin(), rec.parts.end(),
                     [&](const RecordedPart& p) { return p.body.find(text) != std::string::npos; });
}

// Calls under way at once run up to 64 kept connections, each holding a server thread while it is open.
constexpr size_t kServerThreads = 80;

}  // namespace

struct MockGateway::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;

  int rawFd = -1;
  int rawPort = -1;
  std::thread rawThread;
  std::atomic<bool> stopping{false};

  std::mutex mu;
  std::condition_variable cv;
  uint64_t generation = 0;  // one per case; answers of an ended case stop waiting
  std::vector<CannedResponse> responses;
  std::vector<bool> used;  // per response: a request took it
  std::vector<RecordedRequest> recorded;
  int answering = 0;  // requests received and not yet answered
  int reading = 0;    // requests whose headers came and whose body is still being read
  int mostAtOnce = 0;
  int rawConnections = 0;  // raw connections still being served, each on a thread of its own

  // Takes the answer for a request and records it (the lock held): the first unused response meant for a text
  // the request holds, else the first unused one meant for none; -1 when none is left. The request counts as
  // being answered until the Answering returned with it is gone.
  int Take(RecordedRequest rec) {
    int chosen = -1;
    for (size_t i = 0; i < responses.size() && chosen < 0; ++i) {
      if (!used[i] && responses[i].forText && RequestHolds(rec, *responses[i].forText)) chosen = static_cast<int>(i);
    }
    for (size_t i = 0; i < responses.size() && chosen < 0; ++i) {
      if (!used[i] && !responses[i].forText) chosen = static_cast<int>(i);
    }
    if (chosen >= 0) used[static_cast<size_t>(chosen)] = true;
    rec.response = chosen;
    recorded.push_back(std::move(rec));
    mostAtOnce = std::max(mostAtOnce, ++answering);
    cv.notify_all();
    return chosen;
  }

  // Ends the count of one request being answered when it goes; one of an ended case no longer counts.
  struct Answering {
    Impl* impl;
    uint64_t gen;
    Answering(Impl* i, uint64_t g) : impl(i), gen(g) {}
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    ~Answering() {
      std::lock_guard lock(impl->mu);
      if (impl->generation == gen) --impl->answering;
    }
  };

  // Waits ms unless the case ends first; false when it ended.
  bool Sleep(uint64_t gen, int ms) {
    std::unique_lock lock(mu);
    return !cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return generation != gen; });
  }

  // Waits until n requests are being answered at once, or the case ends; false when it ended. Every request that
  // comes wakes the waiters.
  bool HoldUntilAtOnce(uint64_t gen, int n) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return generation != gen || answering >= n; });
    return generation == gen;
  }

  // Waits for the case to end, however long that takes.
  void Hold(uint64_t gen) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return generation != gen; });
  }

  // Resets the connection to the client at peerPort. The library hands no socket to a content provider: the
  // connection is found among the process's descriptors by its two ends. Disconnecting a TCP socket (connect with
  // AF_UNSPEC) sends the reset at once and leaves the descriptor to the library, which closes it as usual; a close
  // with a zero linger time would come after the library's own shutdown, too late to be a reset.
  void Reset(int peerPort) const {
    for (int fd = 3; fd < 65536; ++fd) {
      sockaddr_in local{}, remote{};
      socklen_t n = sizeof local, m = sizeof remote;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0 || local.sin_family != AF_INET) continue;
      if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &m) != 0) continue;
      if (ntohs(local.sin_port) != port || ntohs(remote.sin_port) != peerPort) continue;
      sockaddr none{};
      none.sa_family = AF_UNSPEC;
      (void)::connect(fd, &none, sizeof none);
      return;
    }
  }

  void NextCase() {
    std::lock_guard lock(mu);
    ++generation;
    cv.notify_all();
  }

  // wasRead: the request's body was read by the handler, which counted it in `reading` until now.
  void Handle(const httplib::Request& req, httplib::Response& res, RecordedRequest rec, bool wasRead = false) {
    rec.method = req.method;
    size_t q = req.target.find('?');
    rec.path = req.target.substr(0, q);
    if (q != std::string::npos) rec.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) {
      if (!IsLibraryHeader(name)) rec.headers.emplace_back(name, value);
    }
    // The library compresses an answer for a client that accepts it; a canned answer must go out
    // exactly as the case wrote it. The request object is the server's own, not a constant.
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");

    std::unique_lock lock(mu);
    uint64_t gen = generation;
    const int index = Take(std::move(rec));
    if (wasRead) {
      --reading;
      cv.notify_all();
    }
    // The server writes the answer after this handler returns; a streamed one is written by its provider, which
    // keeps the count until it is dropped with the finished answer.
    auto held = std::make_shared<Answering>(this, gen);
    if (index < 0) {
      lock.unlock();
      res.status = 599;
      res.set_content("unexpected request", "text/plain; charset=utf-8");
      return;
    }
    CannedResponse r = responses[static_cast<size_t>(index)];
    lock.unlock();

    if ((r.untilAtOnce > 0 && !HoldUntilAtOnce(gen, r.untilAtOnce)) || (r.delayMs > 0 && !Sleep(gen, r.delayMs))) {
      res.status = 599;
      res.set_content("case ended", "text/plain; charset=utf-8");
      return;
    }
    res.status = r.status;
    bool typed = false;
    for (const auto& [name, value] : r.headers) {
      if (EqualFoldASCII(name, "Content-Type")) {
        typed = true;
      } else {
        res.headers.emplace(name, value);
      }
    }
    if (r.streamed) {
      res.set_chunked_content_provider(r.contentType, [this, gen, held, peer = req.remote_port,
                                                       chunks = std::move(r.chunks)](size_t, httplib::DataSink& sink) {
        for (const auto& chunk : chunks) {
          if (chunk.delayMs > 0 && !Sleep(gen, chunk.delayMs)) return false;
          // An empty chunk would read as the end of the body; it only stands for its delay.
          if (!chunk.text.empty() && !sink.write(chunk.text.data(), chunk.text.size())) return false;
          // The library closes the connection when the provider gives up.
          if (chunk.end == Chunk::End::kReset) Reset(peer);
          if (chunk.end == Chunk::End::kStall) Hold(gen);
          if (chunk.end != Chunk::End::kNone) return false;
        }
        sink.done();
        return true;
      });
    } else if (!r.body.empty()) {
      res.set_content(r.body, r.contentType);
    } else if (typed) {
      res.headers.emplace("Content-Type", r.contentType);
    }
  }

  // Each connection on a thread of its own, so that calls under way at once are answered at once: its one request
  // is read whole (by its Content-Length or chunk by chunk), recorded, and answered with its canned response's raw
  // pieces.
  void ServeRaw() {
    while (!stopping) {
      pollfd p{rawFd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      int c = ::accept4(rawFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      {
        std::lock_guard lock(mu);
        ++rawConnections;
      }
      std::thread([this, c] {
        ServeRawConnection(c);
        std::lock_guard lock(mu);
        --rawConnections;
        cv.notify_all();
      }).detach();
    }
    // The threads still serving use this object: the destructor may go on only once they are done.
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return rawConnections == 0; });
  }

  void ServeRawConnection(int c) {
    timeval limit{5, 0};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    AnswerRaw(c);
    // The answer ends with the connection; what the client still sends is read off first, so that closing
    // does not turn the end into a reset.
    ::shutdown(c, SHUT_WR);
    timeval brief{0, 200000};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
    char sink[4096];
    while (::recv(c, sink, sizeof sink, 0) > 0) {
    }
    ::close(c);
  }

  void AnswerRaw(int c) {
    std::string buffered;
    std::string line;
    if (!ReadLine(c, buffered, line)) return;
    RecordedRequest rec;
    size_t sp1 = line.find(' ');
    size_t sp2 = line.find(' ', sp1 == std::string::npos ? line.size() : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    rec.method = line.substr(0, sp1);
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t q = target.find('?');
    rec.path = target.substr(0, q);
    if (q != std::string::npos) rec.query = target.substr(q + 1);
    size_t length = 0;
    bool chunked = false;
    for (;;) {
      if (!ReadLine(c, buffered, line)) return;
      if (line.empty()) break;
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      if (EqualFoldASCII(name, "Content-Length")) std::from_chars(value.data(), value.data() + value.size(), length);
      if (EqualFoldASCII(name, "Transfer-Encoding") && EqualFoldASCII(value, "chunked")) chunked = true;
      rec.headers.emplace_back(std::move(name), std::move(value));
    }
    if (chunked) {
      for (;;) {
        if (!ReadLine(c, buffered, line)) return;
        size_t size = 0;
        if (std::from_chars(line.data(), line.data() + line.size(), size, 16).ec != std::errc() || size == 0) break;
        if (!ReadAtLeast(c, buffered, size + 2)) return;
        rec.body.append(buffered, 0, size);
        buffered.erase(0, size + 2);
      }
      while (ReadLine(c, buffered, line) && !line.empty()) {
      }
    } else {
      if (!ReadAtLeast(c, buffered, length)) return;
      rec.body = buffered.substr(0, length);
    }

    std::unique_lock lock(mu);
    uint64_t gen = generation;
    const int index = Take(std::move(rec));
    Answering held{this, gen};
    if (index < 0 || !responses[static_cast<size_t>(index)].raw) {
      lock.unlock();
      SendAll(c, "HTTP/1.1 599 Unexpected\r\nContent-Length: 18\r\nConnection: close\r\n\r\nunexpected request");
      return;
    }
    std::vector<Piece> pieces = responses[static_cast<size_t>(index)].rawPieces;
    lock.unlock();
    for (const Piece& piece : pieces) {
      if (piece.delayMs > 0 && !Sleep(gen, piece.delayMs)) return;
      if (piece.text.empty()) continue;
      // A long repetition goes out in blocks of about 64 KiB, never built whole.
      std::string block;
      const size_t perBlock = std::max<size_t>(1, 65536 / piece.text.size());
      for (size_t left = piece.times; left > 0;) {
        const size_t k = std::min(left, perBlock);
        block.clear();
        for (size_t i = 0; i < k; ++i) block += piece.text;
        if (!SendAll(c, block)) return;
        left -= k;
      }
    }
  }
};

MockGateway::MockGateway() : impl_(std::make_unique<Impl>()) {}

MockGateway::~MockGateway() {
  impl_->NextCase();
  impl_->stopping = true;
  if (impl_->rawThread.joinable()) impl_->rawThread.join();
  if (impl_->rawFd >= 0) ::close(impl_->rawFd);
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

Result<void> MockGateway::Start() {
  httplib::Server& s = impl_->server;
  s.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  httplib::Server::Handler handler = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.body = req.body;
    impl_->Handle(req, res, std::move(rec));
  };
  // Bodies are read here, so that the parts of a multipart body keep their order (the library's own reading
  // files them by name).
  httplib::Server::HandlerWithContentReader reading = [this](const httplib::Request& req, httplib::Response& res,
                                                             const httplib::ContentReader& read) {
    // A body cut short by a client that gave up ends when its connection closes, which may come just after the
    // client's exit: the case's end waits for it (until it is recorded), so that such a request is never missed.
    {
      std::lock_guard lock(impl_->mu);
      ++impl_->reading;
    }
    RecordedRequest rec;
    if (req.is_multipart_form_data()) {
      rec.partsBroken = !read(
          [&](const httplib::MultipartFormData& part) {
            rec.parts.push_back({part.name, part.filename, part.content_type, ""});
            return true;
          },
          [&](const char* data, size_t n) {
            if (!rec.parts.empty()) rec.parts.back().body.append(data, n);
            return true;
          });
    } else {
      read([&](const char* data, size_t n) {
        rec.body.append(data, n);
        return true;
      });
    }
    impl_->Handle(req, res, std::move(rec), true);
  };
  // The library matches the decoded path, which may hold any byte, new lines included.
  const std::string any = "[\\s\\S]*";
  s.Get(any, handler).Post(any, reading).Put(any, reading).Patch(any, reading).Delete(any, reading);
  s.Options(any, handler);
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port < 0) return Fail(NewError("the mock gateway cannot listen on 127.0.0.1"));
  vorn::testing::WidenBacklog(impl_->port);
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // A stop that comes before the server loop runs is lost, and the loop would then never end: wait for it.
  for (int i = 0; i < 5000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return Fail(NewError("the raw listener of the mock gateway cannot listen on 127.0.0.1"));
  }
  impl_->rawFd = fd;
  impl_->rawPort = ntohs(addr.sin_port);
  impl_->rawThread = std::thread([this] { impl_->ServeRaw(); });
  return {};
}

int MockGateway::rawPort() const { return impl_->rawPort; }

int MockGateway::MostAtOnce() const {
  std::lock_guard lock(impl_->mu);
  return impl_->mostAtOnce;
}

size_t MockGateway::RequestCount() const {
  std::lock_guard lock(impl_->mu);
  return impl_->recorded.size();
}

int MockGateway::port() const { return impl_->port; }

std::string MockGateway::baseUrl() const { return fmt::format("http://127.0.0.1:{}", impl_->port); }

void MockGateway::Begin(std::vector<CannedResponse> responses) {
  std::lock_guard lock(impl_->mu);
  ++impl_->generation;
  impl_->cv.notify_all();
  impl_->responses = std::move(responses);
  impl_->used.assign(impl_->responses.size(), false);
  impl_->recorded.clear();
  impl_->answering = 0;
  impl_->mostAtOnce = 0;
}

std::vector<RecordedRequest> MockGateway::End() {
  std::unique_lock lock(impl_->mu);
  impl_->cv.wait_for(lock, std::chrono::seconds(5), [&] { return impl_->reading == 0; });
  ++impl_->generation;
  impl_->cv.notify_all();
  impl_->responses.clear();
  impl_->used.clear();
  std::vector<RecordedRequest> out = std::move(impl_->recorded);
  impl_->recorded.clear();
  return out;
}

}  // namespace vorn::e2e
