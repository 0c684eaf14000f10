// Strict UTF-8 decoding and encoding for the JSON reader and writer.
#include "json/utf8.h"

namespace vorn::json::utf8 {

namespace {

constexpr Rune kInvalid{kReplacement, 1};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Rune Decode(const unsigned char* p, size_t n) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xC2) return kInvalid;  // continuation byte or overlong two-byte lead
  if (b0 < 0xE0) {
    if (n < 2 || !IsContinuation(p[1])) return kInvalid;
    return {(char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F), 2};
  }
  if (b0 < 0xF0) {
    // The second byte's range rules out overlong forms (E0) and surrogates (ED).
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    if (n < 3 || p[1] < lo || p[1] > hi || !IsContinuation(p[2])) return kInvalid;
    return {(char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F), 3};
  }
  if (b0 < 0xF5) {
    // F0 would be overlong below 90; F4 above 8F exceeds U+10FFFF.
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (n < 4 || p[1] < lo || p[1] > hi || !IsContinuation(p[2]) || !IsContinuation(p[3])) return kInvalid;
    return {(char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F),
            4};
  }
  return kInvalid;
}

void Append(std::string& out, char32_t r) {
  if ((r >= 0xD800 && r < 0xE000) || r > 0x10FFFF) r = kReplacement;
  if (r < 0x80) {
    out.push_back(char(r));
  } else if (r < 0x800) {
    const char b[2] = {char(0xC0 | (r >> 6)), char(0x80 | (r & 0x3F))};
    out.append(b, 2);
  } else if (r < 0x10000) {
    const char b[3] = {char(0xE0 | (r >> 12)), char(0x80 | ((r >> 6) & 0x3F)), char(0x80 | (r & 0x3F))};
    out.append(b, 3);
  } else {
    const char b[4] = {char(0xF0 | (r >> 18)), char(0x80 | ((r >> 12) & 0x3F)), char(0x80 | ((r >> 6) & 0x3F)),
                       char(0x80 | (r & 0x3F))};
    out.append(b, 4);
  }
}

}  // namespace vorn::json::utf8
