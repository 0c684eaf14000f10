// The HTTP transport on the library's external epoll mode. A request waiting for its answer is suspended, which takes
// its connection out of the library's own wait; the library then no longer sees its client go away, so the
// transport's descriptor is an epoll set of its own holding the library's descriptor and each suspended connection's
// socket, watched for the peer's hang-up alone.
#include "mcp/http_transport.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/gofmt.h"
#include "base/library.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {

namespace {

// The HTTP library (and the TLS library below it) is loaded on first use: a run of the command line, which serves
// nothing, does not pay for loading them.
struct MhdApi {
  decltype(&::MHD_start_daemon) start_daemon;
  decltype(&::MHD_stop_daemon) stop_daemon;
  decltype(&::MHD_run) run;
  decltype(&::MHD_quiesce_daemon) quiesce_daemon;
  decltype(&::MHD_get_timeout) get_timeout;
  decltype(&::MHD_get_daemon_info) get_daemon_info;
  decltype(&::MHD_get_connection_info) get_connection_info;
  decltype(&::MHD_get_connection_values_n) get_connection_values_n;
  decltype(&::MHD_suspend_connection) suspend_connection;
  decltype(&::MHD_resume_connection) resume_connection;
  decltype(&::MHD_create_response_from_buffer) create_response_from_buffer;
  decltype(&::MHD_create_response_from_callback) create_response_from_callback;
  decltype(&::MHD_add_response_header) add_response_header;
  decltype(&::MHD_queue_response) queue_response;
  decltype(&::MHD_destroy_response) destroy_response;
};

const LoadedFunctions<MhdApi>& LoadedMhd() {
  static const LoadedFunctions<MhdApi> loaded = LoadFunctions<MhdApi>(
      "libmicrohttpd.so.12", RTLD_LAZY | RTLD_LOCAL, "libmicrohttpd.so.12",
      [](const std::string& why) {
        return NewError("cannot load the HTTP server library (libmicrohttpd.so.12): " + why);
      },
      [](SymbolBinder& bind, MhdApi& api) {
        bind(api.start_daemon, "MHD_start_daemon");
        bind(api.stop_daemon, "MHD_stop_daemon");
        bind(api.run, "MHD_run");
        bind(api.quiesce_daemon, "MHD_quiesce_daemon");
        bind(api.get_timeout, "MHD_get_timeout");
        bind(api.get_daemon_info, "MHD_get_daemon_info");
        bind(api.get_connection_info, "MHD_get_connection_info");
        bind(api.get_connection_values_n, "MHD_get_connection_values_n");
        bind(api.suspend_connection, "MHD_suspend_connection");
        bind(api.resume_connection, "MHD_resume_connection");
        bind(api.create_response_from_buffer, "MHD_create_response_from_buffer");
        bind(api.create_response_from_callback, "MHD_create_response_from_callback");
        bind(api.add_response_header, "MHD_add_response_header");
        bind(api.queue_response, "MHD_queue_response");
        bind(api.destroy_response, "MHD_destroy_response");
      });
  return loaded;
}

// Only once Listen has loaded the library: no transport is made before.
const MhdApi& Mhd() { return LoadedMhd().api; }

// The marks of the entries of the transport's epoll set: the library's own descriptor, a suspended exchange (its
// number), and a request whose body is coming (its address, this bit set: no address of user space has it).
constexpr uint64_t kLibraryMark = 0;
constexpr uint64_t kBodyMark = uint64_t{1} << 63;
constexpr std::chrono::milliseconds kCheckEvery{100};
// The headers the audit line takes as sent: the trace the request belongs to, and the method it names.
constexpr std::string_view kAuditTraceHeader = "traceparent";
constexpr std::string_view kAuditMethodHeader = "Mcp-Method";
constexpr size_t kStreamBlock = 32 * 1024;

Result<std::string> ReadWhole(const std::string& path, std::string_view what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(Errorf("%s %s cannot be read: %s", what, path, std::strerror(errno)));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The descriptors the process may hold raised to what it is allowed: each connection costs one.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

std::string PeerOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = Mhd().get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* addr = info->client_addr;
  if (addr->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  } else if (addr->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  }
  return text;
}

MHD_Result AddHeader(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value, size_t valueSize) {
  static_cast<HttpHead*>(cls)->headers.emplace_back(std::string(key, keySize),
                                                    value ? std::string(value, valueSize) : std::string());
  return MHD_YES;
}

HttpAnswer AnswerOf(int status, std::string body = {}) {
  HttpAnswer a;
  a.status = status;
  if (!body.empty()) a.contentType = "application/json";
  a.body = std::move(body);
  return a;
}

bool IsEndpointMethod(std::string_view method) { return method == MHD_HTTP_METHOD_POST; }

// An event: its data one line a line of the message (the messages written are compact, so one).
void AppendEvent(std::string& out, std::string_view message) {
  out += "event: message\n";
  size_t at = 0;
  while (true) {
    const size_t end = message.find('\n', at);
    out += "data: ";
    out += message.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    out += '\n';
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  out += '\n';
}

Result<std::pair<std::vector<char>, int>> SocketAddress(const std::string& host, uint16_t port) {
  std::string name = host == "localhost" ? "127.0.0.1" : host;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(port);
  if (name.empty() || inet_pton(AF_INET, name.c_str(), &v4.sin_addr) == 1) {
    if (name.empty()) v4.sin_addr.s_addr = htonl(INADDR_ANY);
    const char* p = reinterpret_cast<const char*>(&v4);
    return std::make_pair(std::vector<char>(p, p + sizeof v4), 0);
  }
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(port);
  if (inet_pton(AF_INET6, name.c_str(), &v6.sin6_addr) == 1) {
    const char* p = reinterpret_cast<const char*>(&v6);
    return std::make_pair(std::vector<char>(p, p + sizeof v6), static_cast<int>(MHD_USE_IPv6));
  }
  return Fail(Errorf("%q is not an address to listen on (an IPv4 or IPv6 address, or localhost)", host));
}

}  // namespace

// The library's callbacks, in its own signatures.
struct Callbacks {
  static void* Began(void* self, const char* uri, MHD_Connection* connection) {
    return static_cast<HttpTransport*>(self)->Began(uri, connection);
  }
  static MHD_Result Handle(void* self, MHD_Connection*, const char*, const char* method, const char*, const char* data,
                           size_t* size, void** context) {
    auto* r = static_cast<HttpTransport::Request*>(*context);
    if (r == nullptr) return MHD_NO;
    return static_cast<HttpTransport*>(self)->Handle(*r, method, data, size) ? MHD_YES : MHD_NO;
  }
  static void Completed(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    static_cast<HttpTransport*>(self)->Completed(static_cast<HttpTransport::Request*>(*context));
    *context = nullptr;
  }
  static void Connected(void* self, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode how) {
    static_cast<HttpTransport*>(self)->Connected(connection, how == MHD_CONNECTION_NOTIFY_STARTED);
  }
  static ssize_t Pull(void* request, uint64_t, char* buffer, size_t max) {
    auto* r = static_cast<HttpTransport::Request*>(request);
    return r->transport->Pull(*r, buffer, max);
  }
};

Result<std::unique_ptr<HttpTransport>> HttpTransport::Listen(const HttpSettings& settings, HttpGate& gate) {
  if (const Error& err = LoadedMhd().err) return Fail(err);
  if (settings.tlsCertFile.empty() != settings.tlsKeyFile.empty()) {
    return Fail(NewError("a TLS certificate and its key are given together"));
  }
  std::unique_ptr<HttpTransport> t(new HttpTransport(settings, gate));
  const bool tls = !settings.tlsCertFile.empty();
  if (tls) {
    Result<std::string> cert = ReadWhole(settings.tlsCertFile, "the TLS certificate");
    if (!cert) return Fail(cert.error());
    Result<std::string> key = ReadWhole(settings.tlsKeyFile, "the TLS key");
    if (!key) return Fail(key.error());
    t->tlsCert_ = std::move(*cert);
    t->tlsKey_ = std::move(*key);
  }
  auto address = SocketAddress(settings.host, settings.port);
  if (!address) return Fail(address.error());
  RaiseDescriptorLimit();
  unsigned flags = MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC | static_cast<unsigned>(address->second);
  if (tls) flags |= MHD_USE_TLS;
  const auto* sa = reinterpret_cast<const sockaddr*>(address->first.data());
  std::vector<MHD_OptionItem> options = {
      {MHD_OPTION_SOCK_ADDR, 0, const_cast<sockaddr*>(sa)},
      {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(settings.connectionLimit), nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(settings.idleTime.count()), nullptr},
      {MHD_OPTION_LISTEN_BACKLOG_SIZE, 4096, nullptr},
      {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::Began), t.get()},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::Completed), t.get()},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Callbacks::Connected), t.get()},
  };
  if (tls) {
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, t->tlsCert_.data()});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, t->tlsKey_.data()});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  t->daemon_ = Mhd().start_daemon(flags, settings.port, nullptr, nullptr, &Callbacks::Handle, t.get(), MHD_OPTION_ARRAY,
                                  options.data(), MHD_OPTION_END);
  if (t->daemon_ == nullptr) {
    return Fail(Errorf("cannot listen on %s port %d%s", settings.host.empty() ? "every address" : settings.host,
                       settings.port, tls ? " (or the TLS certificate and key are not a pair of PEM files)" : ""));
  }
  const MHD_DaemonInfo* port = Mhd().get_daemon_info(t->daemon_, MHD_DAEMON_INFO_BIND_PORT);
  t->port_ = port != nullptr ? port->port : settings.port;
  const MHD_DaemonInfo* library = Mhd().get_daemon_info(t->daemon_, MHD_DAEMON_INFO_EPOLL_FD);
  t->epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (library == nullptr || t->epoll_ < 0) return Fail(Errorf("cannot make the wait: %s", std::strerror(errno)));
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kLibraryMark;
  if (epoll_ctl(t->epoll_, EPOLL_CTL_ADD, library->epoll_fd, &ev) != 0) {
    return Fail(Errorf("cannot make the wait: %s", std::strerror(errno)));
  }
  return t;
}

HttpTransport::~HttpTransport() {
  receiver_ = nullptr;
  if (daemon_ != nullptr) {
    // The library is stopped with no connection suspended.
    for (auto& [exchange, r] : exchanges_) {
      r->closed = true;
      Resume(*r);
    }
    Mhd().stop_daemon(daemon_);
  }
  if (epoll_ >= 0) close(epoll_);
}

uint64_t HttpTransport::CallerOf(Exchange from) const {
  auto it = exchanges_.find(from);
  return it == exchanges_.end() ? 0 : it->second->caller;
}

std::string_view HttpTransport::QueryOf(Exchange from) const {
  auto it = exchanges_.find(from);
  return it == exchanges_.end() ? std::string_view() : std::string_view(it->second->head.query);
}

void HttpTransport::Read() {
  if (daemon_ == nullptr) return;
  inRun_ = true;
  WatchClosed();
  const Clock::time_point now = Clock::now();
  if (now >= nextCheck_) CheckTimes(now);
  resumed_ = false;
  Mhd().run(daemon_);
  inRun_ = false;
  if (stopAsked_) {
    stopAsked_ = false;
    Stop();
  }
}

void HttpTransport::Stop() {
  if (inRun_) {
    stopped_ = stopAsked_ = true;
    return;
  }
  if (daemon_ == nullptr || quiesced_) return;
  stopped_ = quiesced_ = true;
  const int listening = Mhd().quiesce_daemon(daemon_);
  if (listening >= 0) close(listening);
}

void HttpTransport::CutOpen() {
  for (auto& [exchange, r] : exchanges_) {
    if (!r->answered && !r->closed) Close(*r);
  }
  for (auto& [connection, c] : connections_) {
    Request* r = c->current;
    if (r == nullptr || !r->admitted || r->refused || r->exchange != kSessionExchange) continue;
    r->refused = true;
    if (c->fd >= 0) shutdown(c->fd, SHUT_RDWR);
  }
}

std::optional<std::chrono::steady_clock::time_point> HttpTransport::DueAt() const {
  if (daemon_ == nullptr) return std::nullopt;
  const Clock::time_point now = Clock::now();
  if (resumed_ || stopAsked_) return now;
  std::optional<Clock::time_point> at;
  if (nextCheck_ != Clock::time_point::max()) at = nextCheck_;
  MHD_UNSIGNED_LONG_LONG ms = 0;
  if (Mhd().get_timeout(daemon_, &ms) == MHD_YES) {
    const Clock::time_point due = now + std::chrono::milliseconds(ms);
    if (!at || due < *at) at = due;
  }
  return at;
}

bool HttpTransport::Write(Exchange to, std::string_view message, bool last) {
  auto it = exchanges_.find(to);
  if (it == exchanges_.end()) return true;
  Request& r = *it->second;
  if (r.closed || r.answered) return true;
  if (r.stream) {
    AppendEvent(r.pending, message);
    r.lastSent = Clock::now();
    // A client that does not read its stream: once it holds too much, its exchange is cut.
    if (r.unsent() > settings_.streamHeld) {
      Close(r);
      return true;
    }
    r.answered = last;
    Resume(r);
    return true;
  }
  if (!last) return true;  // a whole answer carries only what ends it
  HttpAnswer answer = AnswerOf(StatusOfAnswer(message), std::string(message));
  answer.contentType = "application/json";
  r.answer = std::move(answer);
  r.answered = true;
  Resume(r);
  return true;
}

void HttpTransport::Done(Exchange from) {
  auto it = exchanges_.find(from);
  if (it == exchanges_.end()) return;
  Request& r = *it->second;
  if (r.closed || r.answered) return;
  r.answered = true;
  if (!r.stream) r.answer = AnswerOf(MHD_HTTP_ACCEPTED);
  Resume(r);
}

HttpTransport::Request* HttpTransport::Began(const char* uri, MHD_Connection* connection) {
  auto* r = new Request;
  r->transport = this;
  r->connection = connection;
  r->began = Clock::now();
  r->audit.time = std::chrono::system_clock::now();
  const std::string_view whole(uri != nullptr ? uri : "");
  const size_t mark = whole.find('?');
  r->head.path = std::string(whole.substr(0, mark));
  if (mark != std::string_view::npos) r->head.query = std::string(whole.substr(mark + 1));
  auto on = connections_.find(connection);
  if (on != connections_.end()) {
    r->on = on->second.get();
    r->on->current = r;
  }
  return r;
}

void HttpTransport::Connected(MHD_Connection* connection, bool started) {
  if (!started) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    // A request whose head never came whole was never the library's to complete.
    if (it->second->current != nullptr) Completed(it->second->current);
    connections_.erase(it);
    return;
  }
  auto c = std::make_unique<Connection>();
  c->connection = connection;
  const MHD_ConnectionInfo* fd = Mhd().get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  c->fd = fd != nullptr ? fd->connect_fd : -1;
  c->deadline = Clock::now() + settings_.headerTime;
  nextCheck_ = std::min(nextCheck_, c->deadline);
  connections_[connection] = std::move(c);
}

bool HttpTransport::Handle(Request& r, const char* method, const char* data, size_t* size) {
  if (!r.headSeen) {
    r.headSeen = true;
    r.head.method = method != nullptr ? method : "";
    r.head.peer = PeerOf(r.connection);
    Mhd().get_connection_values_n(r.connection, MHD_HEADER_KIND, &AddHeader, &r.head);
    if (r.head.HeaderCount(kAuditTraceHeader) > 0) r.audit.traceparent = std::string(r.head.Header(kAuditTraceHeader));
    // The method its header names, until its body says it.
    if (r.head.HeaderCount(kAuditMethodHeader) > 0) {
      const std::string_view named = r.head.Header(kAuditMethodHeader);
      r.audit.method = DecodeHeaderValue(named).value_or(std::string(named));
    }
    return Head(r, method);
  }
  if (*size > 0) return Body(r, data, size);
  if (r.refused) return true;
  if (r.exchange == kSessionExchange) return Whole(r);
  return Answer(r);
}

bool HttpTransport::Head(Request& r, const char*) {
  // A refusal before the body: the connection ends with it, so that no body it did not read is taken as a request.
  const auto refuse = [this, &r](HttpAnswer answer) {
    r.refused = true;
    answer.headers.emplace_back(MHD_HTTP_HEADER_CONNECTION, "close");
    return Queue(r, answer);
  };
  if (r.on != nullptr) r.on->deadline = Clock::time_point::max();
  const std::string_view origin = r.head.Header("Origin");
  if (r.head.HeaderCount("Origin") > 0 && std::find(settings_.allowedOrigins.begin(), settings_.allowedOrigins.end(),
                                                    origin) == settings_.allowedOrigins.end()) {
    return refuse(AnswerOf(
        MHD_HTTP_FORBIDDEN,
        ErrorMessage("null", kInvalidRequest, Format("requests from origin %s are not taken", QuoteEchoed(origin)))));
  }
  if (r.head.path != settings_.path) {
    std::optional<HttpAnswer> other = gate_.Other(r.head);
    return refuse(other ? *other : AnswerOf(MHD_HTTP_NOT_FOUND));
  }
  if (!IsEndpointMethod(r.head.method)) {
    HttpAnswer answer = AnswerOf(MHD_HTTP_METHOD_NOT_ALLOWED);
    answer.headers.emplace_back("Allow", "POST");
    return refuse(answer);
  }
  if (stopped_) return refuse(AnswerOf(MHD_HTTP_SERVICE_UNAVAILABLE));
  const std::string_view length = r.head.Header("Content-Length");
  uint64_t declared = 0;
  const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), declared);
  if (!length.empty() &&
      (ec != std::errc() || end != length.data() + length.size() || declared > settings_.bodyLimit)) {
    return refuse(AnswerOf(MHD_HTTP_CONTENT_TOO_LARGE));
  }
  if (std::optional<HttpAnswer> no = gate_.Admit(r.head, &r.caller, &r.audit.caller)) return refuse(*no);
  r.admitted = true;
  if (r.on != nullptr) {
    r.on->deadline = Clock::now() + settings_.bodyTime;
    nextCheck_ = std::min(nextCheck_, r.on->deadline);
    Watch(r, reinterpret_cast<uintptr_t>(&r) | kBodyMark);
  }
  return true;
}

bool HttpTransport::Body(Request& r, const char* data, size_t* size) {
  const size_t n = *size;
  *size = 0;
  if (r.refused) return true;
  if (r.tooLong) return true;
  if (r.body.size() + n > settings_.bodyLimit) {
    // The library takes an answer only before a body or after it: the rest is passed over, unkept, and the answer
    // goes once it ends (the body's time limit cuts one that does not).
    r.tooLong = true;
    r.body.clear();
    r.body.shrink_to_fit();
    return true;
  }
  r.body.append(data, n);
  return true;
}

bool HttpTransport::Whole(Request& r) {
  if (r.on != nullptr) r.on->deadline = Clock::time_point::max();
  Unwatch(r);
  if (r.tooLong) {
    r.refused = true;
    HttpAnswer answer = AnswerOf(MHD_HTTP_CONTENT_TOO_LARGE);
    answer.headers.emplace_back(MHD_HTTP_HEADER_CONNECTION, "close");
    return Queue(r, answer);
  }
  CheckedPost checked = CheckPost(r.head, r.body);
  if (checked.method) r.audit.method = std::move(checked.method);
  r.audit.tool = std::move(checked.tool);
  r.audit.clientName = std::move(checked.clientName);
  r.audit.clientVersion = std::move(checked.clientVersion);
  if (checked.kind == CheckedPost::Kind::kRefused || receiver_ == nullptr || stopped_) {
    r.refused = true;
    return Queue(r, checked.kind == CheckedPost::Kind::kRefused ? AnswerOf(checked.status, std::move(checked.body))
                                                                : AnswerOf(MHD_HTTP_SERVICE_UNAVAILABLE));
  }
  r.exchange = nextExchange_++;
  exchanges_[r.exchange] = &r;
  r.stream = checked.progress;
  r.lastSent = Clock::now();
  if (r.stream) nextCheck_ = std::min(nextCheck_, r.lastSent + settings_.keepAlive);
  const std::string body = std::move(r.body);
  r.body.clear();
  if (r.stream) {
    MHD_Response* response =
        Mhd().create_response_from_callback(MHD_SIZE_UNKNOWN, kStreamBlock, &Callbacks::Pull, &r, nullptr);
    if (response == nullptr) return false;
    Mhd().add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
    Mhd().add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    Mhd().add_response_header(response, "X-Accel-Buffering", "no");
    const MHD_Result queued = Mhd().queue_response(r.connection, MHD_HTTP_OK, response);
    Mhd().destroy_response(response);
    if (queued != MHD_YES) return false;
    r.audit.http = MHD_HTTP_OK;
    r.audit.bytes = 0;
  }
  receiver_->Message(body, r.exchange);
  if (r.stream) return true;
  return Answer(r);
}

bool HttpTransport::Answer(Request& r) {
  if (r.closed) return false;
  if (r.answer) {
    const HttpAnswer answer = std::move(*r.answer);
    r.answer.reset();
    return Queue(r, answer);
  }
  Suspend(r);
  return true;
}

ssize_t HttpTransport::Pull(Request& r, char* buffer, size_t max) {
  if (r.closed) return MHD_CONTENT_READER_END_WITH_ERROR;
  if (r.unsent() > 0) {
    const size_t n = std::min(max, r.unsent());
    std::memcpy(buffer, r.pending.data() + r.sent, n);
    r.sent += n;
    r.audit.bytes = r.audit.bytes.value_or(0) + n;
    if (r.sent == r.pending.size()) {
      r.pending.clear();
      r.sent = 0;
    } else if (r.sent > r.pending.size() / 2) {
      r.pending.erase(0, r.sent);
      r.sent = 0;
    }
    return static_cast<ssize_t>(n);
  }
  if (r.answered) return MHD_CONTENT_READER_END_OF_STREAM;
  Suspend(r);
  return 0;
}

void HttpTransport::Completed(Request* r) {
  if (r == nullptr) return;
  std::unique_ptr<Request> owned(r);
  Unwatch(*r);
  if (r->on != nullptr && r->on->current == r) r->on->current = nullptr;
  if (r->on != nullptr) {
    r->on->deadline = Clock::now() + settings_.headerTime;
    nextCheck_ = std::min(nextCheck_, r->on->deadline);
  }
  if (r->exchange != kSessionExchange) {
    // An exchange ended before the source wrote its answer: its client went away, or was cut. The receiver is told
    // while the exchange is still known (whose caller it was), and nothing it writes then goes out.
    if (!r->answered && receiver_ != nullptr) {
      r->closed = true;
      receiver_->Closed(r->exchange);
    }
    exchanges_.erase(r->exchange);
  }
  Audited(*r);
  if (r->admitted) gate_.Released(r->caller);
}

void HttpTransport::Audited(Request& r) {
  // The endpoint's requests alone: not the metadata beside it, a probe of the server's health, nor another path.
  if (audit_ == nullptr || r.head.path != settings_.path) return;
  AuditEntry& a = r.audit;
  a.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - r.began).count();
  if (!r.headSeen) {
    // Its head never came whole: the client went away, its time ran out, or the library refused what it sent.
    a.outcome = AuditOutcome::kFailed;
  } else if (a.http == 0 || (r.exchange != kSessionExchange && !r.answered)) {
    a.outcome = AuditOutcome::kCancelled;
  } else if (a.outcome == AuditOutcome::kNone) {
    a.outcome = a.http >= 400 ? AuditOutcome::kRefused : AuditOutcome::kAnswered;
  }
  audit_->Write(a, AuthorizationCredential(r.head.Header("Authorization")));
}

AuditEntry* HttpTransport::Audit(Exchange of) {
  if (audit_ == nullptr) return nullptr;
  auto it = exchanges_.find(of);
  if (it == exchanges_.end() || it->second->answered || it->second->closed) return nullptr;
  return &it->second->audit;
}

bool HttpTransport::Queue(Request& r, const HttpAnswer& answer) {
  MHD_Response* response = Mhd().create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return false;
  if (!answer.contentType.empty()) {
    Mhd().add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
  }
  for (const auto& [name, value] : answer.headers) Mhd().add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = Mhd().queue_response(r.connection, static_cast<unsigned>(answer.status), response);
  Mhd().destroy_response(response);
  if (queued == MHD_YES) {
    r.audit.http = answer.status;
    r.audit.bytes = answer.body.size();
  }
  return queued == MHD_YES;
}

void HttpTransport::Watch(Request& r, uint64_t mark) {
  if (r.watched || r.on == nullptr || r.on->fd < 0) return;
  epoll_event ev{};
  ev.events = EPOLLRDHUP | EPOLLHUP | EPOLLERR;
  ev.data.u64 = mark;
  r.watched = epoll_ctl(epoll_, EPOLL_CTL_ADD, r.on->fd, &ev) == 0;
}

void HttpTransport::Unwatch(Request& r) {
  if (!r.watched) return;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, r.on->fd, nullptr);
  r.watched = false;
}

void HttpTransport::Suspend(Request& r) {
  if (r.suspended) return;
  Mhd().suspend_connection(r.connection);
  r.suspended = true;
  Watch(r, r.exchange);
}

void HttpTransport::Resume(Request& r) {
  if (!r.suspended) return;
  Unwatch(r);
  r.suspended = false;
  Mhd().resume_connection(r.connection);
  resumed_ = true;
}

void HttpTransport::Close(Request& r) {
  r.closed = true;
  r.pending.clear();
  r.pending.shrink_to_fit();
  r.sent = 0;
  Resume(r);
  // The library may never write to it again (its client reads nothing): it sees it end at its next turn.
  if (r.on != nullptr && r.on->fd >= 0) shutdown(r.on->fd, SHUT_RDWR);
}

void HttpTransport::WatchClosed() {
  epoll_event events[64];
  const int n = epoll_wait(epoll_, events, 64, 0);
  for (int i = 0; i < n; ++i) {
    const uint64_t mark = events[i].data.u64;
    if (mark == kLibraryMark) continue;
    if ((mark & kBodyMark) != 0) {
      // A client gone while it sent its body: the library, which saw its last bytes, is made to see it go.
      auto* r = reinterpret_cast<Request*>(mark & ~kBodyMark);
      Unwatch(*r);
      // A client that sent its last bytes and then ended its side may still wait for its answer: what it sent is
      // read first (and the body's time limit holds).
      int unread = 0;
      if (ioctl(r->on->fd, FIONREAD, &unread) == 0 && unread > 0) continue;
      shutdown(r->on->fd, SHUT_RDWR);
      continue;
    }
    auto it = exchanges_.find(events[i].data.u64);
    if (it == exchanges_.end()) continue;
    it->second->closed = true;
    Resume(*it->second);
  }
}

void HttpTransport::CheckTimes(Clock::time_point now) {
  Clock::time_point next = Clock::time_point::max();
  for (auto& [connection, c] : connections_) {
    if (c->deadline <= now) {
      // The client's time ran out: the library sees its connection end at its next read.
      if (c->fd >= 0) shutdown(c->fd, SHUT_RDWR);
      c->deadline = Clock::time_point::max();
    }
    next = std::min(next, c->deadline);
  }
  for (auto& [exchange, r] : exchanges_) {
    if (!r->stream || r->answered || r->closed) continue;
    if (now - r->lastSent >= settings_.keepAlive) {
      r->pending += ": keep-alive\n\n";
      r->lastSent = now;
      Resume(*r);
    }
    next = std::min(next, r->lastSent + settings_.keepAlive);
  }
  nextCheck_ = next == Clock::time_point::max() ? next : std::max(next, now + kCheckEvery);
}

}  // namespace vorn::mcp
