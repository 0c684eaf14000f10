// Base64 encoding and decoding.
#include "base/base64.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/gofmt.h"
#include "base/strings.h"

namespace vorn::base64 {

namespace {

constexpr char kStdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kURLAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Index(char c, bool urlSafe) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == (urlSafe ? '-' : '+')) return 62;
  if (c == (urlSafe ? '_' : '/')) return 63;
  return -1;
}

}  // namespace

void Append(std::string& out, std::string_view in, Encoding enc) {
  const char* abc = enc.urlSafe ? kURLAlphabet : kStdAlphabet;
  ReserveFor(out, (in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    uint32_t n = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) | uint8_t(in[i + 2]);
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
    out += abc[(n >> 6) & 63];
    out += abc[n & 63];
  }
  size_t rest = in.size() - i;
  if (rest == 0) return;
  uint32_t n = uint32_t(uint8_t(in[i])) << 16;
  if (rest == 2) n |= uint32_t(uint8_t(in[i + 1])) << 8;
  out += abc[(n >> 18) & 63];
  out += abc[(n >> 12) & 63];
  if (rest == 2) out += abc[(n >> 6) & 63];
  if (enc.padded) out.append(rest == 1 ? "==" : "=");
}

std::string Encode(std::string_view in, Encoding enc) {
  std::string out;
  Append(out, in, enc);
  return out;
}

namespace {

// Decode's walk over the input: the bytes go to out unless it is null, and are counted either way.
Result<size_t> DecodeTo(std::string_view in, Encoding enc, std::string* out) {
  size_t count = 0;
  int quad[4];
  int n = 0;
  size_t pads = 0;
  size_t quadStart = 0;
  auto corrupt = [](size_t at) { return Fail(Errorf("illegal base64 data at input byte %d", int64_t(at))); };
  auto flush = [&]() {
    const int bytes = 1 + (n - static_cast<int>(pads) > 2) + (n - static_cast<int>(pads) > 3);
    count += static_cast<size_t>(bytes);
    if (out == nullptr) return;
    uint32_t v = (uint32_t(quad[0]) << 18) | (uint32_t(quad[1]) << 12) | (uint32_t(quad[2]) << 6) | uint32_t(quad[3]);
    *out += char((v >> 16) & 0xff);
    if (bytes > 1) *out += char((v >> 8) & 0xff);
    if (bytes > 2) *out += char(v & 0xff);
  };
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '\r' || c == '\n') continue;
    if (n == 0) quadStart = i;
    if (pads > 0 && c != '=') return corrupt(i);
    if (c == '=') {
      if (!enc.padded || n < 2) return corrupt(i);
      ++pads;
      quad[n++] = 0;
    } else {
      int d = Index(c, enc.urlSafe);
      if (d < 0) return corrupt(i);
      quad[n++] = d;
    }
    if (n == 4) {
      flush();
      n = 0;
      if (pads > 0) {
        // Padding ends the data; only line breaks may follow.
        for (size_t j = i + 1; j < in.size(); ++j) {
          if (in[j] != '\r' && in[j] != '\n') return corrupt(j);
        }
        return count;
      }
    }
  }
  if (n == 0) return count;
  // A trailing partial quantum is complete only without padding, and never of one symbol.
  if (enc.padded || n == 1) return corrupt(n == 1 ? quadStart : in.size());
  for (int k = n; k < 4; ++k) quad[k] = 0;
  int have = n;
  n = 4;
  pads = static_cast<size_t>(4 - have);
  flush();
  return count;
}

// How many symbols of the alphabet in begins with: letters, digits and the alphabet's own two. Sixteen bytes at a
// time where SSE2 is there (every x86-64), so a long payload is checked at memory speed.
size_t SymbolRun(std::string_view in, bool urlSafe) {
  const char* p = in.data();
  const char* const end = p + in.size();
#if defined(__SSE2__)
  const __m128i s62 = _mm_set1_epi8(urlSafe ? '-' : '+');
  const __m128i s63 = _mm_set1_epi8(urlSafe ? '_' : '/');
  // Signed compares: bytes from 0x80 on are negative and fall in none of the ranges.
  auto within = [](__m128i b, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(b, _mm_set1_epi8(static_cast<char>(hi + 1))));
  };
  for (; end - p >= 16; p += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ok =
        _mm_or_si128(_mm_or_si128(within(b, 'A', 'Z'), within(b, 'a', 'z')),
                     _mm_or_si128(within(b, '0', '9'), _mm_or_si128(_mm_cmpeq_epi8(b, s62), _mm_cmpeq_epi8(b, s63))));
    const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xffffu;
    if (stop != 0) return static_cast<size_t>(p - in.data()) + static_cast<size_t>(__builtin_ctz(stop));
  }
#endif
  while (p < end && Index(*p, urlSafe) >= 0) ++p;
  return static_cast<size_t>(p - in.data());
}

}  // namespace

Result<std::string> Decode(std::string_view in, Encoding enc) {
  std::string out;
  out.reserve(in.size() / 4 * 3);
  if (auto r = DecodeTo(in, enc, &out); !r) return Fail(r.error());
  return out;
}

Result<size_t> DecodedSize(std::string_view in, Encoding enc) {
  // Symbols and then the fill their count asks for (none without padding) are sized by their count alone. Anything
  // else (line breaks, another character, fill out of place, a count that does not end a group) takes Decode's
  // walk, which gives the same size or words the error.
  const size_t symbols = SymbolRun(in, enc.urlSafe);
  const std::string_view fill = in.substr(symbols);
  const size_t rest = symbols % 4;
  const bool whole = enc.padded
                         ? (fill.empty() && rest == 0) || (fill == "=" && rest == 3) || (fill == "==" && rest == 2)
                         : fill.empty() && rest != 1;
  if (!whole) return DecodeTo(in, enc, nullptr);
  return symbols / 4 * 3 + (rest == 0 ? 0 : rest - 1);
}

}  // namespace vorn::base64
