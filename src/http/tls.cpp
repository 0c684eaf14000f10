// The trusted roots from SSL_CERT_FILE and SSL_CERT_DIR, put into libssl's contexts by the transport, and the
// verification callback that records a refused certificate. libssl is the one libcurl loaded: its functions are
// looked up, never loaded a second time.
#include "http/tls.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <unordered_set>
#include <utility>

#include "base/base64.h"
#include "base/library.h"

namespace vorn::http::tls {

namespace {

struct SslApi {
  decltype(&::SSL_CTX_set_verify) ctxSetVerify;
  decltype(&::SSL_CTX_get_verify_mode) ctxGetVerifyMode;
  decltype(&::SSL_CTX_get_verify_callback) ctxGetVerifyCallback;
  decltype(&::SSL_CTX_get_cert_store) ctxGetCertStore;
  decltype(&::X509_STORE_add_cert) storeAddCert;
  decltype(&::X509_STORE_CTX_get_error) storeCtxGetError;
  decltype(&::X509_verify_cert_error_string) verifyErrorString;
  decltype(&::d2i_X509) d2iX509;
  decltype(&::X509_free) x509Free;
  decltype(&::SSL_CTX_set_msg_callback) ctxSetMsgCallback;
  decltype(&::SSL_CTX_get_info_callback) ctxGetInfoCallback;
  decltype(&::SSL_CTX_set_info_callback) ctxSetInfoCallback;
  decltype(&::SSL_CTX_set_keylog_callback) ctxSetKeylogCallback;
  decltype(&::SSL_get0_alpn_selected) alpnSelected;
  decltype(&::ERR_peek_error) errPeekError;
  decltype(&::ERR_new) errNew;
  decltype(&::ERR_set_debug) errSetDebug;
  decltype(&::ERR_set_error) errSetError;
};

struct Loaded {
  SslApi api{};
  Error err;
};

const Loaded& LoadedSsl() {
  static const Loaded loaded = [] {
    Loaded l;
    // RTLD_NOLOAD: only the libraries libcurl already brought; another libssl would not know libcurl's contexts.
    void* ssl = dlopen("libssl.so.3", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    void* crypto = dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (ssl == nullptr || crypto == nullptr) {
      l.err = NewError("libcurl.so.4 is not built on OpenSSL 3 (libssl.so.3)");
      return l;
    }
    SymbolBinder bindSsl(ssl, "libssl.so.3", l.err);
    SymbolBinder bindCrypto(crypto, "libssl.so.3", l.err);
    bindSsl(l.api.ctxSetVerify, "SSL_CTX_set_verify");
    bindSsl(l.api.ctxGetVerifyMode, "SSL_CTX_get_verify_mode");
    bindSsl(l.api.ctxGetVerifyCallback, "SSL_CTX_get_verify_callback");
    bindSsl(l.api.ctxGetCertStore, "SSL_CTX_get_cert_store");
    bindCrypto(l.api.storeAddCert, "X509_STORE_add_cert");
    bindCrypto(l.api.storeCtxGetError, "X509_STORE_CTX_get_error");
    bindCrypto(l.api.verifyErrorString, "X509_verify_cert_error_string");
    bindCrypto(l.api.d2iX509, "d2i_X509");
    bindCrypto(l.api.x509Free, "X509_free");
    bindSsl(l.api.ctxSetMsgCallback, "SSL_CTX_set_msg_callback");
    bindSsl(l.api.ctxGetInfoCallback, "SSL_CTX_get_info_callback");
    bindSsl(l.api.ctxSetInfoCallback, "SSL_CTX_set_info_callback");
    bindSsl(l.api.ctxSetKeylogCallback, "SSL_CTX_set_keylog_callback");
    bindSsl(l.api.alpnSelected, "SSL_get0_alpn_selected");
    bindCrypto(l.api.errPeekError, "ERR_peek_error");
    bindCrypto(l.api.errNew, "ERR_new");
    bindCrypto(l.api.errSetDebug, "ERR_set_debug");
    bindCrypto(l.api.errSetError, "ERR_set_error");
    return l;
  }();
  return loaded;
}

// libssl's verify callback takes no pointer of ours: the handshake's thread says where its refusal goes.
thread_local Refusal* tRefusal = nullptr;

// libssl's verdict stands as it is: the callback only notes the first certificate it refused.
int OnVerify(int ok, X509_STORE_CTX* ctx) {
  if (ok == 0 && tRefusal != nullptr && tRefusal->error == 0) {
    tRefusal->error = LoadedSsl().api.storeCtxGetError(ctx);
    // A refusal without a reason still is one.
    if (tRefusal->error == 0) tRefusal->error = X509_V_ERR_UNSPECIFIED;
  }
  return ok;
}

// Why a handshake failed, held while its alert goes out. Inside an HTTPS proxy's tunnel the alert is written through
// the proxy's own TLS connection, whose every write begins by clearing the thread's error queue: libcurl would then
// find no error and report the socket's state instead. The error is noted as the alert's record is made, before it
// is written, and put back once the write has cleared it, so that the failure reads as it does without the proxy.
struct HeldError {
  const SSL* ssl = nullptr;
  unsigned long code = 0;
};
thread_local HeldError tHeld;

void OnMessage(int writing, int, int contentType, const void* buf, size_t len, SSL* ssl, void*) {
  if (writing == 0 || len < 1) return;
  // The type of a record in the clear, or the inner type of an encrypted one.
  if (contentType != SSL3_RT_HEADER && contentType != SSL3_RT_INNER_CONTENT_TYPE) return;
  if (static_cast<const unsigned char*>(buf)[0] != SSL3_RT_ALERT) return;
  tHeld = HeldError{ssl, LoadedSsl().api.errPeekError()};
}

void OnInfo(const SSL* ssl, int where, int alert) {
  if (where != SSL_CB_WRITE_ALERT) return;
  const HeldError held = std::exchange(tHeld, HeldError{});
  if (held.ssl != ssl || held.code == 0 || (alert >> 8) != SSL3_AL_FATAL) return;
  const SslApi& api = LoadedSsl().api;
  if (api.errPeekError() != 0) return;
  api.errNew();
  api.errSetDebug(nullptr, 0, nullptr);
  api.errSetError(ERR_GET_LIB(held.code), ERR_GET_REASON(held.code), nullptr);
}

// The bytes of a regular file (a symbolic link followed), or nothing: a file that cannot be read is passed over,
// and anything else (a folder, a FIFO that would wait for a writer) is no certificate file.
std::optional<std::string> ReadRegularFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buf[16 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The names of a folder's entries that may hold certificates of their own: a symbolic link to another entry of the
// same folder (the hashed names of a rehashed folder) would only repeat one. Nothing when it cannot be listed.
std::optional<std::vector<std::string>> FolderEntries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      char target[4096];
      ssize_t n = ::readlink((folder + "/" + name).c_str(), target, sizeof target);
      if (n > 0 && std::string_view(target, static_cast<size_t>(n)).find('/') == std::string_view::npos) continue;
    }
    names.push_back(std::move(name));
  }
  ::closedir(d);
  return names;
}

}  // namespace

std::vector<std::string> PemCertificates(std::string_view text) {
  static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";
  std::vector<std::string> out;
  for (size_t at = text.find(kBegin); at != std::string_view::npos; at = text.find(kBegin, at)) {
    at += kBegin.size();
    // The label ends its line; a block whose END is missing ends the search.
    const size_t eol = text.find('\n', at);
    const size_t end = text.find(kEnd, at);
    if (end == std::string_view::npos) break;
    if (eol == std::string_view::npos || eol > end ||
        text.substr(at, eol - at).find_first_not_of(" \t\r") != std::string_view::npos) {
      continue;
    }
    std::string_view body = text.substr(eol + 1, end - eol - 1);
    at = end + kEnd.size();
    // A block with headers ("Proc-Type: …") is an encrypted or annotated one, not a plain certificate.
    if (body.find(':') != std::string_view::npos) continue;
    std::string b64;
    for (char c : body) {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') b64 += c;
    }
    auto der = base64::Decode(b64);
    if (der && !der->empty()) out.push_back(std::move(*der));
  }
  return out;
}

Roots ReadRoots(std::string_view certFile, std::string_view certDirs) {
  Roots roots;
  // A folder often holds its certificates twice, one by one and in a bundle: each is read into the store once.
  std::unordered_set<std::string> seen;
  auto take = [&](const std::string& path) {
    auto bytes = ReadRegularFile(path);
    if (!bytes) return;
    for (auto& der : PemCertificates(*bytes)) {
      if (seen.insert(der).second) roots.der.push_back(std::move(der));
    }
  };
  if (!certFile.empty()) take(std::string(certFile));
  roots.system = certFile.empty() || certDirs.empty();
  while (!certDirs.empty()) {
    const size_t colon = certDirs.find(':');
    const std::string folder(certDirs.substr(0, colon));
    certDirs.remove_prefix(colon == std::string_view::npos ? certDirs.size() : colon + 1);
    if (folder.empty()) continue;
    if (auto names = FolderEntries(folder)) {
      for (const auto& name : *names) take(folder + "/" + name);
    }
  }
  return roots;
}

Result<void> Load() {
  const Loaded& l = LoadedSsl();
  if (l.err) return Fail(l.err);
  return {};
}

// The certificates of a set of roots, decoded once; freed with the last run that holds them.
struct DecodedRoots {
  DecodedRoots(const SslApi& api, const std::vector<std::string>& der) : free(api.x509Free) {
    for (const std::string& one : der) {
      const auto* p = reinterpret_cast<const unsigned char*>(one.data());
      // A certificate libcrypto cannot read is passed over, as any other file of the folder that is none.
      if (X509* cert = api.d2iX509(nullptr, &p, static_cast<long>(one.size()))) certs.push_back(cert);
    }
  }
  ~DecodedRoots() {
    for (X509* cert : certs) free(cert);
  }
  DecodedRoots(const DecodedRoots&) = delete;
  DecodedRoots& operator=(const DecodedRoots&) = delete;

  decltype(&::X509_free) free;
  std::vector<X509*> certs;
};

void PrepareContext(void* sslCtx, const Roots& roots) {
  const SslApi& api = LoadedSsl().api;
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  // libcurl sets the verification mode and no callback of its own; the mode is kept whatever it is.
  if (api.ctxGetVerifyCallback(ctx) == nullptr) api.ctxSetVerify(ctx, api.ctxGetVerifyMode(ctx), &OnVerify);
  // libcurl watches the messages only in its verbose mode, which is never on, and sets no state callback.
  if (api.ctxGetInfoCallback(ctx) == nullptr) {
    api.ctxSetMsgCallback(ctx, &OnMessage);
    api.ctxSetInfoCallback(ctx, &OnInfo);
  }
  // libcurl looks up SSLKEYLOGFILE in the environment by itself and writes each session's secrets to the file it
  // names; the run reads its environment from the process value alone, and no secret is written down in the clear.
  api.ctxSetKeylogCallback(ctx, nullptr);
  if (roots.der.empty()) return;
  if (roots.decoded == nullptr) roots.decoded = std::make_shared<const DecodedRoots>(api, roots.der);
  // The store takes a reference of its own to each certificate.
  X509_STORE* store = api.ctxGetCertStore(ctx);
  for (X509* cert : roots.decoded->certs) api.storeAddCert(store, cert);
}

RefusalScope::RefusalScope(Refusal* refusal) : previous_(tRefusal) { tRefusal = refusal; }
RefusalScope::~RefusalScope() { tRefusal = previous_; }

bool AgreedHttp2(const void* ssl) {
  const Loaded& l = LoadedSsl();
  if (l.err || ssl == nullptr) return false;
  const unsigned char* name = nullptr;
  unsigned int len = 0;
  l.api.alpnSelected(static_cast<const SSL*>(ssl), &name, &len);
  return name != nullptr && std::string_view(reinterpret_cast<const char*>(name), len) == "h2";
}

std::string VerifyErrorText(long error) {
  const char* text = LoadedSsl().api.verifyErrorString(error);
  return text != nullptr ? text : "certificate verify failed";
}

}  // namespace vorn::http::tls
