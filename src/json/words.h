// Word-at-a-time byte tests for the reader's and writer's string loops: eight bytes are checked at once, so
// the long plain runs of ordinary strings are skipped without a test per byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace vorn::json::words {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHigh = 0x8080808080808080ULL;

inline uint64_t Load(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
// Nonzero exactly when some byte of w is c.
inline uint64_t HasByte(uint64_t w, unsigned char c) {
  const uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHigh;
}
// Nonzero exactly when some byte of w is below n (n at most 0x80).
inline uint64_t HasLess(uint64_t w, unsigned char n) { return (w - kOnes * n) & ~w & kHigh; }
// Nonzero exactly when some byte of w is 0x80 or above.
inline uint64_t HasHigh(uint64_t w) { return w & kHigh; }

// The first position from p, in steps of eight, whose word holds a byte that stop(word) flags; the caller's
// own loop finds the byte from there. Never reads at or past end.
template <typename Stop>
inline const char* SkipWords(const char* p, const char* end, Stop stop) {
  while (end - p >= 8 && stop(Load(p)) == 0) p += 8;
  return p;
}

}  // namespace vorn::json::words
