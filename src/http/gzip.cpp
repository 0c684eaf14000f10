// The gzip decoder of answer bodies, over zlib loaded with dlopen (the libcurl the transport loads needs it anyway).
// A read inflates into the caller's buffer straight from a window of compressed bytes: memory stays one window and
// zlib's state, whatever the body's size.
#include "http/gzip.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace vorn::http {

namespace {

struct ZlibApi {
  decltype(&::inflateInit2_) init;
  decltype(&::inflate) inflate;
  decltype(&::inflateReset) reset;
  decltype(&::inflateEnd) end;
};

struct Loaded {
  ZlibApi api{};
  Error err;
};

const Loaded& LoadedZlib() {
  static const Loaded loaded = [] {
    Loaded l;
    void* lib = dlopen("libz.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = dlerror();
      l.err = NewError(std::string("cannot load zlib (libz.so.1): ") + (why ? why : "not found"));
      return l;
    }
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
      void* sym = dlsym(lib, name);
      if (sym == nullptr) {
        if (ok) l.err = NewError(std::string("libz.so.1 lacks ") + name);
        ok = false;
        return;
      }
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
    };
    bind(l.api.init, "inflateInit2_");
    bind(l.api.inflate, "inflate");
    bind(l.api.reset, "inflateReset");
    bind(l.api.end, "inflateEnd");
    return l;
  }();
  return loaded;
}

// What the compressed bytes are read in: the size of the transport's own window.
constexpr size_t kInputWindow = 64 * 1024;

class Gunzip final : public Body {
 public:
  explicit Gunzip(std::shared_ptr<Body> inner) : inner_(std::move(inner)) {}
  ~Gunzip() override {
    if (started_) LoadedZlib().api.end(&z_);
  }
  Gunzip(const Gunzip&) = delete;
  Gunzip& operator=(const Gunzip&) = delete;

  Result<size_t> Read(char* buf, size_t n) override;
  Result<void> Close() override { return inner_->Close(); }
  int WaitFd() const override { return inner_->WaitFd(); }

 private:
  Error Fault(int code);

  std::shared_ptr<Body> inner_;
  std::vector<char> in_;
  z_stream z_{};
  bool started_ = false;
  bool inMember_ = false;   // bytes of a member have been read and its end is not reached
  bool innerDone_ = false;  // the compressed body is at its end
  int64_t consumed_ = 0;    // compressed bytes taken before the current window
  Error err_;
};

Error Gunzip::Fault(int code) {
  if (code == Z_MEM_ERROR) throw std::bad_alloc();
  std::string_view why = z_.msg != nullptr ? z_.msg : "";
  if (why == "incorrect header check" || why == "unknown compression method" || why == "unknown header flags set" ||
      why == "header crc mismatch") {
    return NewError("gzip: invalid header");
  }
  if (why == "incorrect data check" || why == "incorrect length check") return NewError("gzip: invalid checksum");
  return NewError("flate: corrupt input before offset " +
                  std::to_string(consumed_ + static_cast<int64_t>(z_.next_in - reinterpret_cast<Bytef*>(in_.data()))));
}

Result<size_t> Gunzip::Read(char* buf, size_t n) {
  if (err_) return Fail(err_);
  if (n == 0) return size_t{0};
  const ZlibApi& zlib = LoadedZlib().api;
  if (!started_) {
    if (Error e = LoadedZlib().err) return Fail(err_ = e);
    in_.resize(kInputWindow);
    // 16 + the largest window: a gzip wrapper, no other.
    int rc = zlib.init(&z_, 16 + MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (rc != Z_OK) return Fail(err_ = Fault(rc));
    started_ = true;
  }
  z_.next_out = reinterpret_cast<Bytef*>(buf);
  z_.avail_out = static_cast<uInt>(std::min<size_t>(n, UINT32_MAX));
  for (;;) {
    if (z_.avail_in == 0) {
      if (innerDone_) {
        // The end between two members is the end of the body; inside one, the body was cut short.
        if (inMember_) return Fail(err_ = NewError("unexpected EOF"));
        return size_t{0};
      }
      consumed_ += static_cast<int64_t>(z_.next_in == nullptr ? 0 : z_.next_in - reinterpret_cast<Bytef*>(in_.data()));
      auto got = inner_->Read(in_.data(), in_.size());
      if (!got) return Fail(err_ = got.error());
      if (*got == 0) {
        innerDone_ = true;
        z_.next_in = reinterpret_cast<Bytef*>(in_.data());
        continue;
      }
      z_.next_in = reinterpret_cast<Bytef*>(in_.data());
      z_.avail_in = static_cast<uInt>(*got);
    }
    if (!inMember_) {
      // Another member follows the one that ended (or the first begins).
      if (zlib.reset(&z_) != Z_OK) return Fail(err_ = Fault(Z_STREAM_ERROR));
      inMember_ = true;
    }
    int rc = zlib.inflate(&z_, Z_NO_FLUSH);
    const size_t produced = n - z_.avail_out;
    if (rc == Z_STREAM_END) {
      inMember_ = false;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z_.avail_in == 0)) {
      if (produced > 0) {
        // The bytes before the fault are the body's; the next read meets the fault.
        err_ = Fault(rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
        return produced;
      }
      return Fail(err_ = Fault(rc == Z_NEED_DICT ? Z_DATA_ERROR : rc));
    }
    if (produced > 0) return produced;
  }
}

}  // namespace

std::shared_ptr<Body> GunzipBody(std::shared_ptr<Body> compressed) {
  return std::make_shared<Gunzip>(std::move(compressed));
}

}  // namespace vorn::http
