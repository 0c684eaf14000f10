// The network transport behind http::Client: libcurl's multi interface, loaded on first use,
// with per-phase time limits, proxies chosen from the environment and pull-style bodies.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/http.h"

namespace vorn::http {

// Per-phase limits of one transport; zero means unbounded.
struct TransportOptions {
  std::chrono::nanoseconds dialTimeout{0};            // name lookup and TCP connect
  std::chrono::nanoseconds tlsHandshakeTimeout{0};    // from connected to handshake done
  std::chrono::nanoseconds responseHeaderTimeout{0};  // from request written to headers read

  friend bool operator==(const TransportOptions&, const TransportOptions&) = default;
};

// The limits of the default transport: 30 s connect, 10 s TLS handshake, no header limit.
TransportOptions DefaultTransportOptions();
// The default transport's limits tightened by an overall time limit d (> 0): connect d when
// below 30 s, TLS handshake the smaller of d and 10 s, response headers d.
TransportOptions PhaseBoundedOptions(std::chrono::nanoseconds d);

// The connections a run keeps open from one exchange to the next: an exchange with a server uses one that an earlier
// exchange opened to it instead of opening its own, for a run that sends many requests one after another (a list's
// pages). They are closed when the last transport and answer holding them go.
class Connections;
std::shared_ptr<Connections> NewConnections();

class CurlTransport : public Client {
 public:
  // Without connections every exchange opens a connection of its own and closes it when it ends.
  explicit CurlTransport(TransportOptions options = DefaultTransportOptions(),
                         std::shared_ptr<Connections> connections = nullptr);
  Result<std::shared_ptr<Response>> Do(std::shared_ptr<Request> req) override;
  const TransportOptions& options() const { return options_; }
  bool KeepsConnections() const { return connections_ != nullptr; }

 private:
  TransportOptions options_;
  std::shared_ptr<Connections> connections_;
};

// The process-wide transport for these limits: built on first request, then shared; a stored
// transport is never replaced.
std::shared_ptr<Client> TransportFor(const TransportOptions& options);
// The transport with the default limits.
std::shared_ptr<Client> DefaultTransport();

// Looks up an environment variable; absent and empty mean the same.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
EnvLookup ProcessEnv();

// The proxy of one request: its URL ("http://" put in front of a value without a scheme) and the
// variable it came from; an empty url means a direct connection.
struct ProxyChoice {
  std::string url;
  std::string variable;
};

// The proxy for a request to scheme://host:port from HTTPS_PROXY/https_proxy, HTTP_PROXY/http_proxy
// and NO_PROXY/no_proxy. Loopback targets never go through a proxy. host is bare (no brackets
// around IPv6 literals).
ProxyChoice ChooseProxy(std::string_view scheme, std::string_view host, int port, const EnvLookup& env);

// Why the chosen proxy cannot be used ("invalid proxy address in HTTPS_PROXY: ..."), or no error. The
// message quotes the URL, masked, only when it parses: in a value that does not, no part can be told
// safely from the password.
Error CheckProxy(const ProxyChoice& proxy);

}  // namespace vorn::http
