// The libcurl transport: every exchange is an easy handle on the multi handle of a connection set (the run's kept
// connections, or the transport's own, whose exchanges each open a connection of their own and close it), driven by
// its socket and timer callbacks alone. Start adds the handle; the set's Poll moves it on until its head is in, and an
// answer read as it is pulled has its body's Read drive the set after that, so that nothing is buffered beyond a small
// window; an answer read whole gathers as it comes until the exchange ended.
#define CURL_DISABLE_TYPECHECK 1
#include "http/transport.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <shared_mutex>
#include <tuple>
#include <vector>

#include "base/gofmt.h"
#include "base/library.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "http/curl_load_order.h"
#include "http/gzip.h"
#include "http/h2_closes.h"
#include "http/tls.h"

namespace vorn::http {

namespace {

using namespace std::chrono_literals;

// ---- Loading libcurl ----------------------------------------------------------------------

struct CurlApi {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_pause)(CURL*, int);
  const char* (*easy_strerror)(CURLcode);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);
  CURLMcode (*multi_socket_action)(CURLM*, curl_socket_t, int, int*);
  CURLMcode (*multi_cleanup)(CURLM*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

struct CurlLoaded {
  CurlApi api{};
  Error err;
};

// The loader binds each library's references in the order its scope lists the objects: the program's own first,
// then those of the library dlopen was given, in the order libcurl names them. Loaded with libcurl, each of its thirty
// libraries finds its own functions (most of its references) only after the program's objects and every library
// before it in that list, each symbol looked for twice: 3 M instructions more than when each is loaded on its own,
// after what it needs, finding itself first of its own libraries. The build lists the libraries large enough for
// that to pay for a load of their own (scripts/write_curl_load_order.cpp); a name that does not load here is loaded
// with libcurl as before. The handles stay open with libcurl.
void LoadCurlLibraries() {
  for (const char* name : kCurlLoadOrder) {
    if (dlopen(name, RTLD_LAZY | RTLD_LOCAL) == nullptr) (void)dlerror();
  }
}

const CurlLoaded& LoadedCurl() {
  static const CurlLoaded loaded = [] {
    CurlLoaded l;
    LoadCurlLibraries();
    void* lib = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = dlerror();
      l.err = NewError(std::string("cannot load libcurl (libcurl.so.4): ") + (why ? why : "not found"));
      return l;
    }
    SymbolBinder bind(lib, "libcurl.so.4", l.err);
    bind(l.api.global_init, "curl_global_init");
    bind(l.api.easy_init, "curl_easy_init");
    bind(l.api.easy_setopt, "curl_easy_setopt");
    bind(l.api.easy_getinfo, "curl_easy_getinfo");
    bind(l.api.easy_cleanup, "curl_easy_cleanup");
    bind(l.api.easy_pause, "curl_easy_pause");
    bind(l.api.easy_strerror, "curl_easy_strerror");
    bind(l.api.multi_init, "curl_multi_init");
    bind(l.api.multi_add_handle, "curl_multi_add_handle");
    bind(l.api.multi_remove_handle, "curl_multi_remove_handle");
    bind(l.api.multi_info_read, "curl_multi_info_read");
    bind(l.api.multi_setopt, "curl_multi_setopt");
    bind(l.api.multi_socket_action, "curl_multi_socket_action");
    bind(l.api.multi_cleanup, "curl_multi_cleanup");
    bind(l.api.slist_append, "curl_slist_append");
    bind(l.api.slist_free_all, "curl_slist_free_all");
    if (!l.err && l.api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.err = NewError("libcurl failed to initialise");
    return l;
  }();
  return loaded;
}

// ---- Progress -----------------------------------------------------------------------------

// libcurl's transfer-info callback: the counts handed to the request's watch. It never stops the transfer.
int TellWatch(void* watch, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  try {
    static_cast<TransferWatch*>(watch)->Moved(TransferCounts{ulnow, ultotal, dlnow, dltotal});
  } catch (...) {
    // What a progress line failed to show is no failure of the exchange.
  }
  return 0;
}

// ---- URLs ---------------------------------------------------------------------------------

struct Target {
  std::string scheme, host;
  int port = 0;
};

std::optional<Target> ParseTarget(std::string_view url) {
  Target t;
  auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  for (char c : url.substr(0, sep)) t.scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::string_view rest = url.substr(sep + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    t.host = std::string(authority.substr(1, close - 1));
    if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
  } else {
    auto colon = authority.rfind(':');
    t.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (t.host.empty()) return std::nullopt;
  if (!portText.empty()) {
    int p = 0;
    for (char c : portText) {
      if (c < '0' || c > '9' || p > 65535) return std::nullopt;
      p = p * 10 + (c - '0');
    }
    t.port = p;
  } else {
    t.port = t.scheme == "https" ? 443 : 80;
  }
  return t;
}

std::string JoinHostPort(const std::string& host, long port) {
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + std::to_string(port);
  return host + ":" + std::to_string(port);
}

// A checked proxy URL as libcurl reads it: the scheme in lower case, and an "@" of the password escaped, since the
// last "@" ends the user information and libcurl would take the first.
std::string CurlProxyURL(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::string(url);
  std::string out = ToLowerASCII(url.substr(0, sep + 3));
  std::string_view rest = url.substr(sep + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return out.append(rest);
  for (char c : authority.substr(0, at)) {
    if (c == '@') {
      out += "%40";
    } else {
      out += c;
    }
  }
  return out.append(rest.substr(at));
}

// Whether a read of fd would return at once: bytes, its end or an error are there.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// The standard reason phrase of a status code, "" for a code without one.
std::string_view StatusText(int code) {
  static constexpr std::pair<int, std::string_view> kTexts[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Requested Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  for (const auto& [c, text] : kTexts) {
    if (c == code) return text;
  }
  return {};
}

}  // namespace

// ---- Connection sets ----------------------------------------------------------------------

// One multi handle that the exchanges of a transport are driven on. Kept, its connection cache keeps what the
// exchanges of a run open; otherwise each exchange opens a connection of its own, which no other exchange uses and
// which is closed once its answer ended, and looks its server's name up anew. A connection outlives the exchange
// that opened it, so what libcurl keeps on it (the close-socket callback and its pointer) points here, never at an
// exchange; the multi is cleaned first, while the book of sockets its connections close into is still whole.
class Connections {
 public:
  explicit Connections(bool keeps = true) : keeps_(keeps) {}
  // A transport's own set may last as long as the process: it cleans its multi with the functions it made it with.
  ~Connections() {
    if (multi_ != nullptr) cleanup_(multi_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
  }
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;

  // The shared multi handle, made on first use; none when libcurl cannot make one. libcurl names the sockets to
  // watch and the time it next needs a turn through its callbacks, and is told what came on each: it looks at no
  // socket of its own, and a turn moves only what the poll saw move.
  CURLM* Multi() {
    if (multi_ != nullptr) return multi_;
    const CurlApi& api = LoadedCurl().api;
    multi_ = api.multi_init();
    cleanup_ = api.multi_cleanup;
    if (wakeFd_ < 0) wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (multi_ != nullptr) {
      api.multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Connections::OnSocket);
      api.multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
      api.multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Connections::OnTimer);
      api.multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }
    return multi_;
  }
  // Held while the multi handle is driven or changed: an exchange may be closed on another thread than the one that
  // reads it.
  std::mutex& Lock() { return mu_; }

  // Whether the connections are kept from one exchange to the next.
  bool Keeps() const { return keeps_; }

  // Ends the drive's wait from any thread: a cancel of a context one of its exchanges runs under.
  void Wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
  }

  // A number for each exchange, which the sockets it opens are booked under.
  uint64_t NewExchange() { return ++exchanges_; }

  // The pipe a paused upload waits on: the drive's wait watches it too, so that the upload goes on once its writer
  // wrote. Forgotten once the upload goes on or its exchange ends.
  void WatchWriter(int fd) { ++writers_[fd]; }
  void ForgetWriter(int fd) {
    auto it = writers_.find(fd);
    if (it != writers_.end() && --it->second == 0) writers_.erase(it);
  }

  // Whether a socket the exchange opened has finished its TCP handshake.
  bool Connected(uint64_t exchange) const {
    for (const auto& [fd, opener] : sockets_) {
      if (opener != exchange) continue;
      sockaddr_storage peer;
      socklen_t len = sizeof peer;
      if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0) return true;
    }
    return false;
  }

  // The answers the run's exchanges have had so far, over any connection: a request refused unprocessed goes again
  // for as long as the gateway answers others between its refusals (Transfer::CountUnprocessed).
  uint64_t Answers() const { return answers_.load(std::memory_order_relaxed); }
  void SawAnswer() { answers_.fetch_add(1, std::memory_order_relaxed); }

  // Whether an answer from origin (scheme://host:port) came over HTTP/2 on these connections.
  bool Multiplexes(const std::string& origin) const { return multiplexing_.count(origin) > 0; }
  void SawMultiplexing(const std::string& origin) { multiplexing_.insert(origin); }
  // Whether origin is known to end its connections after a few streams (Refused): its exchanges then go one at a
  // time on each connection, and one that finds no connection free opens one of its own rather than wait for one
  // being opened, which libcurl would do for any number of them.
  bool EndsEarly(const std::string& origin) const { return endsEarly_.count(origin) > 0; }

  // The streams of one HTTP/2 connection to origin: how many were opened on it, how many were answered, and the
  // place (from 1, in the order they were opened) of the first one refused unprocessed, 0 for none.
  struct Carried {
    std::string origin;
    int placed = 0, answered = 0, firstRefused = 0;
  };
  // A stream put on the HTTP/2 connection to origin from local port `port`, and its place there. The connection's
  // record outlives it while a send that went on it holds it: a refusal may be told after the connection closed.
  std::shared_ptr<Carried> Placed(int port, const std::string& origin, int& place) {
    std::shared_ptr<Carried>& c = carried_[port];
    if (!c) c = std::make_shared<Carried>(Carried{origin});
    place = ++c->placed;
    return c;
  }
  void Answered(Carried& c) {
    ++c.answered;
    Learn(c);
  }
  void Refused(Carried& c, int place) {
    if (c.firstRefused == 0 || place < c.firstRefused) c.firstRefused = place;
    Learn(c);
  }
  // A server that ends each connection after a number of streams refuses the streams put on it beyond them (a
  // GOAWAY above the last it takes, or each one refused as it comes), on every connection alike. libcurl puts every
  // stream that finds no connection free onto the one being opened, and each stream that ends makes room for
  // another on its connection while the server still answers the ones before, so that streams go on connections
  // past their last one in bunches, all refused, and all go again at once onto the next connection, where most are
  // refused again, until a line's sends run out. Such a server is known by a connection that answered a stream and
  // refused one at a later place; a connection that answered nothing shows nothing of the sort, and a server that
  // refuses every stream is no reason to change how streams go on connections.
  void Learn(const Carried& c) {
    if (c.firstRefused <= 1 || c.answered == 0 || !endsEarly_.insert(c.origin).second) return;
    limitChanged_ = true;
  }
  // From then on a connection carries one stream at a time: the server's end of it comes with the answer to its
  // last stream, before another stream is put on it, and every stream has the connection to itself until then.
  // libcurl takes one number for every connection of the multi handle, and refuses to be told from inside its own
  // callbacks, where the refusals are seen: called outside them, before a handle is added or moved on.
  void ApplyStreamLimit() {
    if (!limitChanged_ || multi_ == nullptr) return;
    limitChanged_ = false;
    LoadedCurl().api.multi_setopt(multi_, CURLMOPT_MAX_CONCURRENT_STREAMS, 1L);
  }

  // Waits on the multi's network until something may have moved or until the time, and moves every exchange on it
  // by what came: what ended is kept for its exchange.
  bool Poll(Clock::time_point until, std::span<const int> wakeFds) {
    std::lock_guard<std::mutex> lock(mu_);
    return Drive(until, wakeFds);
  }
  // Poll with the lock held by the caller; the wait also ends when one of wakeFds can be read, and says so, or when a
  // paused upload's writer wrote.
  bool Drive(Clock::time_point until, std::span<const int> wakeFds) {
    if (multi_ == nullptr) return false;
    const CurlApi& api = LoadedCurl().api;
    Clock::time_point wake = timer_ ? std::min(until, *timer_) : until;
    std::vector<pollfd> fds;
    fds.reserve(watched_.size() + writers_.size() + wakeFds.size());
    for (const auto& [sock, what] : watched_) {
      short events = 0;
      if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
      if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
      fds.push_back(pollfd{sock, events, 0});
    }
    const size_t socks = fds.size();
    for (const auto& [fd, count] : writers_) fds.push_back(pollfd{fd, POLLIN, 0});
    if (wakeFd_ >= 0) fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    const size_t writers = fds.size();
    for (int fd : wakeFds) fds.push_back(pollfd{fd, POLLIN, 0});
    const Clock::time_point now = Clock::now();
    const auto left =
        wake <= now ? std::chrono::milliseconds(0) : std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    const int wait = static_cast<int>(std::clamp<int64_t>(left.count(), 0, 24 * 3600 * 1000));
    // A signal ends the wait early (EINTR), which is what a stop wants. With no socket to look at and libcurl's
    // timer due, there is nothing to wait for: the next wait looks at the descriptors.
    const int ready = socks == 0 && wait == 0 ? 0 : ::poll(fds.data(), fds.size(), wait);
    bool woken = false;
    for (size_t i = writers; ready > 0 && i < fds.size(); ++i) woken = woken || fds[i].revents != 0;
    if (ready > 0 && wakeFd_ >= 0 && fds[writers - 1].revents != 0) {
      uint64_t count = 0;
      (void)!::read(wakeFd_, &count, sizeof count);
    }
    // A handshake that refused a certificate ends its exchange in the same turn: the refusal is that exchange's.
    tls::Refusal refusal;
    int running = 0;
    {
      tls::RefusalScope scope(&refusal);
      for (size_t i = 0; ready > 0 && i < socks; ++i) {
        if (fds[i].revents == 0) continue;
        int mask = 0;
        if (fds[i].revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
        if (fds[i].revents & POLLOUT) mask |= CURL_CSELECT_OUT;
        if (fds[i].revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
        api.multi_socket_action(multi_, fds[i].fd, mask, &running);
      }
      if (timer_ && Clock::now() >= *timer_) {
        timer_.reset();
        api.multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
      }
    }
    int queued = 0;
    while (CURLMsg* msg = api.multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      finished_[msg->easy_handle] = msg->data.result;
      const CURLcode code = msg->data.result;
      if (refusal.error != 0 && (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR)) {
        refused_[msg->easy_handle] = refusal.error;
      }
    }
    return woken;
  }
  // The certificate refusal of an exchange that Poll saw end, once; 0 for none.
  long TakeRefusal(CURL* easy) {
    auto it = refused_.find(easy);
    if (it == refused_.end()) return 0;
    const long error = it->second;
    refused_.erase(it);
    return error;
  }

  // An exchange's result, kept for it by the turn of the multi that saw it end.
  std::optional<CURLcode> TakeFinished(CURL* easy) {
    auto it = finished_.find(easy);
    if (it == finished_.end()) return std::nullopt;
    CURLcode code = it->second;
    finished_.erase(it);
    return code;
  }

  // A socket for a connect of the exchange, booked under it. Called from the callback of the exchange's own handle,
  // whichever exchange's pump drives the multi: several exchanges may connect at once on it.
  curl_socket_t OpenSocket(curl_sockaddr* addr, uint64_t exchange) {
    int fd = ::socket(addr->family, addr->socktype | SOCK_CLOEXEC, addr->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    try {
      sockets_[fd] = exchange;
    } catch (const std::bad_alloc&) {
      ::close(fd);
      return CURL_SOCKET_BAD;
    }
    return fd;
  }
  static int OnCloseSocket(void* self, curl_socket_t fd) {
    auto* c = static_cast<Connections*>(self);
    c->sockets_.erase(fd);
    // A later connection may be given the same local port: its streams are counted from the first again.
    sockaddr_storage local;
    socklen_t len = sizeof local;
    if (!c->carried_.empty() && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
      int port = 0;
      if (local.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
      if (local.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
      c->carried_.erase(port);
    }
    return ::close(fd);
  }

 private:
  static int OnSocket(CURL*, curl_socket_t fd, int what, void* self, void*) {
    auto& watched = static_cast<Connections*>(self)->watched_;
    if (what == CURL_POLL_REMOVE) {
      watched.erase(fd);
    } else {
      watched[fd] = what;
    }
    return 0;
  }
  static int OnTimer(CURLM*, long ms, void* self) {
    auto& timer = static_cast<Connections*>(self)->timer_;
    if (ms < 0) {
      timer.reset();
    } else {
      timer = Clock::now() + std::chrono::milliseconds(ms);
    }
    return 0;
  }

  const bool keeps_;
  std::mutex mu_;
  // The sockets libcurl asked to be watched, each for CURL_POLL_IN, _OUT or _INOUT, and when it next wants a turn.
  std::map<int, int> watched_;
  // The pipes paused uploads wait on, each with the exchanges that wait on it.
  std::map<int, int> writers_;
  std::optional<Clock::time_point> timer_;
  std::atomic<uint64_t> exchanges_{0};
  std::map<int, uint64_t> sockets_;
  std::map<CURL*, CURLcode> finished_;
  std::map<CURL*, long> refused_;
  std::set<std::string> multiplexing_;
  // The streams of each open HTTP/2 connection, by its local port; the origins known to end their connections after
  // a few streams, and whether libcurl is yet to be told.
  std::map<int, std::shared_ptr<Carried>> carried_;
  std::set<std::string> endsEarly_;
  std::atomic<uint64_t> answers_{0};
  bool limitChanged_ = false;
  CURLM* multi_ = nullptr;
  CURLMcode (*cleanup_)(CURLM*) = nullptr;
  int wakeFd_ = -1;  // written by Wake, watched by every wait
};

namespace {

// ---- One exchange -------------------------------------------------------------------------

// Data held back from the reader before the transfer is paused: curl hands over at most one
// receive buffer beyond this.
constexpr size_t kWindow = 64 * 1024;

// The most times one request goes out that may have reached the gateway: once, and five times again for a read
// whose kept connection ended with no answer, whoever sends it again, libcurl or the exchange itself. A send the
// server turned away unprocessed was never acted on: it goes again until UnprocessedRow says it is spent.
constexpr int kMaxSends = kMostSends;

class Transfer {
 public:
  Transfer(const CurlApi& api, std::shared_ptr<Request> req, TransportOptions opts, std::shared_ptr<Connections> conns)
      : api_(api), req_(std::move(req)), opts_(opts), conns_(std::move(conns)) {
    errbuf_[0] = '\0';
    exchange_ = conns_->NewExchange();
    most_ = std::clamp(req_->context.SendsLeft().value_or(kMaxSends), 1, kMaxSends);
  }
  ~Transfer() { Cleanup(); }

  // The exchange on the connection set's multi handle, which its Poll drives: Begin sends the request (or ends at
  // once with why it cannot), Advance says once it ended, Answer hands it over. whole: the answer is read whole as it
  // comes, and the exchange ends with its body; otherwise it ends once the head is in, and the body's Read drives
  // the rest. The request goes again, each time the server turned it away unprocessed, while it may.
  void Begin(bool whole);
  bool Advance();
  Result<std::shared_ptr<Response>> Answer() {
    std::unique_lock<std::mutex> lock(mu_);
    return Answer(cut_);
  }
  // The earliest of its own times: its deadline and the limits of the phase it is in.
  std::optional<Clock::time_point> WakeAt() const;
  // The body bytes read whole that came since the last take, handed over before Answer.
  std::optional<BodyArrival> TakeArrived();
  const std::shared_ptr<Request>& request() const { return req_; }
  // Whether the answer's body is gzip that this transfer asked for and the reader gets decoded.
  bool Gzipped() const { return gzipped_; }
  // The length of a gzipped body as it comes, -1 when unknown.
  int64_t CompressedLength() const { return compressedLength_; }
  Result<size_t> Read(char* buf, size_t n);
  void Close();

 private:
  // No exception may cross libcurl's C frames: running out of memory in a callback ends the transfer there, and
  // Advance or Pump throws it on once curl has returned.
  template <typename F>
  static size_t Guarded(void* self, size_t failed, F f) {
    try {
      return f(*static_cast<Transfer*>(self));
    } catch (const std::bad_alloc&) {
      static_cast<Transfer*>(self)->outOfMemory_ = true;
      return failed;
    }
  }
  static size_t OnHeader(char* data, size_t size, size_t n, void* self) {
    return Guarded(self, 0, [&](Transfer& t) { return t.Header(std::string_view(data, size * n)); });
  }
  static size_t OnWrite(char* data, size_t size, size_t n, void* self) {
    return Guarded(self, 0, [&](Transfer& t) { return t.Write(data, size * n); });
  }
  static size_t OnRead(char* data, size_t size, size_t n, void* self) {
    return Guarded(self, CURL_READFUNC_ABORT, [&](Transfer& t) { return t.Upload(data, size * n); });
  }
  static int OnSeek(void* self, curl_off_t offset, int origin) {
    return static_cast<int>(Guarded(self, CURL_SEEKFUNC_FAIL, [&](Transfer& t) { return t.Rewind(offset, origin); }));
  }
  // The sockets are opened here so that the end of the TCP handshake can be seen on them. The socket is the
  // connection set's, which closes it; the exchange only opens it. The open is asked for only while this exchange's
  // handle connects, so the pointer never outlives the exchange.
  static curl_socket_t OnOpenSocket(void* self, curlsocktype, curl_sockaddr* addr) {
    auto* t = static_cast<Transfer*>(self);
    return t->conns_->OpenSocket(addr, t->exchange_);
  }
  static CURLcode OnSslContext(CURL*, void* sslCtx, void* self) {
    tls::PrepareContext(sslCtx, *static_cast<Transfer*>(self)->roots_);
    return CURLE_OK;
  }
  // Called on every send of the request, libcurl's own sends again included, once the connection (new or kept) is
  // ready for it.
  static int OnBeforeSend(void* self, char*, char*, int, int localPort) {
    return static_cast<int>(
        Guarded(self, CURL_PREREQFUNC_ABORT, [&](Transfer& t) -> size_t { return t.BeforeSend(localPort); }));
  }
  int BeforeSend(int localPort);
  // Tells the kept connections that the send that just ended had its stream refused unprocessed, where on its
  // connection that stream was.
  void NoteRefused();
  // Counts the send that just ended as turned away unprocessed, once: in the exchange's refusals in a row (which
  // start again after an answer to any exchange of the run since the last one) and in the context's tally; refused:
  // the server refused it (not a tunnel found gone under it).
  void CountUnprocessed(bool refused);
  // Whether the send that just ended was turned away unprocessed: a GOAWAY below it, a stream closed as refused that
  // libcurl did not send again (a connection that went away, or five sends again spent).
  bool EndedUnprocessed() const;
  // Whether the server turned the request away unprocessed kMaxSends times in a row, with no answer between.
  bool RefusedEverySend() const;
  // Whether the request may go again whatever became of a send before: a read, as the request says (by default as
  // its method says: GET, HEAD).
  bool IsRead() const {
    return req_->mayLeaveTwice.value_or(req_->method.empty() || req_->method == "GET" || req_->method == "HEAD");
  }
  // Whether the connection the request is about to go on agreed on HTTP/2 in its TLS handshake; plain http is
  // HTTP/1.1 here.
  bool AgreedHttp2() const;
  // Whether the send that just ended went on HTTP/2 and had its stream refused, unprocessed: libcurl records no
  // failure of its own for a refused stream, where a connection that failed under it leaves its words ("Recv
  // failure: ..."). On HTTP/1.1 a kept connection that ended with no answer may have ended after the server read the
  // request, and nothing tells the two apart.
  bool RefusedStream() const;
  // Whether libcurl gave up sending the request again by itself, after five sends again.
  bool GaveUpResending() const;
  // The failure of the send that just ended, as libcurl would report it had it not sent the request again: the words
  // it left, else a connection that ended with nothing ("EOF").
  CURLcode SendFailure() const;
  std::string Origin() const { return target_.scheme + "://" + JoinHostPort(target_.host, target_.port); }
  bool SocketConnected() const { return conns_->Connected(exchange_); }

  size_t Header(std::string_view line);
  size_t Write(const char* data, size_t n);
  size_t Upload(char* data, size_t n);
  // Takes the request body back to its start, or says why it cannot go again.
  Error RewindBody();
  size_t Rewind(curl_off_t offset, int origin);
  // Whether the server went away (GOAWAY) with a last stream below this request's, which it has then not processed:
  // the stream is closed as refused, which libcurl reports as a failure of the framing layer with no words of its
  // own, before any answer, and does not send again itself.
  bool WentAwayUnprocessed() const;
  // Whether the stream the send went on closed as refused (RST_STREAM with REFUSED_STREAM, or above a GOAWAY's last
  // stream) before any answer, however libcurl ended the exchange: it sends a refused stream again by itself, except
  // when a GOAWAY (whose last stream may be this one) left nothing else open on the connection, where it ends the
  // exchange with a bare failure that a reset of any code would leave, or as an empty answer. The code alone says
  // the server did not process the request.
  bool ClosedRefused() const;
  // Whether the request met a kept connection through a proxy whose tunnel was gone: libcurl would hand it the same
  // connection again, so it goes again on a fresh one.
  bool TunnelGone() const;
  // Goes on with an upload paused for its writer once the writer wrote; the set's lock is held.
  void ResumeUpload();

  Error Setup();
  // The context's end or Setup's refusal, before anything is sent.
  Error Prepare();
  // Adds the handle to the multi: the request goes out on the next turn of it.
  void Launch();
  // What the drive's last turns brought this exchange: its end, kept for it by the connection set. The set's lock is
  // held.
  void TakeEnd();
  // Whether the send that ended goes again: the server turned it away without processing it, and fewer than
  // kMaxSends in a row were turned away so.
  bool SendsAgain();
  Error ReadyToSendAgain();
  // The answer once the sends ended, or why there is none; cut: why they were cut short.
  Result<std::shared_ptr<Response>> Answer(const Error& cut);
  // Drives the connection set until ready() holds or the transfer ends, mu_ held; the error is why it was cut short.
  template <typename Ready>
  Error Pump(Ready ready);
  // The upload pauses until the pipe it reads can be read, which the drive then watches.
  void WaitForWriter(int fd);
  Error CheckLimits();
  Error Failure(CURLcode code, bool inBody) const;
  // Whether the exchange is still in the TLS handshake with an HTTPS proxy, so that a TLS failure is the proxy's.
  bool InProxyTls() const;
  // A failure on the way to the proxy, labelled as such when there is one.
  Error ViaProxy(Error e) const;
  // libcurl's own text with every URL in it masked.
  std::string MaskDetail(std::string detail) const;
  void Cleanup();
  void CloseRequestBody();

  const CurlApi& api_;
  std::shared_ptr<Request> req_;
  TransportOptions opts_;
  // The connection set whose multi handle this exchange is driven on: the run's kept connections, or the
  // transport's own.
  std::shared_ptr<Connections> conns_;
  // What a cancel of the request's context calls while a send is under way: it ends the set's wait.
  std::shared_ptr<const std::function<void()>> waker_;
  uint64_t exchange_ = 0;
  // The sends so far: one more each time the request is about to go out.
  int sends_ = 0;
  // The most sends that may reach the gateway: kMaxSends, or fewer where the context's counter has fewer left.
  int most_ = kMaxSends;
  // The sends turned away unprocessed, and of them those in a row; the last send's end is counted among them once.
  int unprocessed_ = 0;
  UnprocessedRow row_;
  bool endCounted_ = false;
  // Why the next send is one again, when this exchange sends it again itself.
  std::string resendWhy_;
  // A send again refused because the sends were spent, after the server refused the request unprocessed.
  bool sendsSpent_ = false;
  // A send again refused after a send that failed as endedAs_ says: the exchange ends with that failure.
  std::optional<CURLcode> endedAs_;
  // The last send went on a connection that agreed on HTTP/2.
  bool onHttp2_ = false;
  // The kept HTTP/2 connection the last send went on and the place of its stream there; none once its end is told.
  std::shared_ptr<Connections::Carried> placedOn_;
  int placedAt_ = 0;
  // The connection is ready and the request is going out: a kept connection has no connect of this exchange's.
  bool sending_ = false;
  Target target_;
  std::string proxy_;
  const tls::Roots* roots_ = nullptr;  // the process's
  tls::Refusal refusal_;
  bool askedGzip_ = false;
  bool gzipped_ = false;
  int64_t compressedLength_ = -1;

  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  char errbuf_[CURL_ERROR_SIZE];

  Clock::time_point start_;
  std::optional<Clock::time_point> connectedAt_, writtenAt_;

  // Upload.
  bool hasUpload_ = false;
  bool uploadDone_ = false;
  bool requestBodyClosed_ = false;
  size_t uploadPos_ = 0;
  bool uploadStarted_ = false;  // whether the body has been read from
  Error uploadErr_;
  int uploadWaitFd_ = -1;  // the pipe a paused upload waits on

  // Response.
  std::shared_ptr<Response> resp_ = std::make_shared<Response>();
  bool statusSeen_ = false;
  bool headersDone_ = false;
  // An answer that is no HTTP response we can read, cut off at once: curl would go on taking its bytes as a body
  // that nobody reads, and wait for a reader once the window is full.
  bool malformed_ = false;
  bool outOfMemory_ = false;
  std::string pending_;
  size_t pendingPos_ = 0;
  char* direct_ = nullptr;  // the buffer of a read under way, which Write fills first
  size_t directCap_ = 0;
  size_t directLen_ = 0;
  bool paused_ = false;
  // The answer is read whole as it comes: no window, no pause.
  bool whole_ = false;
  bool ended_ = false;  // the exchange's end (Advance), with cut_ why it was cut short
  Error cut_;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  Error failed_;
  bool closed_ = false;
  std::atomic<bool> closing_{false};
  std::mutex mu_;
};

size_t Transfer::Header(std::string_view line) {
  if (headersDone_ || !resp_) return line.size();  // trailers are not kept
  std::string_view l = line;
  while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
  if (l.substr(0, 5) == "HTTP/") {
    // A new status line: an interim (1xx) answer's fields are dropped.
    statusSeen_ = true;
    resp_->header = http::Header();
    auto sp = l.find(' ');
    resp_->proto = std::string(l.substr(0, sp));
    std::string_view status = sp == std::string_view::npos ? std::string_view() : l.substr(sp + 1);
    while (!status.empty() && status.front() == ' ') status.remove_prefix(1);
    resp_->status = std::string(status);
    int code = 0;
    for (size_t i = 0; i < status.size() && i < 3 && status[i] >= '0' && status[i] <= '9'; ++i) {
      code = code * 10 + (status[i] - '0');
    }
    resp_->statusCode = code;
    // An HTTP/2 answer has no reason phrase: the status reads as the standard one, as for HTTP/1.1.
    if (resp_->proto == "HTTP/2") {
      resp_->proto = "HTTP/2.0";
      resp_->status = std::to_string(code) + " " + std::string(StatusText(code));
    }
    return line.size();
  }
  if (!statusSeen_) {
    // curl takes the protocol name in any letter case; the protocol does not.
    malformed_ = true;
    return 0;
  }
  if (l.empty()) {
    if (resp_->statusCode >= 200 || resp_->statusCode == 101) {
      headersDone_ = true;
      conns_->SawAnswer();
      if (placedOn_) conns_->Answered(*placedOn_);
      placedOn_.reset();
    }
    return line.size();
  }
  if (l.front() == ' ' || l.front() == '\t') return line.size();  // obsolete folding
  auto colon = l.find(':');
  if (colon == std::string_view::npos) return line.size();
  std::string_view value = l.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  resp_->header.Add(l.substr(0, colon), std::string(value));
  return line.size();
}

size_t Transfer::Write(const char* data, size_t n) {
  if (!headersDone_) {
    malformed_ = true;
    return 0;
  }
  if (!whole_ && pending_.size() - pendingPos_ >= kWindow) {
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  const size_t all = n;
  // A read waiting on an empty window takes the bytes straight into its buffer; the rest wait in the window.
  if (direct_ != nullptr) {
    const size_t k = std::min(n, directCap_ - directLen_);
    std::memcpy(direct_ + directLen_, data, k);
    directLen_ += k;
    data += k;
    n -= k;
    if (n == 0) return all;
  }
  if (pendingPos_ > 0) {
    pending_.erase(0, pendingPos_);
    pendingPos_ = 0;
  }
  pending_.append(data, n);
  return all;
}

size_t Transfer::Upload(char* data, size_t n) {
  if (req_->bodyBytes) {
    uploadStarted_ = true;
    const std::string& bytes = *req_->bodyBytes;
    size_t k = std::min(n, bytes.size() - uploadPos_);
    std::memcpy(data, bytes.data() + uploadPos_, k);
    uploadPos_ += k;
    if (k == 0) {
      uploadDone_ = true;
      CloseRequestBody();
    }
    return k;
  }
  // A read that would wait for a silent writer is not made here, where nothing could end it: the upload pauses, and
  // the drive waits for the writer with the time the request has left.
  if (int fd = req_->body->WaitFd(); fd >= 0 && !Readable(fd)) {
    WaitForWriter(fd);
    return CURL_READFUNC_PAUSE;
  }
  uploadStarted_ = true;
  auto got = req_->body->Read(data, n);
  if (!got) {
    uploadErr_ = MakeError<BodyReadError>(got.error());
    return CURL_READFUNC_ABORT;
  }
  if (*got == 0) {
    uploadDone_ = true;
    CloseRequestBody();
  }
  return *got;
}

Error Transfer::RewindBody() {
  if (!uploadStarted_) return Error();
  if (req_->bodyBytes) {
    uploadPos_ = 0;
  } else if (Result<void> back = req_->body->Rewind(); !back) {
    return CannotSendBodyAgain("the stream the server refused unprocessed", back.error().Text());
  }
  uploadDone_ = false;
  writtenAt_.reset();
  return Error();
}

// curl goes back to the body's start to send the request once more on a new connection, when the server refused the
// stream it went on (RST_STREAM with REFUSED_STREAM) without processing it.
size_t Transfer::Rewind(curl_off_t offset, int origin) {
  if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  if (Error e = RewindBody()) {
    uploadErr_ = e;
    return CURL_SEEKFUNC_CANTSEEK;
  }
  return CURL_SEEKFUNC_OK;
}

bool Transfer::TunnelGone() const {
  // A stream given to a connection whose tunnel was already torn down (a server that ended the connection under
  // streams still being set up on it, through a proxy): libcurl had nothing left to write it on, so not a byte of it
  // went out. It says so in these words alone, under a code that says nothing more (a failed initialisation).
  return result_ != CURLE_OK && std::string_view(errbuf_).find("send: no filter connected") != std::string_view::npos;
}

bool Transfer::WentAwayUnprocessed() const {
  if (statusSeen_ || malformed_ || uploadErr_) return false;
  return (result_ == CURLE_HTTP2 && errbuf_[0] == '\0') || TunnelGone();
}

bool Transfer::ClosedRefused() const {
  // A send again that this exchange refused to let go out ended no stream of its own.
  if (statusSeen_ || malformed_ || uploadErr_ || endedAs_ || sendsSpent_ || !onHttp2_) return false;
  return result_ != CURLE_OK && StreamClosedAs(easy_) == kRefusedStream;
}

int Transfer::BeforeSend(int localPort) {
  sending_ = true;
  if (sends_ > 0 && resendWhy_.empty() && RefusedStream()) CountUnprocessed(true);
  if (sends_ > 0) {
    // A send again: this exchange's own (resendWhy_ says why), or libcurl's, which sends a request again by itself
    // after a refused stream and after a kept connection that ended with no answer, and tells neither apart to its
    // caller. Only a request the server did not act on, or a read, goes again.
    const bool unprocessed = !resendWhy_.empty() || RefusedStream();
    if (!unprocessed && !IsRead()) {
      endedAs_ = SendFailure();
      if (req_->transportNote) {
        req_->transportNote(
            "not sent again: the connection ended with no answer after the request was written, and "
            "the server may have acted on it: " +
            Failure(*endedAs_, false).Text());
      }
      return CURL_PREREQFUNC_ABORT;
    }
    if (unprocessed && row_.Spent()) {
      sendsSpent_ = true;
      return CURL_PREREQFUNC_ABORT;
    }
    if (!unprocessed && sends_ - unprocessed_ >= most_) {
      endedAs_ = SendFailure();
      return CURL_PREREQFUNC_ABORT;
    }
    if (req_->transportNote) {
      std::string why = resendWhy_;
      if (why.empty()) {
        why = unprocessed ? "the server refused the request unprocessed"
                          : "the connection ended with no answer: " + Failure(SendFailure(), false).Text();
      }
      req_->transportNote("sent again: " + why);
    }
  }
  ++sends_;
  endCounted_ = false;
  resendWhy_.clear();
  ForgetStreamClose(easy_);
  onHttp2_ = AgreedHttp2();
  placedOn_.reset();
  if (onHttp2_) placedOn_ = conns_->Placed(localPort, Origin(), placedAt_);
  req_->context.CountSend();
  return CURL_PREREQFUNC_OK;
}

void Transfer::NoteRefused() {
  if (placedOn_) conns_->Refused(*placedOn_, placedAt_);
  placedOn_.reset();
}

void Transfer::CountUnprocessed(bool refused) {
  if (endCounted_ || sends_ == 0) return;
  endCounted_ = true;
  ++unprocessed_;
  row_.Add(conns_->Answers());
  req_->context.CountUnprocessed();
  if (refused) NoteRefused();
}

bool Transfer::EndedUnprocessed() const {
  return !headersDone_ && (WentAwayUnprocessed() || ClosedRefused() || (GaveUpResending() && RefusedStream()));
}

bool Transfer::AgreedHttp2() const {
  if (target_.scheme != "https") return false;
  curl_tlssessioninfo* info = nullptr;
  if (api_.easy_getinfo(easy_, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || info == nullptr) return false;
  return info->backend == CURLSSLBACKEND_OPENSSL && tls::AgreedHttp2(info->internals);
}

bool Transfer::RefusedStream() const {
  if (!onHttp2_) return false;
  const std::string_view words(errbuf_);
  return words.empty() || words.starts_with("Connection died");
}

bool Transfer::GaveUpResending() const {
  return (result_ == CURLE_SEND_ERROR || result_ == CURLE_RECV_ERROR) &&
         std::string_view(errbuf_).starts_with("Connection died");
}

CURLcode Transfer::SendFailure() const {
  const std::string_view words(errbuf_);
  if (words.empty() || words.starts_with("Connection died")) return CURLE_GOT_NOTHING;
  return words.starts_with("Send failure") ? CURLE_SEND_ERROR : CURLE_RECV_ERROR;
}

bool Transfer::RefusedEverySend() const {
  if (statusSeen_ || malformed_ || uploadErr_ || endedAs_) return false;
  if (sendsSpent_) return true;
  return row_.Spent() && EndedUnprocessed();
}

void Transfer::WaitForWriter(int fd) {
  if (uploadWaitFd_ == fd) return;
  if (uploadWaitFd_ >= 0) conns_->ForgetWriter(uploadWaitFd_);
  uploadWaitFd_ = fd;
  conns_->WatchWriter(fd);
}

void Transfer::ResumeUpload() {
  if (uploadWaitFd_ < 0 || !Readable(uploadWaitFd_)) return;
  conns_->ForgetWriter(uploadWaitFd_);
  uploadWaitFd_ = -1;
  api_.easy_pause(easy_, paused_ ? CURLPAUSE_RECV : CURLPAUSE_CONT);
}

void Transfer::CloseRequestBody() {
  if (requestBodyClosed_) return;
  requestBodyClosed_ = true;
  if (req_->body) (void)req_->body->Close();
}

Error Transfer::Setup() {
  auto target = ParseTarget(req_->url);
  if (!target) return NewError("unsupported URL " + Quote(MaskURLSecrets(req_->url)));
  if (target->scheme != "http" && target->scheme != "https") {
    return NewError("unsupported protocol scheme " + Quote(target->scheme));
  }
  target_ = *target;
  for (const auto& [name, values] : req_->header.Fields()) {
    if (name.empty() ||
        name.find_first_not_of("!#$%&'*+-.^_`|~0123456789"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos) {
      return NewError("net/http: invalid header field name " + Quote(MaskHeaderName(name)));
    }
    for (const auto& v : values) {
      if (!ValidHeaderValue(v)) return NewError("net/http: invalid header field value for " + Quote(name));
    }
  }
  {
    std::lock_guard<std::mutex> shared(conns_->Lock());
    multi_ = conns_->Multi();
  }
  easy_ = api_.easy_init();
  if (multi_ == nullptr || easy_ == nullptr) return NewError("libcurl: out of memory");
  auto set = api_.easy_setopt;
  set(easy_, CURLOPT_URL, req_->url.c_str());
  set(easy_, CURLOPT_NOSIGNAL, 1L);
  set(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  // HTTP/2 where the server offers it in the TLS handshake, HTTP/1.1 otherwise and for plain http.
  set(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  set(easy_, CURLOPT_PATH_AS_IS, 1L);
  set(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  set(easy_, CURLOPT_ERRORBUFFER, errbuf_);
  set(easy_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  set(easy_, CURLOPT_HEADERDATA, this);
  set(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  set(easy_, CURLOPT_WRITEDATA, this);
  set(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(easy_, CURLOPT_OPENSOCKETFUNCTION, &Transfer::OnOpenSocket);
  set(easy_, CURLOPT_OPENSOCKETDATA, this);
  set(easy_, CURLOPT_CLOSESOCKETFUNCTION, &Connections::OnCloseSocket);
  set(easy_, CURLOPT_CLOSESOCKETDATA, conns_.get());
  if (!conns_->Keeps()) {
    // A connection of its own, closed once the answer ended, to a name looked up for it alone.
    set(easy_, CURLOPT_FRESH_CONNECT, 1L);
    set(easy_, CURLOPT_FORBID_REUSE, 1L);
    set(easy_, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  }
  set(easy_, CURLOPT_PREREQFUNCTION, &Transfer::OnBeforeSend);
  set(easy_, CURLOPT_PREREQDATA, this);
  set(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
  set(easy_, CURLOPT_TCP_KEEPIDLE, 30L);
  set(easy_, CURLOPT_TCP_KEEPINTVL, 30L);
  // A streamed body is cut and printed per read; receiving up to 64 KiB at a time instead of curl's 16 KiB
  // makes a quarter of the reads, each of them a wake-up of the printer.
  set(easy_, CURLOPT_BUFFERSIZE, 64L * 1024);
  // A watched exchange tells how far its bytes went, by libcurl's own counts.
  if (TransferWatch* watch = req_->context.Watch()) {
    set(easy_, CURLOPT_XFERINFOFUNCTION, &TellWatch);
    set(easy_, CURLOPT_XFERINFODATA, static_cast<void*>(watch));
    set(easy_, CURLOPT_NOPROGRESS, 0L);
  }

  // Proxies are chosen here from the process's settings, and curl's options say so whatever the choice (no proxy is
  // an empty proxy and "*" not proxied), so curl reads none of the environment itself. A value curl would read some
  // other way, or refuse with a message quoting it whole, is refused first.
  const VariableLookup env = opts_.network.Lookup();
  ProxyChoice proxy = ChooseProxy(target_.scheme, target_.host, target_.port, env);
  if (Error e = CheckProxy(proxy)) return e;
  proxy_ = CurlProxyURL(proxy.url);
  set(easy_, CURLOPT_PROXY, proxy_.c_str());
  set(easy_, CURLOPT_NOPROXY, proxy_.empty() ? "*" : "");

  // TLS: peers are always verified, an HTTPS proxy as well as the gateway, both against one set of roots: the
  // certificates the environment names, and the system store unless it names both its parts. Each libssl context
  // gets those certificates and a callback that tells a refused certificate from any other failed handshake.
  set(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  set(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  set(easy_, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  set(easy_, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  if (target_.scheme == "https" || proxy_.rfind("https://", 0) == 0) {
    if (auto loaded = tls::Load(); !loaded) return loaded.error();
    const std::string certFile = env("SSL_CERT_FILE").value_or(""), certDirs = env("SSL_CERT_DIR").value_or("");
    roots_ = &tls::SharedRoots(certFile, certDirs);
    // The system's hashed folder stands for the system store, since it loads only the certificates needed; the
    // roots look it up with the rest. Without the system store libcurl's own locations are cleared.
    if (!roots_->system || roots_->systemDir) {
      set(easy_, CURLOPT_CAINFO, nullptr);
      set(easy_, CURLOPT_PROXY_CAINFO, nullptr);
      set(easy_, CURLOPT_CAPATH, nullptr);
      set(easy_, CURLOPT_PROXY_CAPATH, nullptr);
    }
    set(easy_, CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
    set(easy_, CURLOPT_SSL_CTX_DATA, this);
  }
  // Method and body.
  const std::string& method = req_->method.empty() ? std::string("GET") : req_->method;
  hasUpload_ = req_->bodyBytes.has_value() || req_->body != nullptr;
  bool setsContentType = false;
  if (hasUpload_) {
    curl_off_t size = -1;
    if (req_->bodyBytes) {
      size = static_cast<curl_off_t>(req_->bodyBytes->size());
    } else if (req_->contentLength >= 0) {
      size = req_->contentLength;
    }
    set(easy_, CURLOPT_POST, 1L);
    set(easy_, CURLOPT_POSTFIELDSIZE_LARGE, size);
    set(easy_, CURLOPT_READFUNCTION, &Transfer::OnRead);
    set(easy_, CURLOPT_READDATA, this);
    set(easy_, CURLOPT_SEEKFUNCTION, &Transfer::OnSeek);
    set(easy_, CURLOPT_SEEKDATA, this);
    if (method != "POST") set(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
    setsContentType = true;
  } else if (method == "GET") {
    set(easy_, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    set(easy_, CURLOPT_NOBODY, 1L);
  } else if (method == "POST" || method == "PUT" || method == "PATCH") {
    // These send "Content-Length: 0" for an empty body.
    set(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    set(easy_, CURLOPT_POSTFIELDS, "");
    if (method != "POST") set(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
    setsContentType = true;
  } else {
    set(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // Headers go out as given; curl's own defaults are removed unless the caller set them.
  for (const auto& [name, values] : req_->header.Fields()) {
    for (const auto& v : values) {
      std::string line = v.empty() ? name + ";" : name + ": " + v;
      headers_ = api_.slist_append(headers_, line.c_str());
    }
  }
  if (!req_->header.Has("Accept")) headers_ = api_.slist_append(headers_, "Accept:");
  // An answer is asked for compressed unless the caller chose its encoding or a part of it (a range of the
  // compressed bytes would not decode); the caller never sees the field, nor a compressed body.
  askedGzip_ = method != "HEAD" && req_->header.Get("Accept-Encoding").empty() && req_->header.Get("Range").empty();
  if (askedGzip_) headers_ = api_.slist_append(headers_, "Accept-Encoding: gzip");
  if (setsContentType && !req_->header.Has("Content-Type")) headers_ = api_.slist_append(headers_, "Content-Type:");
  headers_ = api_.slist_append(headers_, "Expect:");
  set(easy_, CURLOPT_HTTPHEADER, headers_);
  return Error();
}

Error Transfer::CheckLimits() {
  if (closing_) return NewError("http: read on closed response body");
  if (Error e = req_->context.Err()) return e;
  auto now = Clock::now();
  if (!connectedAt_) {
    curl_off_t t = 0;
    api_.easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &t);
    if (t > 0) {
      connectedAt_ = start_ + std::chrono::microseconds(t);
    } else if (sending_ || SocketConnected()) {
      connectedAt_ = now;
    }
  }
  if (!connectedAt_) {
    if (opts_.dialTimeout > 0ns && now - start_ >= opts_.dialTimeout) {
      std::string host = target_.host;
      long port = target_.port;
      if (auto p = ParseTarget(proxy_)) {
        host = p->host;
        port = p->port;
      }
      return ViaProxy(NewNetworkError("dial tcp " + JoinHostPort(host, port) + ": i/o timeout"));
    }
    return Error();
  }
  if (headersDone_) return Error();
  bool tls = target_.scheme == "https" || proxy_.rfind("https://", 0) == 0;
  if (tls) {
    // The handshake with an HTTPS proxy in front of an http gateway is not timed as an application connect; the
    // request about to go out tells that it is done too.
    curl_off_t t = 0, pre = 0;
    api_.easy_getinfo(easy_, CURLINFO_APPCONNECT_TIME_T, &t);
    api_.easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pre);
    if (t == 0 && pre == 0 && !sending_) {
      if (opts_.tlsHandshakeTimeout > 0ns && now - *connectedAt_ >= opts_.tlsHandshakeTimeout) {
        Error e = NewError("net/http: TLS handshake timeout");
        return InProxyTls() ? ViaProxy(e) : e;
      }
      return Error();
    }
  }
  if (!writtenAt_) {
    curl_off_t t = 0;
    api_.easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &t);
    if ((t > 0 || sending_) && (!hasUpload_ || uploadDone_)) writtenAt_ = now;
  }
  if (writtenAt_ && opts_.responseHeaderTimeout > 0ns && now - *writtenAt_ >= opts_.responseHeaderTimeout) {
    return NewError("net/http: timeout awaiting response headers");
  }
  return Error();
}

template <typename Ready>
Error Transfer::Pump(Ready ready) {
  std::lock_guard<std::mutex> shared(conns_->Lock());
  // Another exchange's turn may have read this one's end off the shared multi.
  TakeEnd();
  bool first = true;
  for (;;) {
    if (ready() || done_) return Error();
    if (Error e = CheckLimits()) return e;
    // The connection set's multi handle is driven by what its poll saw: this exchange's turn is one of it, which
    // waits until the first of this exchange's own times (its deadline, its phase limits) or what the network or
    // the request's writer brings. The first turn looks without waiting, for what the handle was just given.
    const Clock::time_point now = Clock::now();
    Clock::time_point until = Clock::time_point::max();
    if (auto due = WakeAt()) until = std::max(*due, now);
    conns_->Drive(first ? now : until, {});
    first = false;
    if (outOfMemory_) throw std::bad_alloc();
    TakeEnd();
    ResumeUpload();
  }
}

void Transfer::TakeEnd() {
  if (auto code = conns_->TakeFinished(easy_)) {
    done_ = true;
    waker_.reset();
    result_ = *code;
    if (const long refused = conns_->TakeRefusal(easy_); refused != 0 && refusal_.error == 0) refusal_.error = refused;
  }
}

bool Transfer::InProxyTls() const {
  if (proxy_.rfind("https://", 0) != 0) return false;
  if (target_.scheme != "https") return true;
  // The tunnel to an https target is asked for once the proxy's handshake is done.
  long connectCode = 0;
  api_.easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  return connectCode == 0;
}

Error Transfer::ViaProxy(Error e) const {
  if (proxy_.empty()) return e;
  if (FindAs<NetworkError>(e) != nullptr) return NewNetworkError("proxyconnect tcp: " + e.Text());
  return NewError("proxyconnect tcp: " + e.Text());
}

std::string Transfer::MaskDetail(std::string detail) const {
  // The proxy as given is replaced whole first, since a password may hold what ends a URL in running text.
  for (const std::string& url : {proxy_, req_->url}) {
    if (url.empty()) continue;
    const std::string masked = MaskURLSecrets(url);
    for (size_t at = detail.find(url); at != std::string::npos; at = detail.find(url, at + masked.size())) {
      detail.replace(at, url.size(), masked);
    }
  }
  return MaskURLsInText(detail);
}

Error Transfer::Failure(CURLcode code, bool inBody) const {
  if (uploadErr_) return uploadErr_;
  std::string detail = errbuf_[0] != '\0' ? std::string(errbuf_) : std::string(api_.easy_strerror(code));
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  detail = MaskDetail(std::move(detail));
  long osErrno = 0;
  api_.easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osErrno);
  std::string sysText = osErrno != 0 ? SystemReason(static_cast<int>(osErrno)) : std::string();
  std::string host = target_.host;
  long port = target_.port;
  if (auto p = ParseTarget(proxy_)) {
    host = p->host;
    port = p->port;
  }
  const char* ip = nullptr;
  if (api_.easy_getinfo(easy_, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && *ip != '\0') host = ip;
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return ViaProxy(NewNetworkError("dial tcp " + JoinHostPort(host, port) +
                                      ": connect: " + (sysText.empty() ? detail : sysText)));
    case CURLE_COULDNT_RESOLVE_HOST:
      return NewNetworkError("dial tcp: lookup " + target_.host + ": no such host");
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NewNetworkError("proxyconnect tcp: dial tcp: lookup " + host + ": no such host");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: {
      const bool proxyTls = InProxyTls();
      // A certificate was checked and refused when libssl's verification said so (inside a proxy's TLS, libcurl
      // reports that as a failed connect and loses the reason) or libcurl refused it itself (a host name it does
      // not match); any other failed handshake refused no certificate.
      Error e;
      if (refusal_.error != 0) {
        e = MakeError<CertificateRefusedError>("tls: failed to verify certificate: SSL certificate problem: " +
                                               tls::VerifyErrorText(refusal_.error));
      } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
        e = MakeError<CertificateRefusedError>("tls: failed to verify certificate: " + detail);
      } else {
        e = NewError("tls: " + detail);
      }
      return proxyTls ? ViaProxy(e) : e;
    }
    case CURLE_GOT_NOTHING:
      return NewError("EOF");
    case CURLE_PARTIAL_FILE:
      return NewError("unexpected EOF");
    case CURLE_RECV_ERROR:
      if (!sysText.empty()) return NewNetworkError("read tcp " + JoinHostPort(host, port) + ": read: " + sysText);
      return NewError(inBody ? "unexpected EOF" : detail);
    case CURLE_SEND_ERROR:
      if (!sysText.empty()) return NewNetworkError("write tcp " + JoinHostPort(host, port) + ": write: " + sysText);
      return NewError(detail);
    default:
      return NewError(detail);
  }
}

void Transfer::Cleanup() {
  {
    // A kept connection goes back to the run's cache, or is closed there when it cannot carry another exchange; a
    // connection of the exchange's own is closed.
    std::lock_guard<std::mutex> shared(conns_->Lock());
    if (easy_ != nullptr) {
      if (multi_ != nullptr) api_.multi_remove_handle(multi_, easy_);
      (void)conns_->TakeFinished(easy_);
      (void)conns_->TakeRefusal(easy_);
      ForgetStreamClose(easy_);
      api_.easy_cleanup(easy_);
      easy_ = nullptr;
    }
    multi_ = nullptr;
    if (uploadWaitFd_ >= 0) conns_->ForgetWriter(uploadWaitFd_);
    uploadWaitFd_ = -1;
  }
  waker_.reset();
  if (headers_ != nullptr) {
    api_.slist_free_all(headers_);
    headers_ = nullptr;
  }
  CloseRequestBody();
}

Error Transfer::Prepare() {
  if (Error e = req_->context.Err()) return e;
  return Setup();
}

void Transfer::Launch() {
  start_ = Clock::now();
  if (waker_ == nullptr) {
    waker_ = std::make_shared<const std::function<void()>>([weak = std::weak_ptr<Connections>(conns_)] {
      if (auto conns = weak.lock()) conns->Wake();
    });
    req_->context.WakeOnCancel(waker_);
  }
  std::lock_guard<std::mutex> shared(conns_->Lock());
  conns_->ApplyStreamLimit();
  // Exchanges read whole under way at once on the kept connections to a server known to answer over HTTP/2 share
  // one connection: one that comes while another's connect is under way waits for it instead of opening one of its
  // own. Not before the server is known: libcurl then waits alike for a connection that turns out to be HTTP/1.1,
  // and runs the exchanges one after another on it. Nor once the server is known to end its connections after a
  // few streams: each connection then carries one stream at a time.
  if (whole_) {
    const bool wait = conns_->Multiplexes(Origin()) && !conns_->EndsEarly(Origin());
    api_.easy_setopt(easy_, CURLOPT_PIPEWAIT, wait ? 1L : 0L);
  }
  api_.multi_add_handle(multi_, easy_);
}

bool Transfer::SendsAgain() {
  // libcurl sends a refused stream again by itself five times, then gives up on it: past that the exchange sends it
  // again as it does after a GOAWAY.
  if (!EndedUnprocessed()) return false;
  {
    std::lock_guard<std::mutex> shared(conns_->Lock());
    CountUnprocessed(!TunnelGone());
  }
  return !row_.Spent();
}

Error Transfer::ReadyToSendAgain() {
  // The same handle added again sends the request again as it was set up, on a new connection: the one that went
  // away takes no more requests.
  {
    std::lock_guard<std::mutex> shared(conns_->Lock());
    api_.multi_remove_handle(multi_, easy_);
    (void)conns_->TakeFinished(easy_);
  }
  const bool wentAway = WentAwayUnprocessed();
  if (Error e = RewindBody()) return e;
  // A stream refused goes on a fresh connection, as libcurl sends one again itself.
  if (!wentAway || TunnelGone()) api_.easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
  done_ = false;
  result_ = CURLE_OK;
  errbuf_[0] = '\0';
  connectedAt_.reset();
  sending_ = false;
  resendWhy_ = wentAway ? "the server went away without processing the request"
                       : "the server refused the request unprocessed";
  return Error();
}

Result<std::shared_ptr<Response>> Transfer::Answer(const Error& cut) {
  if (cut && !headersDone_) {
    Cleanup();
    return Fail(URLError(req_->method, req_->url, cut));
  }
  if (cut) {
    // Cut in the body: what came is read, then the cut, as a read the cut came in.
    failed_ = cut;
    Cleanup();
    done_ = true;
  }
  if (!headersDone_) {
    Error e;
    if (RefusedEverySend()) {
      e = MakeError<UnprocessedError>(row_.InRow());
    } else if (endedAs_) {
      e = Failure(*endedAs_, false);
    } else if (GaveUpResending()) {
      e = Failure(SendFailure(), false);
    } else {
      e = result_ != CURLE_OK && !malformed_ ? Failure(result_, false) : NewError("malformed HTTP response");
    }
    Cleanup();
    return Fail(URLError(req_->method, req_->url, e));
  }
  if (whole_ && resp_->proto == "HTTP/2.0") {
    std::lock_guard<std::mutex> shared(conns_->Lock());
    conns_->SawMultiplexing(Origin());
  }
  resp_->contentLength = -1;
  std::string te = resp_->header.Get("Transfer-Encoding");
  if (!te.empty()) {
    resp_->header.Del("Transfer-Encoding");
  } else if (std::string cl = resp_->header.Get("Content-Length"); !cl.empty()) {
    if (auto v = ParseIntBase0(cl); v && *v >= 0 && cl.find_first_not_of("0123456789") == std::string::npos) {
      resp_->contentLength = *v;
    }
  }
  // A body that comes compressed because this transfer asked for it is decoded for the reader, and the fields that
  // described the compressed bytes go. An answer without a body (to a HEAD, 1xx, 204, 304, an empty one) keeps
  // its fields as they came.
  const int status = resp_->statusCode;
  const bool bodyless = (status >= 100 && status < 200) || status == 204 || status == 304 || resp_->contentLength == 0;
  if (askedGzip_ && !bodyless && EqualFoldASCII(resp_->header.Get("Content-Encoding"), "gzip")) {
    gzipped_ = true;
    compressedLength_ = resp_->contentLength;
    resp_->header.Del("Content-Encoding");
    resp_->header.Del("Content-Length");
    resp_->contentLength = -1;
  }
  // The response owns the body, which owns this transfer: the transfer lets go of the response.
  return std::move(resp_);
}

void Transfer::Begin(bool whole) {
  std::lock_guard<std::mutex> lock(mu_);
  whole_ = whole;
  if (Error e = Prepare()) {
    // Nothing went out: the exchange has ended with the refusal.
    cut_ = e;
    ended_ = true;
    return;
  }
  Launch();
}

bool Transfer::Advance() {
  std::lock_guard<std::mutex> lock(mu_);
  if (ended_) return true;
  {
    std::lock_guard<std::mutex> shared(conns_->Lock());
    // What the sends of the last turn taught of the server's connections goes to libcurl before its next turn.
    conns_->ApplyStreamLimit();
    TakeEnd();
    if (outOfMemory_) throw std::bad_alloc();
    // Read as it is pulled, the answer is handed over with its head: its body's reads drive the rest.
    if (!whole_ && headersDone_) {
      ended_ = true;
      return true;
    }
    if (!done_) {
      ResumeUpload();
      cut_ = CheckLimits();
      ended_ = static_cast<bool>(cut_);
      return ended_;
    }
  }
  if (SendsAgain()) {
    if (Error e = ReadyToSendAgain()) {
      cut_ = e;
      ended_ = true;
      return true;
    }
    Launch();
    return false;
  }
  ended_ = true;
  return true;
}

std::optional<Clock::time_point> Transfer::WakeAt() const {
  std::optional<Clock::time_point> at;
  auto sooner = [&at](Clock::time_point t) { at = at ? std::min(*at, t) : t; };
  // A limit too long to add (the longest --timeout) is no time of its own.
  auto after = [&sooner](Clock::time_point from, std::chrono::nanoseconds limit) {
    if (limit < Clock::time_point::max() - from) sooner(from + std::chrono::duration_cast<Clock::duration>(limit));
  };
  if (auto deadline = req_->context.Deadline()) {
    const Clock::time_point then = req_->context.Now();
    if (*deadline <= then) {
      sooner(Clock::now());
    } else {
      after(Clock::now(), *deadline - then);
    }
  }
  if (!connectedAt_) {
    if (opts_.dialTimeout > 0ns) after(start_, opts_.dialTimeout);
  } else if (!headersDone_) {
    if (opts_.tlsHandshakeTimeout > 0ns && !writtenAt_) after(*connectedAt_, opts_.tlsHandshakeTimeout);
    if (opts_.responseHeaderTimeout > 0ns && writtenAt_) after(*writtenAt_, opts_.responseHeaderTimeout);
  }
  return at;
}

std::optional<BodyArrival> Transfer::TakeArrived() {
  std::lock_guard<std::mutex> lock(mu_);
  // Read whole, the body's bytes gather as they come until they are taken or Answer hands them over. A gzip answer
  // this transfer asked for is decoded only as it is read.
  if (!whole_ || !headersDone_ || resp_ == nullptr || pendingPos_ != 0 || pending_.empty()) return std::nullopt;
  if (askedGzip_ && EqualFoldASCII(resp_->header.Get("Content-Encoding"), "gzip")) return std::nullopt;
  BodyArrival taken{resp_->statusCode, resp_->header.Get("Content-Type"), std::move(pending_)};
  pending_.clear();
  return taken;
}

Result<size_t> Transfer::Read(char* buf, size_t n) {
  std::unique_lock<std::mutex> lock(mu_);
  if (closed_ || closing_) return Fail(NewError("http: read on closed response body"));
  if (n == 0) return size_t{0};
  auto take = [&]() -> size_t {
    size_t k = std::min(n, pending_.size() - pendingPos_);
    std::memcpy(buf, pending_.data() + pendingPos_, k);
    pendingPos_ += k;
    if (pendingPos_ == pending_.size()) {
      pending_.clear();
      pendingPos_ = 0;
    }
    return k;
  };
  if (pendingPos_ < pending_.size()) return take();
  if (failed_) return Fail(failed_);
  if (!done_) {
    if (paused_) {
      paused_ = false;
      api_.easy_pause(easy_, uploadWaitFd_ >= 0 ? CURLPAUSE_SEND : CURLPAUSE_CONT);
    }
    // The window is empty here, so what arrives first goes straight into buf.
    direct_ = buf;
    directCap_ = n;
    directLen_ = 0;
    Error cut = Pump([this] { return directLen_ > 0 || pendingPos_ < pending_.size(); });
    direct_ = nullptr;
    // Pump returns as soon as bytes arrived, before it checks the limits, so a cut comes with no bytes in buf.
    if (directLen_ > 0) return directLen_;
    if (cut) {
      failed_ = cut;
      Cleanup();
      done_ = true;
      return Fail(cut);
    }
    if (pendingPos_ < pending_.size()) return take();
  }
  if (result_ == CURLE_OK) return size_t{0};
  if (!failed_) failed_ = easy_ != nullptr ? Failure(result_, true) : NewError("unexpected EOF");
  return Fail(failed_);
}

void Transfer::Close() {
  closing_ = true;
  std::lock_guard<std::mutex> lock(mu_);
  if (closed_) return;
  closed_ = true;
  Cleanup();
}

class ResponseBody : public Body {
 public:
  explicit ResponseBody(std::shared_ptr<Transfer> t) : t_(std::move(t)) {}
  ~ResponseBody() override { t_->Close(); }
  Result<size_t> Read(char* buf, size_t n) override { return t_->Read(buf, n); }
  Result<void> Close() override {
    t_->Close();
    return {};
  }

 private:
  std::shared_ptr<Transfer> t_;
};

// An exchange on a transfer of its own.
class TransferExchange final : public Exchange {
 public:
  explicit TransferExchange(std::shared_ptr<Transfer> t) : t_(std::move(t)) {}
  bool Advance() override { return t_->Advance(); }
  Result<std::shared_ptr<Response>> Finish() override {
    auto resp = t_->Answer();
    if (!resp) return resp;
    (*resp)->request = t_->request();
    std::shared_ptr<Body> body = std::make_shared<ResponseBody>(t_);
    (*resp)->body = t_->Gzipped() ? GunzipBody(std::move(body), t_->CompressedLength()) : std::move(body);
    return resp;
  }
  std::optional<Clock::time_point> WakeAt() const override { return t_->WakeAt(); }
  std::optional<BodyArrival> TakeArrived() override { return t_->TakeArrived(); }

 private:
  std::shared_ptr<Transfer> t_;
};

}  // namespace

// ---- Public surface -----------------------------------------------------------------------

TransportOptions DefaultTransportOptions(NetworkSettings network) {
  return TransportOptions{30s, 10s, 0ns, std::move(network)};
}

TransportOptions PhaseBoundedOptions(std::chrono::nanoseconds d, NetworkSettings network) {
  TransportOptions o = DefaultTransportOptions(std::move(network));
  if (d <= 0ns) return o;
  if (d < 30s) o.dialTimeout = d;
  if (d < o.tlsHandshakeTimeout) o.tlsHandshakeTimeout = d;
  o.responseHeaderTimeout = d;
  return o;
}

CurlTransport::CurlTransport(TransportOptions options, std::shared_ptr<Connections> connections)
    : options_(options),
      connections_(connections != nullptr ? std::move(connections) : std::make_shared<Connections>(false)) {}

std::shared_ptr<Connections> NewConnections() { return std::make_shared<Connections>(); }

std::unique_ptr<Exchange> CurlTransport::Start(std::shared_ptr<Request> req, bool whole) {
  if (!req) return Answered(Fail(NewError("net/http: nil Request")));
  const CurlLoaded& l = LoadedCurl();
  if (l.err) {
    if (req->body) (void)req->body->Close();
    return Answered(Fail(URLError(req->method, req->url, l.err)));
  }
  auto transfer = std::make_shared<Transfer>(l.api, std::move(req), options_, connections_);
  transfer->Begin(whole);
  return std::make_unique<TransferExchange>(std::move(transfer));
}

bool CurlTransport::Poll(Clock::time_point until, std::span<const int> wakeFds) {
  return connections_->Poll(until, wakeFds);
}

std::shared_ptr<Client> TransportFor(const TransportOptions& options) {
  // A run asks for one or two sets of options; a list is enough.
  static std::shared_mutex mu;
  static std::vector<std::pair<TransportOptions, std::shared_ptr<Client>>> cache;
  {
    std::shared_lock<std::shared_mutex> lock(mu);
    for (const auto& [kept, client] : cache) {
      if (kept == options) return client;
    }
  }
  auto made = std::make_shared<CurlTransport>(options);
  std::unique_lock<std::shared_mutex> lock(mu);
  for (const auto& [kept, client] : cache) {
    if (kept == options) return client;
  }
  cache.emplace_back(options, made);
  return made;
}

std::shared_ptr<Client> DefaultTransport(const NetworkSettings& network) {
  return TransportFor(DefaultTransportOptions(network));
}

}  // namespace vorn::http
