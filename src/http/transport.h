// The network transport behind http::Client: libcurl's multi interface, loaded on first use,
// with per-phase time limits, proxies and trusted roots chosen from the process's variables and pull-style bodies.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/process.h"
#include "http/http.h"

namespace vorn::http {

// Looks up a variable; absent and empty mean the same.
using VariableLookup = std::function<std::optional<std::string>(std::string_view)>;

// The proxy and certificate settings of the process: HTTPS_PROXY, HTTP_PROXY and NO_PROXY (either case),
// REQUEST_METHOD, SSL_CERT_FILE and SSL_CERT_DIR as its environment variables hold them. The transport chooses the
// proxy and the trusted roots from these alone and sets libcurl's proxy, no-proxy and certificate options from its
// choice, so libcurl finds nothing of the environment to read for itself. None set: direct connections, the system
// store.
class NetworkSettings {
 public:
  NetworkSettings() = default;
  static NetworkSettings FromProcess(const Variables& vars);
  // Set one variable (for a test's own settings).
  NetworkSettings& Set(std::string_view name, std::string_view value);
  std::optional<std::string> Get(std::string_view name) const;
  VariableLookup Lookup() const;
  friend bool operator==(const NetworkSettings&, const NetworkSettings&) = default;

 private:
  std::vector<std::pair<std::string, std::string>> vars_;  // by name, each name once
};

// Per-phase limits of one transport, zero meaning unbounded, and the settings its proxies and roots come from.
struct TransportOptions {
  std::chrono::nanoseconds dialTimeout{0};            // name lookup and TCP connect
  std::chrono::nanoseconds tlsHandshakeTimeout{0};    // from connected to handshake done
  std::chrono::nanoseconds responseHeaderTimeout{0};  // from request written to headers read
  NetworkSettings network;

  friend bool operator==(const TransportOptions&, const TransportOptions&) = default;
};

// The limits of the default transport: 30 s connect, 10 s TLS handshake, no header limit.
TransportOptions DefaultTransportOptions(NetworkSettings network = {});
// The default transport's limits tightened by an overall time limit d (> 0): connect d when
// below 30 s, TLS handshake the smaller of d and 10 s, response headers d.
TransportOptions PhaseBoundedOptions(std::chrono::nanoseconds d, NetworkSettings network = {});

// The connections a run keeps open from one exchange to the next: an exchange with a server uses one that an earlier
// exchange opened to it instead of opening its own, for a run that sends many requests one after another (a list's
// pages). They are closed when the last transport and answer holding them go.
class Connections;
std::shared_ptr<Connections> NewConnections();

// The most sends in a row of one request that the server may turn away unprocessed (a stream refused, a GOAWAY below
// it) with no answer to any exchange of the run between them; and, for a read whose kept connection ended with no
// answer, the most sends that may have reached the gateway.
inline constexpr int kMostSends = 6;

// The sends of one request that the server turned away unprocessed, in a row. A server that ends its connections
// after a few streams refuses streams in bunches while it answers others, and more of them the slower the client is
// to learn of its ends: a row starts again once any exchange of the run had an answer since the last refusal, so
// that only a server that answers nothing ends a request for its refusals, after kMostSends of them.
class UnprocessedRow {
 public:
  // One more send turned away, when the run's exchanges had had `answers` answers in all.
  void Add(uint64_t answers) {
    if (inRow_ == 0 || answers != answersAt_) inRow_ = 0;
    ++inRow_;
    answersAt_ = answers;
  }
  int InRow() const { return inRow_; }
  // Whether the request goes no more: the server turned it away kMostSends times in a row.
  bool Spent() const { return inRow_ >= kMostSends; }

 private:
  int inRow_ = 0;
  uint64_t answersAt_ = 0;
};

// Exchanges under way at once share the multi handle of the transport's connection set, which Poll waits on and
// drives through libcurl's socket and timer callbacks.
class CurlTransport : public Client {
 public:
  // Without connections to keep, every exchange opens a connection of its own and closes it when it ends.
  explicit CurlTransport(TransportOptions options = DefaultTransportOptions(),
                         std::shared_ptr<Connections> connections = nullptr);
  std::unique_ptr<Exchange> Start(std::shared_ptr<Request> req, bool whole) override;
  bool Poll(Clock::time_point until, std::span<const int> wakeFds) override;
  const TransportOptions& options() const { return options_; }

 private:
  TransportOptions options_;
  std::shared_ptr<Connections> connections_;
};

// The process-wide transport for these options: built on first request, then shared; a stored
// transport is never replaced.
std::shared_ptr<Client> TransportFor(const TransportOptions& options);
// The transport with the default limits.
std::shared_ptr<Client> DefaultTransport(const NetworkSettings& network);

// The proxy of one request: its URL ("http://" put in front of a value without a scheme) and the
// variable it came from; an empty url means a direct connection.
struct ProxyChoice {
  std::string url;
  std::string variable;
};

// The proxy for a request to scheme://host:port from HTTPS_PROXY/https_proxy, HTTP_PROXY/http_proxy
// and NO_PROXY/no_proxy. Loopback targets never go through a proxy. host is bare (no brackets
// around IPv6 literals).
ProxyChoice ChooseProxy(std::string_view scheme, std::string_view host, int port, const VariableLookup& env);

// Why the chosen proxy cannot be used ("invalid proxy address in HTTPS_PROXY: ..."), or no error. The
// message quotes the URL, masked, only when it parses: in a value that does not, no part can be told
// safely from the password.
Error CheckProxy(const ProxyChoice& proxy);

}  // namespace vorn::http
