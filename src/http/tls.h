// What the transport adds to libcurl's TLS: the trusted roots read from the environment as the platform reads them
// (every certificate file of a folder, hashed names or not), and a record of the certificate a verification refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::http::tls {

// The roots one exchange trusts. system: the system's own store (libcurl's hashed folder); else der holds every
// certificate of the file certFile (SSL_CERT_FILE) and of the files in each folder of certDirs (SSL_CERT_DIR,
// colon-separated), DER-encoded, and nothing else is trusted. A file or folder that does not exist is passed over;
// when the two name nothing that exists (empty: not set), the system store applies.
struct Roots {
  bool system = true;
  std::vector<std::string> der;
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

// Makes a libssl context (SSL_CTX) of the current exchange trust roots (unless they are the system's) and report a
// refusal to the Refusal in scope, without changing what is verified.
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

// libssl's wording of a verification error ("certificate has expired").
std::string VerifyErrorText(long error);

}  // namespace vorn::http::tls
