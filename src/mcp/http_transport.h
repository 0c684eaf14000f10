// The tool server's HTTP transport: one endpoint that takes a JSON-RPC message a POST, each request answered on its
// own connection (a JSON object, or an event stream when it asked for progress). The HTTP library runs in its
// external epoll mode: no thread of its own, none a connection, its descriptor joining the driver's one wait with the
// calls' sockets. Each request is one exchange; a client that goes away before its answer closes it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "mcp/audit.h"
#include "mcp/http_request.h"
#include "mcp/transport.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace vorn::mcp {

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Who may call, and the paths beside the endpoint.
class HttpGate {
 public:
  virtual ~HttpGate() = default;
  // A request for a path that is not the endpoint's (the well-known metadata): none -> 404.
  virtual std::optional<HttpAnswer> Other(const HttpHead& head) = 0;
  // A POST to the endpoint, before its body is read: none admits it, *caller being the gate's mark of its caller;
  // an answer refuses it (401, 403, 429 ...). *name: the caller's name, once the gate knows who it is, admitted or
  // not (the audit line's). The transport checks Origin itself, before this.
  virtual std::optional<HttpAnswer> Admit(const HttpHead& head, uint64_t* caller, std::optional<std::string>* name) = 0;
  // An admitted request ended (answered, refused later, or its client gone): once for each one admitted.
  virtual void Released(uint64_t caller) = 0;
};

struct HttpSettings {
  std::string host;  // an address (IPv4 or IPv6) or "localhost"; empty: every address
  uint16_t port = 0;
  std::string path = "/mcp";
  std::string tlsCertFile, tlsKeyFile;  // both or neither: PEM files, read at Listen
  std::vector<std::string> allowedOrigins;
  size_t bodyLimit = size_t{4} << 20;
  unsigned connectionLimit = 20000;
  // A connection's time for a request's head (from its start or its previous answer) and for its body.
  std::chrono::milliseconds headerTime{10000}, bodyTime{30000};
  // A connection with nothing under way is closed after this long quiet.
  std::chrono::seconds idleTime{60};
  // What an event stream may hold unsent for a client that does not read it before its exchange is closed.
  size_t streamHeld = size_t{8} << 20;
  std::chrono::milliseconds keepAlive{15000};
};

class HttpTransport final : public Transport {
 public:
  static Result<std::unique_ptr<HttpTransport>> Listen(const HttpSettings& settings, HttpGate& gate);
  ~HttpTransport() override;
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  uint16_t port() const { return port_; }
  // The gate's mark of an open exchange's caller; 0 when the exchange is not open.
  uint64_t CallerOf(Exchange from) const;
  // The endpoint's query of an open exchange's request (raw, after '?'); empty when it is not open.
  std::string_view QueryOf(Exchange from) const;
  // The exchanges open now (handed on and not yet answered or closed).
  size_t open() const { return exchanges_.size(); }
  // The connections the library holds now.
  size_t connections() const { return connections_.size(); }

  void Attach(Receiver& receiver) override { receiver_ = &receiver; }
  // Runs the library once on what its sockets hold: never waits.
  void Read() override;
  // Takes no more connections, and no more requests (a connection kept open is answered 503); the exchanges open
  // are still answered, while Read runs.
  void Stop() override;
  // Cuts every request admitted and not yet answered (a drain's time ran out): its client sees its connection, or its
  // stream, end with no answer, and the receiver hears at a later Read that its exchange closed. A body still coming
  // is passed over. The listening socket stays.
  void CutOpen();
  // Until stopped, and after while an exchange is open: Read then only sends what is written for them.
  bool reading() const override { return !stopped_ || !exchanges_.empty(); }
  // Stopped: no message will come any more (the server runs until a signal stops it).
  bool ended() const override { return stopped_; }
  int Descriptor() const override { return epoll_; }
  bool Write(Exchange to, std::string_view message, bool last) override;
  // A notification's exchange: answered 202 with no body.
  void Done(Exchange from) override;
  const Error& failed() const override { return failed_; }
  std::optional<std::chrono::steady_clock::time_point> DueAt() const override;
  // Each request the endpoint receives gets its line in the log from now on, written once it ended.
  void AuditTo(AuditLog* log) { audit_ = log; }
  AuditEntry* Audit(Exchange of) override;

 private:
  // The library's connections and their requests, as the transport keeps them.
  using Clock = std::chrono::steady_clock;
  struct Request;
  struct Connection {
    MHD_Connection* connection = nullptr;
    int fd = -1;
    // When its client's time for the head or the body it is sending runs out; max: none running.
    Clock::time_point deadline = Clock::time_point::max();
    Request* current = nullptr;  // its request under way, from its first line
  };

  struct Request {
    HttpTransport* transport = nullptr;
    MHD_Connection* connection = nullptr;
    Connection* on = nullptr;
    HttpHead head;
    bool headSeen = false;
    bool admitted = false;  // the gate admitted it: Released once it ends
    uint64_t caller = 0;
    bool refused = false;   // answered by the transport itself; the rest of its body is passed over
    std::string body;
    Exchange exchange = kSessionExchange;  // handed on as
    bool stream = false;    // answered by an event stream
    bool answered = false;  // the source wrote its last, or is done with it
    bool closed = false;    // its client went away or was cut: nothing more is written
    bool suspended = false;
    bool watched = false;   // its socket is in the transport's epoll set
    bool tooLong = false;   // its body passed the limit: the rest is passed over, and 413 answers it
    std::optional<HttpAnswer> answer;  // a whole answer not yet given to the library
    std::string pending;               // the stream's bytes not yet given to the library, from `sent` on
    size_t sent = 0;
    Clock::time_point lastSent;
    size_t unsent() const { return pending.size() - sent; }
    Clock::time_point began;  // its first line arrived
    AuditEntry audit;         // its line, as it is known
  };

  HttpTransport(const HttpSettings& settings, HttpGate& gate) : settings_(settings), gate_(gate) {}

  // The library's callbacks (its own signatures, in the source file) call these.
  friend struct Callbacks;
  Request* Began(const char* uri, MHD_Connection* connection);
  bool Handle(Request& r, const char* method, const char* data, size_t* size);
  void Completed(Request* r);
  void Connected(MHD_Connection* connection, bool started);
  ssize_t Pull(Request& r, char* buffer, size_t max);

  // What the library is told of a request, by its stage: its head, a piece of its body, the whole of it, and each
  // time it runs the request again once resumed (true: the connection goes on; false: it is closed).
  bool Head(Request& r, const char* method);
  bool Body(Request& r, const char* data, size_t* size);
  bool Whole(Request& r);
  bool Answer(Request& r);
  // Queues an answer now; false when the library refused it.
  bool Queue(Request& r, const HttpAnswer& answer);
  // Writes a request's line, once it ended.
  void Audited(Request& r);
  // The socket of a request whose client the library does not watch for going away, watched by the transport.
  void Watch(Request& r, uint64_t mark);
  void Unwatch(Request& r);
  void Suspend(Request& r);
  void Resume(Request& r);
  // The exchange ends for the client: nothing more written; its connection closed.
  void Close(Request& r);
  void WatchClosed();
  void CheckTimes(Clock::time_point now);

  const HttpSettings settings_;
  HttpGate& gate_;
  Receiver* receiver_ = nullptr;
  AuditLog* audit_ = nullptr;
  MHD_Daemon* daemon_ = nullptr;
  int epoll_ = -1;  // the driver's: the library's descriptor and the sockets of the suspended connections
  uint16_t port_ = 0;
  bool stopped_ = false;
  bool quiesced_ = false;
  bool stopAsked_ = false;  // Stop called inside a callback: the library is quiesced once it returns
  bool resumed_ = false;    // a connection was resumed since the library last ran
  bool inRun_ = false;
  Error failed_;
  std::string tlsCert_, tlsKey_;
  Exchange nextExchange_ = 1;
  std::unordered_map<Exchange, Request*> exchanges_;
  std::unordered_map<MHD_Connection*, std::unique_ptr<Connection>> connections_;
  Clock::time_point nextCheck_ = Clock::time_point::max();
};

}  // namespace vorn::mcp
