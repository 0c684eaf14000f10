// The transport's proxies: what a failure on the way to one says, and the trust of an HTTPS proxy, against
// servers on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "http/transport.h"
#include "network_settings.h"

namespace vorn::http {
namespace {

using namespace std::chrono_literals;

// A loopback port nothing listens on.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::shared_ptr<Request> Get(std::string url) {
  auto req = std::make_shared<Request>();
  req->method = "GET";
  req->url = std::move(url);
  return req;
}

TEST(TransportProxyTest, FailuresOnTheWayToTheProxy) {
  const std::string port = std::to_string(ClosedPort());
  struct Case {
    const char* name;
    const char* variable;
    std::string proxy;
    std::string url;
    std::string want;
  };
  const std::string bad = "invalid proxy address in ";
  const Case kCases[] = {
      {"refused", "HTTPS_PROXY", "http://pu:Pxy-s3cr3t@127.0.0.1:" + port, "https://gw.test/v1/a",
       "Get \"https://gw.test/v1/a\": proxyconnect tcp: dial tcp 127.0.0.1:" + port + ": connect: connection refused"},
      {"refused, no scheme", "http_proxy", "127.0.0.1:" + port, "http://gw.test/v1/a",
       "Get \"http://gw.test/v1/a\": proxyconnect tcp: dial tcp 127.0.0.1:" + port + ": connect: connection refused"},
      {"refused https proxy", "HTTP_PROXY", "https://127.0.0.1:" + port, "http://gw.test/v1/a",
       "Get \"http://gw.test/v1/a\": proxyconnect tcp: dial tcp 127.0.0.1:" + port + ": connect: connection refused"},
      {"unsupported scheme", "HTTPS_PROXY", "ftp://pu:Pxy-s3cr3t@127.0.0.1:9", "https://127.1:9/v1/a",
       "Get \"https://127.1:9/v1/a\": invalid proxy address \"ftp://127.0.0.1:9\" in HTTPS_PROXY: "
       "unsupported proxy scheme \"ftp\""},
      {"misspelt scheme", "http_proxy", "htp://pu:Pxy-s3cr3t@127.0.0.1:9", "http://gw.test/v1/a",
       "Get \"http://gw.test/v1/a\": invalid proxy address \"htp://127.0.0.1:9\" in http_proxy: "
       "unsupported proxy scheme \"htp\""},
      {"unencoded # in the password", "https_proxy", "http://pu:Pxy#s3cr3t@127.0.0.1:9", "https://gw.test/v1/a",
       "Get \"https://gw.test/v1/a\": " + bad +
           "https_proxy: its user information holds an unencoded \"/\", \"?\" or \"#\" (percent-encode it)"},
      {"port out of range", "HTTPS_PROXY", "http://pu:Pxy-s3cr3t@127.0.0.1:99999", "https://gw.test/v1/a",
       "Get \"https://gw.test/v1/a\": " + bad + "HTTPS_PROXY: its port is out of range"},
  };
  for (const auto& c : kCases) {
    auto resp = DefaultTransport(Network({{c.variable, c.proxy}}))->Do(Get(c.url));
    ASSERT_FALSE(resp) << c.name;
    EXPECT_EQ(resp.error().Text(), c.want) << c.name;
  }
}

// A password with a raw "@" reaches the proxy whole, as the last "@" ends the user information.
TEST(TransportProxyTest, PasswordWithAnAtSign) {
  httplib::Server proxy;
  std::string seenAuth;
  proxy.Get(".*", [&](const httplib::Request& r, httplib::Response& w) {
    seenAuth = r.get_header_value("Proxy-Authorization");
    w.set_content("via proxy", "text/plain");
  });
  int port = proxy.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { proxy.listen_after_bind(); });
  while (!proxy.is_running()) std::this_thread::sleep_for(1ms);
  {
    auto resp = DefaultTransport(Network({{"HTTP_PROXY", "http://pu:p@ss@127.0.0.1:" + std::to_string(port)}}))
                    ->Do(Get("http://gw.test/v1/a"));
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(*ReadAll(*(*resp)->body), "via proxy");
  }
  proxy.stop();
  thread.join();
  EXPECT_EQ(seenAuth, "Basic cHU6cEBzcw==");  // pu:p@ss
}

// A certificate for "localhost" that signs itself, alone in a hashed folder too; removed with the object.
class LocalhostCert {
 public:
  LocalhostCert() : dir_(::testing::TempDir() + "vorn_http_proxy_tls_" + std::to_string(::getpid())) {
    std::string make = "mkdir -p " + dir_ + " && openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key() +
                       " -out " + cert() +
                       " -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost >/dev/null 2>&1 && mkdir " +
                       hashed() + " && cp " + cert() + " " + hashed() + "/ && openssl rehash " + hashed();
    ok_ = std::system(make.c_str()) == 0;
  }
  ~LocalhostCert() { (void)std::system(("rm -rf " + dir_).c_str()); }
  bool ok() const { return ok_; }
  std::string cert() const { return dir_ + "/cert.pem"; }
  std::string key() const { return dir_ + "/key.pem"; }
  std::string hashed() const { return dir_ + "/hashed"; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// An HTTPS proxy is verified against the roots that verify the gateway; a proxy that fails it sees nothing.
TEST(TransportProxyTest, HttpsProxyTrust) {
  LocalhostCert tls;
  if (!tls.ok()) GTEST_SKIP() << "openssl cannot make a test certificate";
  const std::string cert = tls.cert(), key = tls.key(), hashed = tls.hashed();
  httplib::SSLServer proxy(cert.c_str(), key.c_str());
  std::atomic<int> seen{0};
  proxy.Get(".*", [&](const httplib::Request& r, httplib::Response& w) {
    ++seen;
    w.set_content("via proxy to " + r.target, "text/plain");
  });
  int port = proxy.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { proxy.listen_after_bind(); });
  while (!proxy.is_running()) std::this_thread::sleep_for(1ms);
  const std::string byName = "https://localhost:" + std::to_string(port);
  const std::string byAddress = "https://127.0.0.1:" + std::to_string(port);
  const std::string url = "http://gw.test/v1/a";
  const std::string failed = "Get \"" + url + "\": proxyconnect tcp: tls: failed to verify certificate: ";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;
    std::string want;  // the body, or the start of the error
    bool ok;
  };
  const Case kCases[] = {
      {"trusted through SSL_CERT_FILE", {{"HTTP_PROXY", byName}, {"SSL_CERT_FILE", cert}}, "via proxy to " + url, true},
      {"trusted through a hashed SSL_CERT_DIR",
       {{"HTTP_PROXY", byName}, {"SSL_CERT_DIR", hashed}},
       "via proxy to " + url,
       true},
      {"lower-case variable", {{"http_proxy", byName}, {"SSL_CERT_FILE", cert}}, "via proxy to " + url, true},
      {"unknown issuer", {{"HTTP_PROXY", byName}}, failed + "SSL certificate problem: self-signed certificate", false},
      {"another name", {{"HTTP_PROXY", byAddress}, {"SSL_CERT_FILE", cert}}, failed, false},
  };
  for (const auto& c : kCases) {
    seen = 0;
    auto resp = DefaultTransport(Network(c.env))->Do(Get(url));
    if (c.ok) {
      ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(*ReadAll(*(*resp)->body), c.want) << c.name;
    } else {
      ASSERT_FALSE(resp) << c.name;
      EXPECT_EQ(resp.error().Text().rfind(c.want, 0), 0u) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(seen, 0) << c.name;
    }
  }
  proxy.stop();
  thread.join();
}

// The TLS-handshake limit bounds the handshake with an HTTPS proxy, and ends with it: the wait for the answer
// behind it is the response-header limit's.
TEST(TransportProxyTest, TlsHandshakeLimitOfAnHttpsProxy) {
  LocalhostCert tls;
  if (!tls.ok()) GTEST_SKIP() << "openssl cannot make a test certificate";
  httplib::SSLServer proxy(tls.cert().c_str(), tls.key().c_str());
  proxy.Get(".*", [&](const httplib::Request&, httplib::Response& w) {
    std::this_thread::sleep_for(4s);
    w.set_content("late", "text/plain");
  });
  int port = proxy.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { proxy.listen_after_bind(); });
  while (!proxy.is_running()) std::this_thread::sleep_for(1ms);
  // A listener that never accepts: the connect succeeds through the backlog, the handshake never starts.
  int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string url = "http://gw.test/v1/a";
  struct Case {
    const char* name;
    std::string proxy;
    std::chrono::nanoseconds limit;
    std::string want;  // the body, or the error
    bool ok;
  };
  const Case kCases[] = {
      {"a slow answer after the handshake", "https://localhost:" + std::to_string(port), 2s, "late", true},
      {"a proxy that never shakes hands", "https://localhost:" + std::to_string(ntohs(addr.sin_port)), 300ms,
       "Get \"" + url + "\": proxyconnect tcp: net/http: TLS handshake timeout", false},
  };
  for (const auto& c : kCases) {
    auto resp = CurlTransport(TransportOptions{0ns, c.limit, 0ns,
                                               Network({{"HTTP_PROXY", c.proxy}, {"SSL_CERT_FILE", tls.cert()}})})
                    .Do(Get(url));
    if (c.ok) {
      ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(*ReadAll(*(*resp)->body), c.want) << c.name;
    } else {
      ASSERT_FALSE(resp) << c.name;
      EXPECT_EQ(resp.error().Text(), c.want) << c.name;
    }
  }
  ::close(silent);
  proxy.stop();
  thread.join();
}

}  // namespace
}  // namespace vorn::http
