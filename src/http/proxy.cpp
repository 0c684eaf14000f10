// Choosing a proxy for a request from the environment, with NO_PROXY exclusions and loopback
// always direct.
#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/strings.h"
#include "http/transport.h"

namespace vorn::http {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string FirstEnv(const EnvLookup& env, std::string_view upper, std::string_view lower) {
  for (auto name : {upper, lower}) {
    auto v = env(name);
    if (v && !v->empty()) return *v;
  }
  return std::string();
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

EnvLookup ProcessEnv() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

std::string ProxyFor(std::string_view scheme, std::string_view host, int port, const EnvLookup& env) {
  std::string h = ToLowerASCII(host);
  while (!h.empty() && h.back() == '.') h.pop_back();
  if (h.empty() || IsLoopback(h)) return std::string();
  std::string proxy;
  if (scheme == "https") {
    proxy = FirstEnv(env, "HTTPS_PROXY", "https_proxy");
  } else if (scheme == "http") {
    // Under CGI, HTTP_PROXY may come from a request header; it is not trusted there.
    auto cgi = env("REQUEST_METHOD");
    if (!cgi || cgi->empty()) proxy = FirstEnv(env, "HTTP_PROXY", "http_proxy");
  }
  if (proxy.empty()) return std::string();
  std::string noProxy = FirstEnv(env, "NO_PROXY", "no_proxy");
  std::string_view rest = noProxy;
  while (!rest.empty()) {
    auto comma = rest.find(',');
    if (Excluded(rest.substr(0, comma), h, port)) return std::string();
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (proxy.find("://") == std::string::npos) proxy = "http://" + proxy;
  return proxy;
}

}  // namespace vorn::http
