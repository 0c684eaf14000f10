// libFuzzer target for the gzip reader of answers: any bytes decode to the same result however they are read
// (piece by piece in reads of any size, or whole), and a body that zlib itself compressed decodes to what it held.
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http/gzip.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

// What the decoder is asked for at most, so that a small input cannot make it write without end.
constexpr size_t kMaxDecoded = size_t{16} << 20;

struct Outcome {
  std::string decoded;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads the decoded body in reads whose sizes cycle through readSizes (none: one large read each time).
Outcome Stream(const std::string& compressed, std::vector<size_t> pieces, const std::vector<size_t>& readSizes,
               int64_t lengthHint) {
  auto body = http::GunzipBody(std::make_shared<PiecewiseBody>(compressed, std::move(pieces)), lengthHint);
  Outcome out;
  std::vector<char> buf(64 * 1024);
  for (size_t i = 0;; ++i) {
    const size_t want = readSizes.empty() ? buf.size() : readSizes[i % readSizes.size()];
    Result<size_t> got = body->Read(buf.data(), want);
    if (!got) {
      out.error = got.error().Text();
      Require(!out.error.empty(), "a failed read says why");
      Result<size_t> again = body->Read(buf.data(), want);
      Require(!again && again.error().Text() == out.error, "a failed body keeps failing the same way");
      break;
    }
    Require(*got <= want, "a read fills no more than it is given");
    if (*got == 0) break;
    out.decoded.append(buf.data(), *got);
    if (out.decoded.size() > kMaxDecoded) break;
  }
  (void)body->Close();
  return out;
}

Outcome Whole(const std::string& compressed, std::vector<size_t> pieces, int64_t lengthHint) {
  auto body = http::GunzipBody(std::make_shared<PiecewiseBody>(compressed, std::move(pieces)), lengthHint);
  Outcome out;
  Result<std::string> all = http::ReadAll(*body);
  if (all) {
    out.decoded = std::move(*all);
  } else {
    out.error = all.error().Text();
  }
  return out;
}

// One gzip member of payload, as zlib writes it.
std::string Compress(std::string_view payload, int level) {
  z_stream z{};
  Require(deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK, "zlib starts");
  std::string out(deflateBound(&z, payload.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
  z.avail_in = static_cast<uInt>(payload.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  Require(deflate(&z, Z_FINISH) == Z_STREAM_END, "zlib compresses");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

int Run(const uint8_t* data, size_t size) {
  Controls controls(data, size);
  const uint8_t mode = controls.Byte();
  std::vector<size_t> pieces, reads;
  for (int i = 0, n = 1 + controls.Byte() % 6; i < n; ++i) pieces.push_back(1 + controls.Byte() % 32);
  for (int i = 0, n = 1 + controls.Byte() % 6; i < n; ++i) reads.push_back(1 + controls.Byte() % 64);
  const std::string_view rest = controls.Rest();

  std::string compressed;
  std::string payload;
  const bool made = (mode & 1) != 0;
  if (made) {
    // The rest is the payload, cut into members at the "|" bytes and compressed by zlib; a spoiled byte may follow.
    payload.assign(rest);
    size_t from = 0;
    for (;;) {
      const size_t bar = payload.find('|', from);
      compressed += Compress(std::string_view(payload).substr(from, bar - from), (mode >> 4) % 10);
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    payload.erase(std::remove(payload.begin(), payload.end(), '|'), payload.end());
  } else {
    compressed.assign(rest);
  }
  const bool spoiled = made && (mode & 2) != 0 && !compressed.empty();
  if (spoiled) compressed[controls.Byte() % compressed.size()] ^= static_cast<char>(1 + controls.Byte() % 255);
  const bool cut = made && (mode & 4) != 0 && !compressed.empty();
  if (cut) compressed.resize(controls.Byte() % compressed.size());
  const int64_t hint = (mode & 8) != 0 ? static_cast<int64_t>(compressed.size()) : -1;

  const Outcome plain = Stream(compressed, {}, {}, hint);
  const Outcome bits = Stream(compressed, pieces, reads, hint);
  const Outcome whole = Whole(compressed, pieces, hint);
  if (plain.decoded.size() > kMaxDecoded) return 0;
  Require(plain.ok() == bits.ok() && plain.error == bits.error, "reads of any size meet the same fault");
  Require(plain.ok() == whole.ok() && plain.error == whole.error, "a whole read meets the same fault");
  if (plain.ok()) {
    Require(plain.decoded == bits.decoded, "reads of any size decode the same bytes");
    Require(plain.decoded == whole.decoded, "a whole read decodes the same bytes");
  }
  if (made && !spoiled && !cut) {
    Require(plain.ok(), "what zlib wrote decodes");
    Require(plain.decoded == payload, "what zlib wrote decodes to its payload");
  }
  if (cut && plain.ok())
    Require(compressed.empty() || plain.decoded.size() <= payload.size(), "a cut body is no longer");
  return 0;
}

}  // namespace

int GzipOneInput(const uint8_t* data, size_t size) { return Run(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::GzipOneInput)
