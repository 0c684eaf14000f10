// Proxy choice from the environment.
#include <gtest/gtest.h>

#include <map>

#include "http/transport.h"

namespace vorn::http {
namespace {

TEST(ProxyForTest, Table) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Env env;
    const char* scheme;
    const char* host;
    int port;
    std::string want;
  };
  const Env both = {{"HTTPS_PROXY", "http://secure:3128"}, {"HTTP_PROXY", "plain:8080"}};
  auto with = [&](Env extra) {
    Env e = both;
    for (auto& [k, v] : extra) e[k] = v;
    return e;
  };
  const Case kCases[] = {
      {"no proxy set", {}, "https", "api.example.com", 443, ""},
      {"https uses HTTPS_PROXY", both, "https", "api.example.com", 443, "http://secure:3128"},
      {"http uses HTTP_PROXY, scheme added", both, "http", "api.example.com", 80, "http://plain:8080"},
      {"lower-case names", {{"https_proxy", "http://low:1"}}, "https", "a.example", 443, "http://low:1"},
      {"upper-case wins",
       {{"HTTPS_PROXY", "http://up:1"}, {"https_proxy", "http://low:1"}},
       "https",
       "a.example",
       443,
       "http://up:1"},
      {"empty upper falls back",
       {{"HTTPS_PROXY", ""}, {"https_proxy", "http://low:1"}},
       "https",
       "a.example",
       443,
       "http://low:1"},
      {"http proxy not used for https", {{"HTTP_PROXY", "http://p:1"}}, "https", "a.example", 443, ""},
      {"CGI ignores HTTP_PROXY", with({{"REQUEST_METHOD", "GET"}}), "http", "a.example", 80, ""},
      {"localhost direct", both, "https", "localhost", 443, ""},
      {"127.0.0.0/8 direct", both, "http", "127.4.5.6", 80, ""},
      {"::1 direct", both, "http", "::1", 80, ""},
      {"star", with({{"NO_PROXY", "*"}}), "https", "api.example.com", 443, ""},
      {"exact host", with({{"NO_PROXY", "x.org, api.example.com"}}), "https", "api.example.com", 443, ""},
      {"domain covers subdomain", with({{"NO_PROXY", "example.com"}}), "https", "api.example.com", 443, ""},
      {"domain is not a bare suffix", with({{"NO_PROXY", "example.com"}}), "https", "badexample.com", 443,
       "http://secure:3128"},
      {"leading dot covers subdomain", with({{"no_proxy", ".example.com"}}), "https", "api.example.com", 443, ""},
      {"leading dot not the domain itself", with({{"NO_PROXY", ".example.com"}}), "https", "example.com", 443,
       "http://secure:3128"},
      {"case-insensitive", with({{"NO_PROXY", "API.Example.COM"}}), "https", "api.example.com", 443, ""},
      {"host:port matches port", with({{"NO_PROXY", "api.example.com:8443"}}), "https", "api.example.com", 8443, ""},
      {"host:port other port", with({{"NO_PROXY", "api.example.com:8443"}}), "https", "api.example.com", 443,
       "http://secure:3128"},
      {"IP", with({{"NO_PROXY", "10.1.2.3"}}), "https", "10.1.2.3", 443, ""},
      {"CIDR inside", with({{"NO_PROXY", "10.0.0.0/8"}}), "https", "10.200.0.1", 443, ""},
      {"CIDR outside", with({{"NO_PROXY", "10.0.0.0/8"}}), "https", "11.0.0.1", 443, "http://secure:3128"},
      {"CIDR v6", with({{"NO_PROXY", "fd00::/8"}}), "https", "fd12::1", 443, ""},
      {"CIDR does not match names", with({{"NO_PROXY", "10.0.0.0/8"}}), "https", "ten.example", 443,
       "http://secure:3128"},
      {"unrelated entries", with({{"NO_PROXY", "foo,,bar.org"}}), "https", "api.example.com", 443,
       "http://secure:3128"},
  };
  for (const auto& c : kCases) {
    Env env = c.env;
    VariableLookup lookup = [&env](std::string_view name) -> std::optional<std::string> {
      auto it = env.find(std::string(name));
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(ChooseProxy(c.scheme, c.host, c.port, lookup).url, c.want) << c.name;
  }
}

TEST(TransportOptionsTest, PhaseBoundedOptions) {
  using namespace std::chrono_literals;
  struct Case {
    std::chrono::nanoseconds d;
    TransportOptions want;
  };
  const Case kCases[] = {
      {5s, {5s, 5s, 5s}}, {45s, {30s, 10s, 45s}}, {20s, {20s, 10s, 20s}}, {30s, {30s, 10s, 30s}}, {0s, {30s, 10s, 0s}},
  };
  for (const auto& c : kCases) EXPECT_EQ(PhaseBoundedOptions(c.d), c.want) << c.d.count();
}

TEST(TransportForTest, SharesOneTransportPerLimits) {
  using namespace std::chrono_literals;
  auto a = TransportFor(PhaseBoundedOptions(5s));
  auto b = TransportFor(PhaseBoundedOptions(5000ms));
  auto c = TransportFor(PhaseBoundedOptions(6s));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(DefaultTransport({}), DefaultTransport({}));
}

}  // namespace
}  // namespace vorn::http
