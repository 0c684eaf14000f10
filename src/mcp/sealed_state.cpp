// Sealing with AES-256-GCM from the system's libcrypto, loaded when state is first sealed or opened (a run of the
// command line never pays for it); the key files, and the key of the configuration directory made once.
#include "mcp/sealed_state.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/library.h"
#include "base/random.h"

namespace vorn::mcp {

namespace {

constexpr size_t kSealNonceSize = 12;
constexpr size_t kSealTagSize = 16;
constexpr std::string_view kStateKeyFile = "mcp-state.key";

struct EvpApi {
  decltype(&::EVP_CIPHER_CTX_new) ctxNew;
  decltype(&::EVP_CIPHER_CTX_free) ctxFree;
  decltype(&::EVP_CIPHER_CTX_ctrl) ctxCtrl;
  decltype(&::EVP_aes_256_gcm) aes256gcm;
  decltype(&::EVP_EncryptInit_ex) encryptInit;
  decltype(&::EVP_EncryptUpdate) encryptUpdate;
  decltype(&::EVP_EncryptFinal_ex) encryptFinal;
  decltype(&::EVP_DecryptInit_ex) decryptInit;
  decltype(&::EVP_DecryptUpdate) decryptUpdate;
  decltype(&::EVP_DecryptFinal_ex) decryptFinal;
};

using EvpLoaded = LoadedFunctions<EvpApi>;

const EvpLoaded& LoadedEvp() {
  static const EvpLoaded loaded = LoadFunctions<EvpApi>(
      "libcrypto.so.3", RTLD_LAZY | RTLD_LOCAL, "libcrypto.so.3",
      [](const std::string&) {
        return NewError("libcrypto.so.3 (OpenSSL 3) cannot be loaded: state cannot be sealed");
      },
      [](SymbolBinder& bind, EvpApi& api) {
        bind(api.ctxNew, "EVP_CIPHER_CTX_new");
        bind(api.ctxFree, "EVP_CIPHER_CTX_free");
        bind(api.ctxCtrl, "EVP_CIPHER_CTX_ctrl");
        bind(api.aes256gcm, "EVP_aes_256_gcm");
        bind(api.encryptInit, "EVP_EncryptInit_ex");
        bind(api.encryptUpdate, "EVP_EncryptUpdate");
        bind(api.encryptFinal, "EVP_EncryptFinal_ex");
        bind(api.decryptInit, "EVP_DecryptInit_ex");
        bind(api.decryptUpdate, "EVP_DecryptUpdate");
        bind(api.decryptFinal, "EVP_DecryptFinal_ex");
      });
  return loaded;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
int Length(std::string_view s) { return static_cast<int>(s.size()); }

// The cipher's context, freed however the sealing ends.
class CipherContext {
 public:
  explicit CipherContext(const EvpApi& api) : api_(api), ctx_(api.ctxNew()) {}
  ~CipherContext() {
    if (ctx_ != nullptr) api_.ctxFree(ctx_);
  }
  CipherContext(const CipherContext&) = delete;
  CipherContext& operator=(const CipherContext&) = delete;
  EVP_CIPHER_CTX* get() const { return ctx_; }

 private:
  const EvpApi& api_;
  EVP_CIPHER_CTX* ctx_;
};

// nonce ‖ sealed ‖ tag of plain under key, with aad authenticated; none when the library fails.
std::optional<std::string> SealWith(const EvpApi& api, std::string_view key, std::string_view aad,
                                    std::string_view plain) {
  CipherContext ctx(api);
  if (ctx.get() == nullptr) return std::nullopt;
  std::string out = RandomBytes(kSealNonceSize);
  out.resize(kSealNonceSize + plain.size() + kSealTagSize);
  int n = 0;
  if (api.encryptInit(ctx.get(), api.aes256gcm(), nullptr, nullptr, nullptr) != 1 ||
      api.ctxCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kSealNonceSize), nullptr) != 1 ||
      api.encryptInit(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(out)) != 1 ||
      api.encryptUpdate(ctx.get(), nullptr, &n, Bytes(aad), Length(aad)) != 1) {
    return std::nullopt;
  }
  unsigned char* body = Bytes(out) + kSealNonceSize;
  if (!plain.empty() && api.encryptUpdate(ctx.get(), body, &n, Bytes(plain), Length(plain)) != 1) return std::nullopt;
  int last = 0;
  if (api.encryptFinal(ctx.get(), body + plain.size(), &last) != 1 || last != 0) return std::nullopt;
  if (api.ctxCtrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kSealTagSize), body + plain.size()) != 1) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> OpenWith(const EvpApi& api, std::string_view key, std::string_view aad,
                                    std::string_view sealed) {
  CipherContext ctx(api);
  if (ctx.get() == nullptr) return std::nullopt;
  const std::string_view nonce = sealed.substr(0, kSealNonceSize);
  const std::string_view body = sealed.substr(kSealNonceSize, sealed.size() - kSealNonceSize - kSealTagSize);
  std::string tag(sealed.substr(sealed.size() - kSealTagSize));
  std::string plain(body.size(), '\0');
  int n = 0;
  if (api.decryptInit(ctx.get(), api.aes256gcm(), nullptr, nullptr, nullptr) != 1 ||
      api.ctxCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kSealNonceSize), nullptr) != 1 ||
      api.decryptInit(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      api.decryptUpdate(ctx.get(), nullptr, &n, Bytes(aad), Length(aad)) != 1) {
    return std::nullopt;
  }
  if (!body.empty() && api.decryptUpdate(ctx.get(), Bytes(plain), &n, Bytes(body), Length(body)) != 1) {
    return std::nullopt;
  }
  if (api.ctxCtrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kSealTagSize), Bytes(tag)) != 1) {
    return std::nullopt;
  }
  int last = 0;
  // The tag is checked here: a text changed anywhere, or sealed under another key or prefix, fails.
  if (api.decryptFinal(ctx.get(), Bytes(plain) + body.size(), &last) != 1) return std::nullopt;
  return plain;
}

std::string FileModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The key of a file; *missing when there is no such file.
Result<std::string> ReadKey(const std::string& path, bool* missing) {
  if (missing != nullptr) *missing = false;
  // O_NONBLOCK: a FIFO in its place never holds the start up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (missing != nullptr) *missing = err == ENOENT;
    return Fail(NewError(Format("cannot read the state key file %s: %s", path, SystemReason(err))));
  }
  std::string key;
  Error err;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = NewError(Format("cannot read the state key file %s: %s", path, SystemReason(errno)));
  } else if (!S_ISREG(st.st_mode)) {
    err = NewError(Format("the state key file %s is not a regular file", path));
  } else if ((st.st_mode & 077) != 0) {
    // Whoever reads it can read and forge every task id and confirmation: nobody but its owner may read or change it.
    err = NewError(Format("the state key file %s may be read or changed by group or others (mode %s): run chmod 600 %s",
                          path, FileModeText(st.st_mode), path));
  } else {
    key.resize(kStateKeySize);
    size_t got = 0;
    while (got < kStateKeySize) {
      const ssize_t n = ::read(fd, key.data() + got, kStateKeySize - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = NewError(Format("cannot read the state key file %s: %s", path, SystemReason(errno)));
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (!err && got < kStateKeySize) {
      err =
          NewError(Format("the state key file %s holds %d bytes: a key is its first %d bytes (head -c %d "
                          "/dev/urandom > FILE makes one)",
                          path, got, kStateKeySize, kStateKeySize));
    }
  }
  ::close(fd);
  if (err) return Fail(std::move(err));
  return key;
}

Error MakeDirectory(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return NewError(Format("cannot make %s: %s", dir, SystemReason(ENOTDIR)));
  }
  if (const size_t slash = dir.find_last_of('/'); slash != std::string::npos && slash > 0) {
    if (Error err = MakeDirectory(dir.substr(0, slash))) return err;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return NewError(Format("cannot make %s: %s", dir, SystemReason(errno)));
  }
  return {};
}

// Writes a new key under a name of its own beside path, then links it to path; a key another process linked there
// first is left as it is. The name of its own is removed either way.
Error PlaceNewKey(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string temp = path.substr(0, slash + 1) + "." + std::string(kStateKeyFile) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) return NewError(Format("cannot write the state key file %s: %s", path, SystemReason(errno)));
  const std::string key = RandomBytes(kStateKeySize);
  size_t put = 0;
  Error err;
  while (put < key.size()) {
    const ssize_t n = ::write(fd, key.data() + put, key.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = NewError(Format("cannot write the state key file %s: %s", path, SystemReason(errno)));
      break;
    }
    put += static_cast<size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) {
    err = NewError(Format("cannot write the state key file %s: %s", path, SystemReason(errno)));
  }
  ::close(fd);
  if (!err && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    err = NewError(Format("cannot write the state key file %s: %s", path, SystemReason(errno)));
  }
  ::unlink(temp.c_str());
  return err;
}

}  // namespace

Result<std::string> StateKeys::Seal(std::string_view prefix, std::string_view plain) const {
  if (keys_.empty()) return Fail(NewError("no state key is loaded"));
  const EvpLoaded& evp = LoadedEvp();
  if (evp.err) return Fail(evp.err);
  std::optional<std::string> sealed = SealWith(evp.api, keys_.front(), prefix, plain);
  if (!sealed) return Fail(NewError("libcrypto could not seal the state"));
  std::string out(prefix);
  base64::Append(out, *sealed, base64::kRawURL);
  return out;
}

std::optional<std::string> StateKeys::Open(std::string_view prefix, std::string_view sealed) const {
  if (keys_.empty() || !sealed.starts_with(prefix)) return std::nullopt;
  const std::string_view text = sealed.substr(prefix.size());
  auto bytes = base64::Decode(text, base64::kRawURL);
  // Only the text a seal wrote: Decode passes over line breaks, and a last character whose unused bits differ decodes
  // to the same bytes.
  if (!bytes || bytes->size() < kSealNonceSize + kSealTagSize || base64::Encode(*bytes, base64::kRawURL) != text) {
    return std::nullopt;
  }
  const EvpLoaded& evp = LoadedEvp();
  if (evp.err) return std::nullopt;
  for (const std::string& key : keys_) {
    if (std::optional<std::string> plain = OpenWith(evp.api, key, prefix, *bytes)) return plain;
  }
  return std::nullopt;
}

Result<std::string> ReadStateKeyFile(const std::string& path) { return ReadKey(path, nullptr); }

Result<StateKeys> ReadStateKeyFiles(std::span<const std::string> paths) {
  std::vector<std::string> keys;
  for (const std::string& path : paths) {
    auto key = ReadStateKeyFile(path);
    if (!key) return Fail(key.error());
    keys.push_back(std::move(*key));
  }
  return StateKeys(std::move(keys));
}

std::string ConfigStateKeyPath(const std::string& home) {
  std::string dir = home;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir != "/") dir += '/';
  return dir + ".config/vorn/" + std::string(kStateKeyFile);
}

Result<std::string> ConfigStateKey(const std::string& home) {
  if (home.empty()) return Fail(NewError("$HOME is not defined"));
  const std::string path = ConfigStateKeyPath(home);
  bool missing = false;
  auto key = ReadKey(path, &missing);
  if (key || !missing) return key;
  if (Error err = MakeDirectory(path.substr(0, path.find_last_of('/')))) return Fail(std::move(err));
  if (Error err = PlaceNewKey(path)) return Fail(std::move(err));
  return ReadKey(path, nullptr);
}

const StateKeys& StateSeal::keys() {
  if (loaded_) return keys_;
  loaded_ = true;
  Result<StateKeys> loaded = StateKeys();
  if (load_) loaded = load_();
  if (loaded && !loaded->empty()) {
    keys_ = std::move(*loaded);
    return keys_;
  }
  keys_ = StateKeys({RandomBytes(kStateKeySize)});
  if (warn_) warn_(loaded ? std::string("no state key is given") : loaded.error().Text());
  return keys_;
}

StateSeal::Spent StateSeal::Spend(std::string_view nonce, int64_t expiresMs, int64_t nowMs) {
  while (!expiries_.empty() && expiries_.begin()->first <= nowMs) {
    spent_.erase(spent_.find(expiries_.begin()->second));
    expiries_.erase(expiries_.begin());
  }
  if (spent_.find(nonce) != spent_.end()) return Spent::kBefore;
  if (spent_.size() >= kSpentMost) return Spent::kFull;
  const auto at = spent_.emplace(std::string(nonce)).first;
  expiries_.emplace(expiresMs, *at);
  return Spent::kNow;
}

}  // namespace vorn::mcp
