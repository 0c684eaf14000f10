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

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/base64.h"
#include "base/library.h"

namespace vorn::http::tls {

namespace {

constexpr char kSystemDir[] = "/etc/ssl/certs";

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
  decltype(&::X509_STORE_add_lookup) storeAddLookup;
  decltype(&::X509_LOOKUP_hash_dir) lookupHashDir;
  decltype(&::X509_LOOKUP_ctrl) lookupCtrl;
  decltype(&::X509_LOOKUP_meth_new) lookupMethNew;
  decltype(&::X509_LOOKUP_meth_set_get_by_subject) lookupMethSetBySubject;
  decltype(&::X509_LOOKUP_set_method_data) lookupSetData;
  decltype(&::X509_LOOKUP_get_method_data) lookupGetData;
  decltype(&::X509_LOOKUP_get_store) lookupGetStore;
  decltype(&::X509_NAME_hash_ex) nameHash;
  decltype(&::X509_NAME_cmp) nameCmp;
  decltype(&::X509_get_subject_name) subjectName;
  decltype(&::X509_OBJECT_set1_X509) objectSet1X509;
  decltype(&::d2i_X509_NAME) d2iName;
  decltype(&::X509_NAME_free) nameFree;
  decltype(&::X509_load_cert_file) loadCertFile;
  decltype(&::X509_STORE_lock) storeLock;
  decltype(&::X509_STORE_unlock) storeUnlock;
  decltype(&::X509_STORE_get0_objects) storeObjects;
  decltype(&::X509_OBJECT_retrieve_by_subject) retrieveBySubject;
  decltype(&::X509_OBJECT_get0_X509) objectX509;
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
    bindCrypto(l.api.storeAddLookup, "X509_STORE_add_lookup");
    bindCrypto(l.api.lookupHashDir, "X509_LOOKUP_hash_dir");
    bindCrypto(l.api.lookupCtrl, "X509_LOOKUP_ctrl");
    bindCrypto(l.api.lookupMethNew, "X509_LOOKUP_meth_new");
    bindCrypto(l.api.lookupMethSetBySubject, "X509_LOOKUP_meth_set_get_by_subject");
    bindCrypto(l.api.lookupSetData, "X509_LOOKUP_set_method_data");
    bindCrypto(l.api.lookupGetData, "X509_LOOKUP_get_method_data");
    bindCrypto(l.api.lookupGetStore, "X509_LOOKUP_get_store");
    bindCrypto(l.api.nameHash, "X509_NAME_hash_ex");
    bindCrypto(l.api.nameCmp, "X509_NAME_cmp");
    bindCrypto(l.api.subjectName, "X509_get_subject_name");
    bindCrypto(l.api.objectSet1X509, "X509_OBJECT_set1_X509");
    bindCrypto(l.api.d2iName, "d2i_X509_NAME");
    bindCrypto(l.api.nameFree, "X509_NAME_free");
    bindCrypto(l.api.loadCertFile, "X509_load_cert_file");
    bindCrypto(l.api.storeLock, "X509_STORE_lock");
    bindCrypto(l.api.storeUnlock, "X509_STORE_unlock");
    bindCrypto(l.api.storeObjects, "X509_STORE_get0_objects");
    bindCrypto(l.api.retrieveBySubject, "X509_OBJECT_retrieve_by_subject");
    bindCrypto(l.api.objectX509, "X509_OBJECT_get0_X509");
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

// A file as the system knows it, whatever name or link reached it.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};
struct FileIdHash {
  size_t operator()(const FileId& id) const { return std::hash<uint64_t>()(id.ino * 31 + id.dev); }
};
using FileIds = std::unordered_set<FileId, FileIdHash>;

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// The bytes of a regular file (a symbolic link followed), or nothing: a file that cannot be read is passed over,
// and anything else (a folder, a FIFO that would wait for a writer) is no certificate file. A file already read
// (under another name, or through a link) is not read again.
std::optional<std::string> ReadRegularFile(const std::string& path, FileIds& read) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (!read.insert(FileId{st.st_dev, st.st_ino}).second) return std::nullopt;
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

// Whether a name is one libcrypto's lookup of a hashed folder opens: eight hex digits of the subject's hash, a dot,
// then the certificate's ("0") or revocation list's ("r0") number among those of that hash.
bool IsHashedName(std::string_view name) {
  if (name.size() < 10 || name[8] != '.') return false;
  for (size_t i = 0; i < 8; ++i) {
    if (std::isxdigit(static_cast<unsigned char>(name[i])) == 0 || std::isupper(static_cast<unsigned char>(name[i])))
      return false;
  }
  std::string_view n = name.substr(9);
  if (n.front() == 'r') n.remove_prefix(1);
  return !n.empty() && n.find_first_not_of("0123456789") == std::string_view::npos;
}

// A folder of SSL_CERT_DIR: whether its certificates are named by hash, and the files that no hashed name reaches,
// which are read whole. An entry under a hashed name or one a hashed name links to is found by the lookup when a
// handshake asks for its subject; the others (a bundle, a file added without rehashing) would never be.
struct Folder {
  bool hashed = false;
  std::vector<std::string> unreached;
};
std::optional<Folder> ListFolder(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return std::nullopt;
  Folder f;
  std::vector<std::pair<std::string, unsigned char>> others;
  std::unordered_set<std::string> linked;  // the folder's names a hashed name links to
  FileIds linkedIds;                      // and the files it links to elsewhere
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!IsHashedName(name)) {
      others.emplace_back(std::move(name), e->d_type);
      continue;
    }
    f.hashed = true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    char target[4096];
    const ssize_t n = ::readlinkat(::dirfd(d), name.c_str(), target, sizeof target);
    if (n <= 0) continue;
    const std::string_view to(target, static_cast<size_t>(n));
    if (to.find('/') == std::string_view::npos) {
      linked.emplace(to);
    } else if (auto id = IdOf(folder + "/" + name)) {
      linkedIds.insert(*id);
    }
  }
  ::closedir(d);
  for (auto& [name, type] : others) {
    if (linked.count(name) != 0) continue;
    // Only a file a hashed name may reach by another path needs a look at what it is.
    if (!linkedIds.empty() && (type == DT_LNK || type == DT_UNKNOWN || type == DT_REG)) {
      auto id = IdOf(folder + "/" + name);
      if (id && linkedIds.count(*id) != 0) continue;
    }
    f.unreached.push_back(folder + "/" + name);
  }
  return f;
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
  FileIds read;
  auto take = [&](const std::string& path) {
    auto bytes = ReadRegularFile(path, read);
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
    auto listed = ListFolder(folder);
    if (!listed) continue;
    if (listed->hashed && std::find(roots.hashedDirs.begin(), roots.hashedDirs.end(), folder) == roots.hashedDirs.end())
      roots.hashedDirs.push_back(folder);
    for (const auto& path : listed->unreached) take(path);
  }
  return roots;
}

Result<void> Load() {
  const Loaded& l = LoadedSsl();
  if (l.err) return Fail(l.err);
  return {};
}

namespace {

// One DER element of in at *at: its tag, and where its contents begin and end; *at moves past it.
struct Element {
  unsigned char tag = 0;
  size_t begin = 0, end = 0;
};
std::optional<Element> NextElement(std::string_view in, size_t* at) {
  size_t p = *at;
  if (p + 2 > in.size()) return std::nullopt;
  Element e;
  e.tag = static_cast<unsigned char>(in[p++]);
  size_t len = static_cast<unsigned char>(in[p++]);
  if (len & 0x80) {
    const size_t bytes = len & 0x7f;
    if (bytes == 0 || bytes > 4 || p + bytes > in.size()) return std::nullopt;
    len = 0;
    for (size_t i = 0; i < bytes; ++i) len = (len << 8) | static_cast<unsigned char>(in[p++]);
  }
  if (len > in.size() - p) return std::nullopt;
  e.begin = p;
  e.end = p + len;
  *at = e.end;
  return e;
}

// The subject of a DER certificate, its element whole (the sixth of the signed part, or fifth without a version).
std::optional<std::string_view> SubjectOf(std::string_view der) {
  size_t at = 0;
  auto cert = NextElement(der, &at);
  if (!cert || cert->tag != 0x30) return std::nullopt;
  at = cert->begin;
  auto tbs = NextElement(der, &at);
  if (!tbs || tbs->tag != 0x30) return std::nullopt;
  std::string_view body = der.substr(0, tbs->end);
  at = tbs->begin;
  std::optional<Element> e = NextElement(body, &at);
  if (e && e->tag == 0xa0) e = NextElement(body, &at);  // the version
  for (int skip = 0; e && skip < 3; ++skip) e = NextElement(body, &at);  // serial, signature, issuer, validity
  const size_t start = at;
  e = NextElement(body, &at);
  if (!e || e->tag != 0x30) return std::nullopt;
  return body.substr(start, e->end - start);
}

}  // namespace

// The certificates read whole, found by subject for the process's life: only their subjects are decoded at first (a
// whole certificate costs libcrypto many times more), and a certificate the first time a handshake asks for its
// subject. A context is handed the lookup, and a handshake takes into its store only the certificates whose subject
// its verification asks for. Kept for the life of the process, since contexts that outlive any one exchange hold a
// pointer to it.
struct DecodedRoots {
  struct Entry {
    const std::string* der;
    X509_NAME* subject;
    X509* cert = nullptr;  // once decoded
    bool spoilt = false;   // libcrypto could not read it
  };
  DecodedRoots(const SslApi& api, const std::vector<std::string>& der) {
    for (const std::string& one : der) {
      auto subject = SubjectOf(one);
      if (!subject) continue;
      const auto* p = reinterpret_cast<const unsigned char*>(subject->data());
      X509_NAME* name = api.d2iName(nullptr, &p, static_cast<long>(subject->size()));
      if (name == nullptr) continue;
      int ok = 0;
      const unsigned long hash = api.nameHash(name, nullptr, nullptr, &ok);
      if (ok == 0) {
        api.nameFree(name);
        continue;
      }
      bySubject.emplace(hash, entries.size());
      entries.push_back(Entry{&one, name});
    }
  }
  DecodedRoots(const DecodedRoots&) = delete;
  DecodedRoots& operator=(const DecodedRoots&) = delete;

  // The certificate of an entry, decoded the first time; nothing when libcrypto cannot read it (passed over, as any
  // other file of a folder that is none).
  X509* Certificate(const SslApi& api, Entry& e) const {
    std::lock_guard<std::mutex> lock(mu);
    if (e.cert == nullptr && !e.spoilt) {
      const auto* p = reinterpret_cast<const unsigned char*>(e.der->data());
      e.cert = api.d2iX509(nullptr, &p, static_cast<long>(e.der->size()));
      e.spoilt = e.cert == nullptr;
    }
    return e.cert;
  }

  // The certificates of the hashed folders' files of a subject's hash, read and decoded the first time a handshake
  // asks for it: "<hash>.0", "<hash>.1" and on up to the first number missing, as libcrypto's lookup reads them.
  const std::vector<X509*>& Hashed(const SslApi& api, unsigned long hash) const {
    std::lock_guard<std::mutex> lock(mu);
    auto [it, added] = hashed.try_emplace(hash);
    if (!added) return it->second;
    char name[32];
    FileIds read;
    for (const std::string& dir : dirs) {
      for (int n = 0;; ++n) {
        std::snprintf(name, sizeof name, "/%08lx.%d", hash, n);
        const std::string path = dir + name;
        if (::access(path.c_str(), F_OK) != 0) break;
        auto bytes = ReadRegularFile(path, read);
        if (!bytes) continue;
        for (const std::string& der : PemCertificates(*bytes)) {
          const auto* p = reinterpret_cast<const unsigned char*>(der.data());
          if (X509* cert = api.d2iX509(nullptr, &p, static_cast<long>(der.size()))) it->second.push_back(cert);
        }
      }
    }
    return it->second;
  }

  std::vector<std::string> dirs;  // the hashed folders of the settings
  bool systemDir = false;         // the system's hashed folder is looked up after them
  mutable std::mutex mu;
  mutable std::vector<Entry> entries;
  mutable std::unordered_map<unsigned long, std::vector<X509*>> hashed;
  std::unordered_multimap<unsigned long, size_t> bySubject;
};

namespace {

// The lookup libcrypto asks for the certificates of a subject when its store holds none: every certificate of the
// roots with that subject, read whole or from a hashed folder, goes into the store (each may be the issuer), and the
// first is the answer, lent as the store holds it, as the lookup of a hashed folder lends it. One lookup for every
// source, so that a subject found in one is still looked for in the others, as when all were read beforehand.
int FindBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
  const SslApi& api = LoadedSsl().api;
  const auto* roots = static_cast<const DecodedRoots*>(api.lookupGetData(lookup));
  if (type != X509_LU_X509 || roots == nullptr || name == nullptr) return 0;
  int ok = 0;
  const unsigned long hash = api.nameHash(name, nullptr, nullptr, &ok);
  if (ok == 0) return 0;
  X509_STORE* store = api.lookupGetStore(lookup);
  X509* first = nullptr;
  auto [from, to] = roots->bySubject.equal_range(hash);
  for (auto it = from; it != to; ++it) {
    DecodedRoots::Entry& e = roots->entries[it->second];
    if (api.nameCmp(e.subject, name) != 0) continue;
    X509* cert = roots->Certificate(api, e);
    if (cert == nullptr || api.storeAddCert(store, cert) == 0) continue;
    if (first == nullptr) first = cert;
  }
  for (X509* cert : roots->Hashed(api, hash)) {
    if (api.nameCmp(api.subjectName(cert), name) != 0 || api.storeAddCert(store, cert) == 0) continue;
    if (first == nullptr) first = cert;
  }
  // The system's folder is read by libcrypto's own loader, as libcurl's lookup of it reads it.
  if (roots->systemDir) {
    char path[64];
    for (int n = 0;; ++n) {
      std::snprintf(path, sizeof path, "%s/%08lx.%d", kSystemDir, hash, n);
      if (::access(path, F_OK) != 0) break;
      api.loadCertFile(lookup, path, X509_FILETYPE_PEM);
    }
    if (first == nullptr && api.storeLock(store) != 0) {
      const X509_OBJECT* found = api.retrieveBySubject(api.storeObjects(store), X509_LU_X509, name);
      first = found != nullptr ? api.objectX509(found) : nullptr;
      api.storeUnlock(store);
    }
  }
  if (first == nullptr || api.objectSet1X509(ret, first) == 0) return 0;
  api.x509Free(first);
  return 1;
}

X509_LOOKUP_METHOD* RootsLookup() {
  static X509_LOOKUP_METHOD* const method = [] {
    const SslApi& api = LoadedSsl().api;
    X509_LOOKUP_METHOD* m = api.lookupMethNew("vorn trusted roots");
    if (m != nullptr) api.lookupMethSetBySubject(m, &FindBySubject);
    return m;
  }();
  return method;
}

}  // namespace

namespace {

// What the settings name as it stands: the identity, size and time of change of the file and of each folder (whose
// time changes as entries come and go), so that roots replaced while the process runs are read again.
std::string Stamp(const std::string& certFile, const std::string& certDirs) {
  std::string stamp;
  auto add = [&](const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      stamp += "-;";
      return;
    }
    stamp += std::to_string(st.st_dev) + ',' + std::to_string(st.st_ino) + ',' + std::to_string(st.st_size) + ',' +
             std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + ';';
  };
  if (!certFile.empty()) add(certFile);
  std::string_view dirs = certDirs;
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string folder(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (!folder.empty()) add(folder);
  }
  return stamp;
}

}  // namespace

const Roots& SharedRoots(const std::string& certFile, const std::string& certDirs) {
  // Few settings are ever seen in one process; each one's roots live as long as it, as the contexts' lookups do.
  // Never destroyed: a context libcurl frees at exit may still hold a lookup of them.
  static std::mutex mu;
  static auto* const all = new std::map<std::string, std::unique_ptr<Roots>>();
  std::string key = certFile;
  key += '\0';
  key += certDirs;
  key += '\0';
  key += Stamp(certFile, certDirs);
  std::lock_guard<std::mutex> lock(mu);
  auto& roots = (*all)[key];
  if (roots == nullptr) {
    roots = std::make_unique<Roots>(ReadRoots(certFile, certDirs));
    struct stat st;
    roots->systemDir = roots->system && ::stat(kSystemDir, &st) == 0 && S_ISDIR(st.st_mode);
    if (!LoadedSsl().err) {
      auto decoded = std::make_shared<DecodedRoots>(LoadedSsl().api, roots->der);
      decoded->dirs = roots->hashedDirs;
      decoded->systemDir = roots->systemDir;
      roots->decoded = std::move(decoded);
    }
  }
  return *roots;
}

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
  const DecodedRoots* decoded = roots.decoded.get();
  if (decoded == nullptr || (decoded->entries.empty() && decoded->dirs.empty() && !decoded->systemDir) ||
      RootsLookup() == nullptr) {
    return;
  }
  if (X509_LOOKUP* lookup = api.storeAddLookup(api.ctxGetCertStore(ctx), RootsLookup())) {
    api.lookupSetData(lookup, const_cast<DecodedRoots*>(decoded));
  }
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
