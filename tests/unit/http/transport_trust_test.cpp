// The transport's trust against a TLS server on loopback: roots read from SSL_CERT_FILE and from every certificate
// file of each SSL_CERT_DIR folder, hashed names or not, and what a failed handshake says: a verification failure
// only when a certificate was checked and refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/base64.h"
#include "http/tls.h"
#include "http/transport.h"
#include "network_settings.h"

namespace vorn::http {
namespace {

using namespace std::chrono_literals;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::shared_ptr<Request> TrustGet(std::string url) {
  auto req = std::make_shared<Request>();
  req->url = std::move(url);
  return req;
}

// Certificates for 127.0.0.1 that sign themselves: the server's, and another nobody's server uses; laid out as the
// cases need them, removed with the object.
class Certs {
 public:
  Certs() : dir_(::testing::TempDir() + "vorn_http_trust_" + std::to_string(::getpid())) {
    auto make = [&](const std::string& name) {
      return "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir_ + "/" + name + ".key -out " + dir_ + "/" +
             name + ".pem -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    };
    ok_ = std::system(("mkdir -p " + dir_ + " && " + make("server") + " && " + make("other")).c_str()) == 0;
    if (!ok_) return;
    const std::string server = ReadText(cert()), other = ReadText(dir_ + "/other.pem");
    // A folder as a user keeps it: plain names, notes, keys, a folder and a FIFO beside the certificates, and a link
    // to one of them.
    ok_ =
        std::system(("cd " + dir_ + " && mkdir plain plain/sub without && mkfifo plain/pipe && cp server.pem " +
                     "plain/corp-root.crt && cp server.key plain/corp-root.key && ln -s corp-root.crt plain/link.pem" +
                     " && cp other.pem without/other-root.crt" +
                     // Folders laid out by `openssl rehash`: with the authority, without it, and one whose
                     // authority was added beside the hashed names without rehashing.
                     " && mkdir hashed hashed-other mixed && cp server.pem hashed/server.pem && cp other.pem " +
                     "hashed-other/other.pem && cp other.pem mixed/other.pem && openssl rehash hashed hashed-other " +
                     "mixed >/dev/null 2>&1 && cp server.pem mixed/added.crt")
                        .c_str()) == 0;
    WriteText(dir_ + "/plain/README", "Roots of the corporate network.\n");
    WriteText(dir_ + "/without/README", "Not the server's.\n");
    const std::string body = server.substr(server.find('\n') + 1, server.find("-----END") - server.find('\n') - 1);
    WriteText(dir_ + "/bundle.pem", "# corporate bundle\n" + other +
                                        "-----BEGIN CERTIFICATE-----\nnot base64 at all!\n-----END CERTIFICATE-----\n" +
                                        "-----BEGIN CERTIFICATE-----\nProc-Type: 4,ENCRYPTED\n\n" + body +
                                        "-----END CERTIFICATE-----\n" + server);
  }
  ~Certs() { (void)std::system(("rm -rf " + dir_).c_str()); }
  bool ok() const { return ok_; }
  std::string cert() const { return dir_ + "/server.pem"; }
  std::string key() const { return dir_ + "/server.key"; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  bool ok_ = false;
};

TEST(TransportTrustTest, RootsFromTheEnvironment) {
  Certs certs;
  if (!certs.ok()) GTEST_SKIP() << "openssl cannot make a test certificate";
  httplib::SSLServer server(certs.cert().c_str(), certs.key().c_str());
  server.Get("/t", [](const httplib::Request&, httplib::Response& w) { w.set_content("secure", "a/b"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/t";
  const std::string refused = "Get \"" + url + "\": tls: failed to verify certificate: SSL certificate problem: ";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;
    std::string wantErr;  // none: the answer comes
  };
  const Case kCases[] = {
      {"a folder of plain names", {{"SSL_CERT_DIR", certs.path("plain")}}, ""},
      {"folders separated by colons, missing ones passed over",
       {{"SSL_CERT_DIR", "/nonexistent/vorn::" + certs.path("without") + ":" + certs.path("plain")}},
       ""},
      {"a missing SSL_CERT_FILE beside a good folder",
       {{"SSL_CERT_FILE", certs.path("missing.pem")}, {"SSL_CERT_DIR", certs.path("plain")}},
       ""},
      {"a bundle with other certificates and spoilt blocks", {{"SSL_CERT_FILE", certs.path("bundle.pem")}}, ""},
      {"a folder without the authority", {{"SSL_CERT_DIR", certs.path("without")}}, refused + "self-signed"},
      {"a hashed folder", {{"SSL_CERT_DIR", certs.path("hashed")}}, ""},
      {"a hashed folder beside SSL_CERT_FILE without the authority",
       {{"SSL_CERT_FILE", certs.path("other.pem")}, {"SSL_CERT_DIR", certs.path("hashed")}},
       ""},
      {"a hashed folder with the authority added unhashed", {{"SSL_CERT_DIR", certs.path("mixed")}}, ""},
      {"a hashed folder without the authority",
       {{"SSL_CERT_FILE", certs.path("other.pem")}, {"SSL_CERT_DIR", certs.path("hashed-other")}},
       refused + "self-signed"},
      {"SSL_CERT_FILE a folder, beside a hashed folder",
       {{"SSL_CERT_FILE", certs.path("hashed")}, {"SSL_CERT_DIR", certs.path("hashed")}},
       ""},
      {"SSL_CERT_FILE a file of no certificate alone: the system store",
       {{"SSL_CERT_FILE", certs.path("plain/README")}},
       refused + "self-signed"},
      {"neither a file nor a folder with the authority",
       {{"SSL_CERT_FILE", certs.path("other.pem")}, {"SSL_CERT_DIR", certs.path("without")}},
       refused + "self-signed"},
      {"a missing SSL_CERT_FILE alone: the system store",
       {{"SSL_CERT_FILE", certs.path("missing.pem")}},
       refused + "self-signed"},
      {"the system store", {}, refused + "self-signed"},
  };
  for (const auto& c : kCases) {
    auto resp = DefaultTransport(Network(c.env))->Do(TrustGet(url));
    if (c.wantErr.empty()) {
      ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
      EXPECT_EQ(*ReadAll(*(*resp)->body), "secure") << c.name;
    } else {
      ASSERT_FALSE(resp) << c.name;
      EXPECT_EQ(resp.error().Text().rfind(c.wantErr, 0), 0u) << c.name << ": " << resp.error().Text();
    }
  }
  server.stop();
  thread.join();
}

// A hashed folder is handed to the lookup by hash, not read: only the files no hashed name reaches are, whichever
// name or link reaches them, once.
TEST(TlsTest, WhatIsReadOfAFolder) {
  Certs certs;
  if (!certs.ok()) GTEST_SKIP() << "openssl cannot make a test certificate";
  const auto server = tls::PemCertificates(ReadText(certs.cert()));
  const auto other = tls::PemCertificates(ReadText(certs.path("other.pem")));
  struct Case {
    const char* name;
    std::string file, dirs;
    std::vector<std::string> hashedDirs, der;
  };
  const Case kCases[] = {
      {"a hashed folder", "", certs.path("hashed"), {certs.path("hashed")}, {}},
      {"a hashed folder with a file added unhashed", "", certs.path("mixed"), {certs.path("mixed")}, server},
      {"a folder of plain names", "", certs.path("plain"), {}, server},
      {"the file and a hashed folder, the folder twice", certs.path("other.pem"),
       certs.path("hashed") + ":" + certs.path("hashed"), {certs.path("hashed")}, other},
      {"a folder named as the file", certs.path("hashed"), "", {}, {}},
  };
  for (const auto& c : kCases) {
    const tls::Roots roots = tls::ReadRoots(c.file, c.dirs);
    EXPECT_EQ(roots.hashedDirs, c.hashedDirs) << c.name;
    EXPECT_EQ(roots.der, c.der) << c.name;
  }
}

// A TCP server on loopback that answers every connection one way: with a plain-HTTP error, or by resetting it once
// the client has spoken.
class RawServer {
 public:
  explicit RawServer(bool reset) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, reset] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        char buf[4096];
        (void)::read(c, buf, sizeof buf);
        if (reset) {
          linger l{1, 0};
          ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        } else {
          static constexpr char kAnswer[] =
              "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          (void)!::write(c, kAnswer, sizeof kAnswer - 1);
        }
        ::close(c);
      }
    });
  }
  ~RawServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A handshake that fails before any certificate is seen says so as the TLS library does, never as a refused
// certificate; one refused is said to be.
TEST(TransportTrustTest, WhatAFailedHandshakeSays) {
  RawServer plain(false), reset(true);
  struct Case {
    const char* name;
    int port;
    std::string want;  // in the error
  };
  const Case kCases[] = {
      {"a plain-HTTP port", plain.port(), "wrong version number"},
      {"a reset in the handshake", reset.port(), ""},
  };
  for (const auto& c : kCases) {
    const std::string url = "https://127.0.0.1:" + std::to_string(c.port) + "/v1/a";
    auto resp = DefaultTransport({})->Do(TrustGet(url));
    ASSERT_FALSE(resp) << c.name;
    const std::string text = resp.error().Text();
    EXPECT_EQ(text.rfind("Get \"" + url + "\": tls: ", 0), 0u) << c.name << ": " << text;
    EXPECT_EQ(text.find("failed to verify"), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(text.find(c.want), std::string::npos) << c.name << ": " << text;
  }
}

TEST(TlsTest, PemCertificates) {
  const std::string a = base64::Encode("first"), b = base64::Encode("second");
  auto block = [](const std::string& label, const std::string& body) {
    return "-----BEGIN " + label + "-----\n" + body + "\n-----END " + label + "-----\n";
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"none", "just words\n", {}},
      {"two blocks and text around them",
       "# roots\n" + block("CERTIFICATE", a) + "between\n" + block("CERTIFICATE", b) + "after",
       {"first", "second"}},
      {"line ends of CR LF and a body broken in lines",
       "-----BEGIN CERTIFICATE-----\r\n" + a.substr(0, 4) + "\r\n" + a.substr(4) + "\r\n-----END CERTIFICATE-----\r\n",
       {"first"}},
      {"other kinds of blocks",
       block("PRIVATE KEY", a) + block("TRUSTED CERTIFICATE", a) + block("CERTIFICATE", b),
       {"second"}},
      {"a block with headers",
       block("CERTIFICATE", "Proc-Type: 4,ENCRYPTED\n\n" + a) + block("CERTIFICATE", b),
       {"second"}},
      {"a body that is not base64", block("CERTIFICATE", "not base64!") + block("CERTIFICATE", b), {"second"}},
      {"a label that does not end its line",
       "-----BEGIN CERTIFICATE----- x\n" + a + "\n-----END CERTIFICATE-----\n",
       {}},
      {"an end that never comes", block("CERTIFICATE", a) + "-----BEGIN CERTIFICATE-----\n" + b, {"first"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(tls::PemCertificates(c.text), c.want) << c.name;
}

}  // namespace
}  // namespace vorn::http
