// The mock gateway on cpp-httplib: one catch-all handler per method records the request and answers
// with the case's next canned response; delays wait on a condition so that ending a case cuts them short.
#include "runner/mock_gateway.h"

#include <fmt/format.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vorn::e2e {
namespace {

bool IEquals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Entries the server library adds to a request's headers on its own; the client never sent them.
bool IsLibraryHeader(std::string_view name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

}  // namespace

struct MockGateway::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;

  std::mutex mu;
  std::condition_variable cv;
  uint64_t generation = 0;  // one per case; answers of an ended case stop waiting
  std::vector<CannedResponse> responses;
  std::vector<RecordedRequest> recorded;

  // Waits ms unless the case ends first; false when it ended.
  bool Sleep(uint64_t gen, int ms) {
    std::unique_lock lock(mu);
    return !cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return generation != gen; });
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

  void Handle(const httplib::Request& req, httplib::Response& res, RecordedRequest rec) {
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
    size_t index = recorded.size();
    recorded.push_back(std::move(rec));
    if (index >= responses.size()) {
      lock.unlock();
      res.status = 599;
      res.set_content("unexpected request", "text/plain; charset=utf-8");
      return;
    }
    CannedResponse r = responses[index];
    lock.unlock();

    if (r.delayMs > 0 && !Sleep(gen, r.delayMs)) {
      res.status = 599;
      res.set_content("case ended", "text/plain; charset=utf-8");
      return;
    }
    res.status = r.status;
    bool typed = false;
    for (const auto& [name, value] : r.headers) {
      if (IEquals(name, "Content-Type")) {
        typed = true;
      } else {
        res.headers.emplace(name, value);
      }
    }
    if (r.streamed) {
      res.set_chunked_content_provider(r.contentType, [this, gen, peer = req.remote_port, chunks = std::move(r.chunks)](
                                                          size_t, httplib::DataSink& sink) {
        for (const auto& chunk : chunks) {
          if (chunk.delayMs > 0 && !Sleep(gen, chunk.delayMs)) return false;
          // An empty chunk would read as the end of the body; it only stands for its delay.
          if (!chunk.text.empty() && !sink.write(chunk.text.data(), chunk.text.size())) return false;
          // The library closes the connection when the provider gives up.
          if (chunk.end == Chunk::End::kReset) Reset(peer);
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
};

MockGateway::MockGateway() : impl_(std::make_unique<Impl>()) {}

MockGateway::~MockGateway() {
  impl_->NextCase();
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

Result<void> MockGateway::Start() {
  httplib::Server& s = impl_->server;
  httplib::Server::Handler handler = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.body = req.body;
    impl_->Handle(req, res, std::move(rec));
  };
  // Bodies are read here, so that the parts of a multipart body keep their order (the library's own reading
  // files them by name).
  httplib::Server::HandlerWithContentReader reading = [this](const httplib::Request& req, httplib::Response& res,
                                                             const httplib::ContentReader& read) {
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
    impl_->Handle(req, res, std::move(rec));
  };
  // The library matches the decoded path, which may hold any byte, new lines included.
  const std::string any = "[\\s\\S]*";
  s.Get(any, handler).Post(any, reading).Put(any, reading).Patch(any, reading).Delete(any, reading);
  s.Options(any, handler);
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port < 0) return Fail(NewError("the mock gateway cannot listen on 127.0.0.1"));
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  return {};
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
  impl_->recorded.clear();
}

std::vector<RecordedRequest> MockGateway::End() {
  std::lock_guard lock(impl_->mu);
  ++impl_->generation;
  impl_->cv.notify_all();
  impl_->responses.clear();
  std::vector<RecordedRequest> out = std::move(impl_->recorded);
  impl_->recorded.clear();
  return out;
}

}  // namespace vorn::e2e
