// The gzip decoder of answer bodies, over zlib loaded with dlopen (the libcurl the transport loads needs it anyway).
// A read inflates into the caller's buffer straight from a window of compressed bytes: memory stays one window and
// zlib's state, whatever the body's size. A reader of the whole answer gets the compressed bytes read first, which
// are far fewer, so that their last member's size can reserve the result at once.
#include "http/gzip.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "base/library.h"

namespace vorn::http {

namespace {

struct ZlibApi {
  decltype(&::inflateInit2_) init;
  decltype(&::inflate) inflate;
  decltype(&::inflateReset) reset;
  decltype(&::inflateEnd) end;
};

using ZlibLoaded = LoadedFunctions<ZlibApi>;

const ZlibLoaded& LoadedZlib() {
  static const ZlibLoaded loaded = LoadFunctions<ZlibApi>(
      "libz.so.1", RTLD_LAZY | RTLD_LOCAL, "libz.so.1",
      [](const std::string& why) { return NewError("cannot load zlib (libz.so.1): " + why); },
      [](SymbolBinder& bind, ZlibApi& api) {
        bind(api.init, "inflateInit2_");
        bind(api.inflate, "inflate");
        bind(api.reset, "inflateReset");
        bind(api.end, "inflateEnd");
      });
  return loaded;
}

// What the compressed bytes are read in: the size of the transport's own window.
constexpr size_t kInputWindow = 64 * 1024;
// The pieces a whole compressed body is held in, each let go once inflated.
constexpr size_t kWholePiece = 1024 * 1024;
// The most bytes deflate makes of one compressed byte: a trailer's size beyond that many times the body is no size
// the body can have, and reserving it would let a few bytes of an answer take a gigabyte.
constexpr int64_t kMaxInflateRatio = 1032;

class Gunzip final : public Body, public SizedWhenReadWhole {
 public:
  Gunzip(std::shared_ptr<Body> inner, int64_t compressedLength)
      : inner_(std::move(inner)), compressedLength_(compressedLength) {}
  ~Gunzip() override {
    if (started_) LoadedZlib().api.end(&z_);
  }
  Gunzip(const Gunzip&) = delete;
  Gunzip& operator=(const Gunzip&) = delete;

  Result<size_t> Read(char* buf, size_t n) override;
  Result<void> Close() override { return inner_->Close(); }
  int WaitFd() const override { return inner_->WaitFd(); }
  int64_t PrepareReadAll() override;

 private:
  Error Fault(int code);
  // Points zlib at the next compressed bytes; false at their end.
  Result<bool> Refill();

  std::shared_ptr<Body> inner_;
  int64_t compressedLength_;
  std::vector<char> in_;
  // The whole compressed body in pieces, once a reader of the whole answer has asked for it; the input then comes
  // from here, and a piece goes as soon as zlib has taken it.
  std::vector<std::string> whole_;
  size_t wholeNext_ = 0;
  bool haveWhole_ = false;
  z_stream z_{};
  const Bytef* window_ = nullptr;  // where the current input began
  bool started_ = false;
  bool inMember_ = false;   // bytes of a member have been read and its end is not reached
  bool innerDone_ = false;  // the compressed body is at its end
  bool pending_ = false;    // the last inflate filled the reader's room: zlib may hold output it has read input for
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
  return NewError("flate: corrupt input before offset " + std::to_string(consumed_ + (z_.next_in - window_)));
}

Result<bool> Gunzip::Refill() {
  if (window_ != nullptr) consumed_ += z_.next_in - window_;
  const char* from = nullptr;
  size_t n = 0;
  if (haveWhole_) {
    if (wholeNext_ > 0) std::string().swap(whole_[wholeNext_ - 1]);
    if (wholeNext_ < whole_.size()) {
      from = whole_[wholeNext_].data();
      n = whole_[wholeNext_].size();
      ++wholeNext_;
    }
  } else {
    auto got = inner_->Read(in_.data(), in_.size());
    if (!got) return Fail(got.error());
    n = *got;
    from = in_.data();
  }
  window_ = reinterpret_cast<const Bytef*>(from);
  z_.next_in = const_cast<Bytef*>(window_);
  z_.avail_in = static_cast<uInt>(n);
  return n > 0;
}

int64_t Gunzip::PrepareReadAll() {
  // Only an answer not yet begun is known whole: its last member ends with its size (modulo 2^32).
  if (started_ || haveWhole_ || err_) return -1;
  haveWhole_ = true;
  size_t total = 0;
  // Small answers are the many: the pieces start at the compressed length (and a byte to meet the end in), or small.
  size_t size = compressedLength_ >= 0 ? static_cast<size_t>(std::min<int64_t>(compressedLength_ + 1, kWholePiece))
                                       : kInputWindow;
  for (bool end = false; !end; size = std::min(size * 2, kWholePiece)) {
    std::string& piece = whole_.emplace_back(size, '\0');
    size_t len = 0;
    while (len < piece.size()) {
      auto n = inner_->Read(piece.data() + len, piece.size() - len);
      if (!n) {
        err_ = n.error();
        return -1;
      }
      if (*n == 0) {
        end = true;
        break;
      }
      len += *n;
    }
    piece.resize(len);
    total += len;
  }
  if (total < 18) return -1;
  // The last four bytes, which may lie across the last two pieces.
  uint32_t decoded = 0;
  int got = 0;
  for (auto piece = whole_.rbegin(); piece != whole_.rend() && got < 4; ++piece) {
    for (auto c = piece->rbegin(); c != piece->rend() && got < 4; ++c, ++got) {
      decoded = decoded << 8 | static_cast<unsigned char>(*c);
    }
  }
  return std::min(static_cast<int64_t>(decoded), static_cast<int64_t>(total) * kMaxInflateRatio);
}

Result<size_t> Gunzip::Read(char* buf, size_t n) {
  if (err_) return Fail(err_);
  if (n == 0) return size_t{0};
  const ZlibApi& zlib = LoadedZlib().api;
  if (!started_) {
    if (Error e = LoadedZlib().err) return Fail(err_ = e);
    if (!haveWhole_) in_.resize(kInputWindow);
    // 16 + the largest window: a gzip wrapper, no other.
    int rc = zlib.init(&z_, 16 + MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (rc != Z_OK) return Fail(err_ = Fault(rc));
    started_ = true;
  }
  // zlib counts its room in 32 bits: a larger read is given what fits, and what it made is counted against that.
  const size_t room = std::min<size_t>(n, UINT32_MAX);
  z_.next_out = reinterpret_cast<Bytef*>(buf);
  z_.avail_out = static_cast<uInt>(room);
  for (;;) {
    if (z_.avail_in == 0 && !innerDone_) {
      auto more = Refill();
      if (!more) return Fail(err_ = more.error());
      innerDone_ = !*more;
    }
    // With no input left, zlib may still have output for the bytes it has taken (a match it had no room to write):
    // it is asked for that before the end is judged, so that small reads meet the end and every fault where a large
    // read does.
    if (z_.avail_in == 0 && !pending_) {
      // The end between two members is the end of the body; inside one, the body was cut short.
      if (inMember_) return Fail(err_ = NewError("unexpected EOF"));
      return size_t{0};
    }
    if (!inMember_) {
      // Another member follows the one that ended (or the first begins).
      if (zlib.reset(&z_) != Z_OK) return Fail(err_ = Fault(Z_STREAM_ERROR));
      inMember_ = true;
    }
    int rc = zlib.inflate(&z_, Z_NO_FLUSH);
    const size_t produced = room - z_.avail_out;
    pending_ = rc == Z_OK && z_.avail_out == 0;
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

std::shared_ptr<Body> GunzipBody(std::shared_ptr<Body> compressed, int64_t compressedLength) {
  return std::make_shared<Gunzip>(std::move(compressed), compressedLength);
}

}  // namespace vorn::http
