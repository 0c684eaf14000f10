// What the transport adds to libcurl's TLS: the trusted roots read from the environment as the platform reads them
// (every certificate file of a folder, hashed names or not; a hashed folder looked up by hash, once a process), a record of the certificate a verification refused, and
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
// colon-separated) in place of the system's folder; empty means not set. A folder named by subject hash (as
// `openssl rehash` lays one out) is looked up by hash when a handshake asks for a subject, as libcrypto looks up
// such a folder, and only its files that no hashed name reaches are read; a folder without hashed names is read
// whole. der holds the certificates read, DER-encoded; system says that the system store is trusted too, as it is
// unless both are set. A file or folder that cannot be read gives nothing, and brings nothing of the system's back.
struct DecodedRoots;
struct Roots {
  bool system = true;
  // The system store is its hashed folder /etc/ssl/certs, looked up after the rest (SharedRoots says).
  bool systemDir = false;
  std::vector<std::string> hashedDirs;
  std::vector<std::string> der;
  // The certificates read, as libcrypto holds them, found by subject (SharedRoots decodes them).
  std::shared_ptr<const DecodedRoots> decoded;
};
Roots ReadRoots(std::string_view certFile, std::string_view certDirs);

// The roots of the settings, read the first time the process asks for them and kept for its life: every handshake of
// the process (a walk's, a bulk run's, the tool server's) shares them. A file or folder replaced or changed in its
// entries since is read again. Needs Load().
const Roots& SharedRoots(const std::string& certFile, const std::string& certDirs);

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

// Makes a libssl context (SSL_CTX) of the current exchange trust the roots besides what libcurl loaded for it (the
// system's hashed folder among them when systemDir), report a refusal to the Refusal in scope, and keep the
// cause of a handshake it fails for libcurl to read, without changing what is verified. Nothing is read here: the
// context is handed lookups, and a handshake reads only the certificates of the subjects it asks for.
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
