// The proxy and certificate settings of the process; choosing a proxy for a request from them, with NO_PROXY
// exclusions and loopback always direct, and the check of the chosen proxy's URL.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "http/transport.h"

namespace vorn::http {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The first of the two variables that is set and not empty: its value and its name.
std::pair<std::string, std::string> FirstEnv(const VariableLookup& env, std::string_view upper,
                                             std::string_view lower) {
  for (auto name : {upper, lower}) {
    auto v = env(name);
    if (v && !v->empty()) return {*v, std::string(name)};
  }
  return {};
}

// An IP literal as 16 bytes (IPv4 mapped into IPv6) and whether it was IPv4.
struct Ip {
  unsigned char bytes[16] = {};
  bool v4 = false;
};

std::optional<Ip> ParseIp(std::string_view text) {
  std::string s(text);
  Ip ip;
  in_addr a4;
  if (inet_pton(AF_INET, s.c_str(), &a4) == 1) {
    ip.bytes[10] = ip.bytes[11] = 0xff;
    std::memcpy(ip.bytes + 12, &a4, 4);
    ip.v4 = true;
    return ip;
  }
  in6_addr a6;
  if (inet_pton(AF_INET6, s.c_str(), &a6) == 1) {
    std::memcpy(ip.bytes, &a6, 16);
    return ip;
  }
  return std::nullopt;
}

bool IsLoopback(std::string_view host) {
  std::string h = ToLowerASCII(host);
  if (h == "localhost" || (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0)) return true;
  auto ip = ParseIp(h);
  if (!ip) return false;
  if (ip->v4) return ip->bytes[12] == 127;
  static const unsigned char kLoop6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(ip->bytes, kLoop6, 16) == 0;
}

bool InCidr(const Ip& ip, std::string_view cidr) {
  auto slash = cidr.find('/');
  auto net = ParseIp(cidr.substr(0, slash));
  if (!net || net->v4 != ip.v4) return false;
  std::string bitsText(cidr.substr(slash + 1));
  char* end = nullptr;
  long bits = std::strtol(bitsText.c_str(), &end, 10);
  if (bitsText.empty() || *end != '\0' || bits < 0 || bits > (ip.v4 ? 32 : 128)) return false;
  if (ip.v4) bits += 96;
  for (long i = 0; i < bits; ++i) {
    int byte = static_cast<int>(i / 8), bit = 7 - static_cast<int>(i % 8);
    if (((ip.bytes[byte] >> bit) & 1) != ((net->bytes[byte] >> bit) & 1)) return false;
  }
  return true;
}

// Whether one NO_PROXY entry covers host:port.
bool Excluded(std::string_view entry, const std::string& host, int port) {
  std::string e = ToLowerASCII(Trim(entry));
  if (e.empty()) return false;
  if (e == "*") return true;
  auto ip = ParseIp(host);
  if (e.find('/') != std::string::npos) return ip && InCidr(*ip, e);
  // An optional port: "host:port", "[v6]:port"; a bare IPv6 literal has several colons.
  int entryPort = 0;
  std::string name = e;
  if (!e.empty() && e.front() == '[') {
    auto close = e.find(']');
    if (close == std::string::npos) return false;
    name = e.substr(1, close - 1);
    if (close + 1 < e.size() && e[close + 1] == ':') entryPort = std::atoi(e.c_str() + close + 2);
  } else if (auto colon = e.rfind(':'); colon != std::string::npos && e.find(':') == colon) {
    name = e.substr(0, colon);
    entryPort = std::atoi(e.c_str() + colon + 1);
  }
  if (entryPort != 0 && entryPort != port) return false;
  if (auto entryIp = ParseIp(name)) {
    return ip && std::memcmp(entryIp->bytes, ip->bytes, 16) == 0;
  }
  if (ip) return false;
  if (name.rfind("*.", 0) == 0) name.erase(0, 1);
  if (!name.empty() && name.front() == '.') {
    // ".example.com" covers the subdomains only.
    return host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0;
  }
  if (host == name) return true;
  return host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0 &&
         host[host.size() - name.size() - 1] == '.';
}

}  // namespace

NetworkSettings NetworkSettings::FromProcess(const Variables& vars) {
  NetworkSettings s;
  for (std::string_view name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "NO_PROXY", "no_proxy",
                                "REQUEST_METHOD", "SSL_CERT_FILE", "SSL_CERT_DIR"}) {
    if (const std::string* v = vars.Find(name)) s.Set(name, *v);
  }
  return s;
}

NetworkSettings& NetworkSettings::Set(std::string_view name, std::string_view value) {
  auto at =
      std::lower_bound(vars_.begin(), vars_.end(), name, [](const auto& v, std::string_view n) { return v.first < n; });
  if (at != vars_.end() && at->first == name) {
    at->second = std::string(value);
  } else {
    vars_.emplace(at, std::string(name), std::string(value));
  }
  return *this;
}

std::optional<std::string> NetworkSettings::Get(std::string_view name) const {
  for (const auto& [n, v] : vars_) {
    if (n == name) return v;
  }
  return std::nullopt;
}

VariableLookup NetworkSettings::Lookup() const {
  return [settings = *this](std::string_view name) { return settings.Get(name); };
}

ProxyChoice ChooseProxy(std::string_view scheme, std::string_view host, int port, const VariableLookup& env) {
  std::string h = ToLowerASCII(host);
  while (!h.empty() && h.back() == '.') h.pop_back();
  if (h.empty() || IsLoopback(h)) return {};
  ProxyChoice proxy;
  if (scheme == "https") {
    std::tie(proxy.url, proxy.variable) = FirstEnv(env, "HTTPS_PROXY", "https_proxy");
  } else if (scheme == "http") {
    // Under CGI, HTTP_PROXY may come from a request header; it is not trusted there.
    auto cgi = env("REQUEST_METHOD");
    if (!cgi || cgi->empty()) std::tie(proxy.url, proxy.variable) = FirstEnv(env, "HTTP_PROXY", "http_proxy");
  }
  if (proxy.url.empty()) return {};
  std::string noProxy = FirstEnv(env, "NO_PROXY", "no_proxy").first;
  std::string_view rest = noProxy;
  while (!rest.empty()) {
    auto comma = rest.find(',');
    if (Excluded(rest.substr(0, comma), h, port)) return {};
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (proxy.url.find("://") == std::string::npos) proxy.url = "http://" + proxy.url;
  return proxy;
}

namespace {

// Why a proxy URL does not parse, or "" when it does. The reasons quote nothing of the value.
std::string ProxySyntaxProblem(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= ' ' || c == 0x7f) return "it holds a space or a control character (percent-encode it)";
  }
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return "it has no valid scheme";
  std::string_view scheme = url.substr(0, sep);
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (scheme.empty() || !letter(scheme.front()) ||
      scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") !=
          std::string_view::npos) {
    return "it has no valid scheme";
  }
  std::string_view rest = url.substr(sep + 3);
  const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  // A proxy URL has no use for an "@" past its authority: it belongs to a password that ran into a delimiter.
  if (rest.find('@', authorityEnd) != std::string_view::npos) {
    return "its user information holds an unencoded \"/\", \"?\" or \"#\" (percent-encode it)";
  }
  std::string_view hostPort = rest.substr(0, authorityEnd);
  if (const size_t at = hostPort.rfind('@'); at != std::string_view::npos) hostPort.remove_prefix(at + 1);
  std::string_view portText;
  bool hasPort = false;
  if (hostPort.starts_with('[')) {
    const size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return "its IPv6 address lacks the closing \"]\"";
    if (close == 1) return "it names no host";
    std::string_view after = hostPort.substr(close + 1);
    if (!after.empty() && after.front() != ':') return "its host is followed by text that is no port";
    hasPort = !after.empty();
    if (hasPort) portText = after.substr(1);
  } else {
    const size_t colon = hostPort.rfind(':');
    if (colon == 0 || hostPort.empty()) return "it names no host";
    hasPort = colon != std::string_view::npos;
    if (hasPort) portText = hostPort.substr(colon + 1);
  }
  if (hasPort && !portText.empty()) {
    if (portText.find_first_not_of("0123456789") != std::string_view::npos) return "its port is not a number";
    const size_t digits = portText.size() - std::min(portText.find_first_not_of('0'), portText.size());
    const int port = digits > 5 ? 0 : std::atoi(std::string(portText).c_str());
    if (port < 1 || port > 65535) return "its port is out of range";
  }
  return std::string();
}

bool SupportedProxyScheme(std::string_view scheme) {
  for (std::string_view s : {"http", "https", "socks4", "socks4a", "socks5", "socks5h"}) {
    if (scheme == s) return true;
  }
  return false;
}

}  // namespace

Error CheckProxy(const ProxyChoice& proxy) {
  if (proxy.url.empty()) return Error();
  if (std::string problem = ProxySyntaxProblem(proxy.url); !problem.empty()) {
    return NewError("invalid proxy address in " + proxy.variable + ": " + problem);
  }
  std::string scheme = ToLowerASCII(std::string_view(proxy.url).substr(0, proxy.url.find("://")));
  if (!SupportedProxyScheme(scheme)) {
    return NewError("invalid proxy address " + Quote(MaskURLSecrets(proxy.url)) + " in " + proxy.variable +
                    ": unsupported proxy scheme " + Quote(scheme));
  }
  return Error();
}

}  // namespace vorn::http
