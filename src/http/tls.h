// What the transport adds to libcurl's TLS: the trusted roots read from the environment as the platform reads them
// (every certificate file of a folder, hashed names or not), a record of the certificate a verification refused, and
// the cause of any other failed handshake kept inside an HTTPS proxy's tunnel as it is without one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::http::tls {

// The roots one exchange trusts, read as the platform reads them: the certificates of the file certFile
// (SSL_CERT_FILE) in place of the system's bundle, and those of every file in each folder of certDirs (SSL_CERT_DIR,
// colon-separated) in place of the system's folder; empty means not set. der holds them DER-encoded; system says
// that the system store is trusted too, as it is unless both are set. A file or folder that cannot be read gives
// nothing, and brings nothing of the system's back.
struct DecodedRoots;
struct Roots {
  bool system = true;
  std::vector<std::string> der;
  // The certificates as libcrypto holds them, decoded by the first context that trusts them and shared by every later
  // one: decoding a folder's worth is most of what a new connection's context costs.
  mutable std::shared_ptr<const DecodedRoots> decoded;
};
Roots ReadRoots(std::string_view certFile, std::string_view certDirs);

// The certificates of a PEM text, DER-encoded: its "CERTIFICATE" blocks without headers whose base64 decodes; any
// other text or block is passed over.
std::vector<std::string> PemCertificates(std::string_view text);

// What a handshake's verification refused: the libssl verification error of the first certificate refused, 0 while
// none was.
struct Refusal {
  long error = 0;
};

// libssl and libcrypto as libcurl has loaded them; the error says why they cannot be used.
Result<void> Load();

// Makes a libssl context (SSL_CTX) of the current exchange trust the roots' certificates besides what libcurl loaded
// for it, report a refusal to the Refusal in scope, and keep the cause of a handshake it fails for libcurl to read,
// without changing what is verified.
void PrepareContext(void* sslCtx, const Roots& roots);

// Where refusals of the handshakes run while it lives are recorded; one per thread.
class RefusalScope {
 public:
  explicit RefusalScope(Refusal* refusal);
  ~RefusalScope();
  RefusalScope(const RefusalScope&) = delete;
  RefusalScope& operator=(const RefusalScope&) = delete;

 private:
  Refusal* previous_;
};

// Whether the handshake of a libssl connection (SSL*, as libcurl hands it out) agreed on HTTP/2 (ALPN "h2").
bool AgreedHttp2(const void* ssl);

// libssl's wording of a verification error ("certificate has expired").
std::string VerifyErrorText(long error);

}  // namespace vorn::http::tls
