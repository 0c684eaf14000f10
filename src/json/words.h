// Word-at-a-time byte tests for the reader's and writer's string loops: eight bytes are checked at once, so
// the long plain runs of ordinary strings are skipped without a test per byte.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::json::words {

// The letters that follow a backslash in a string as an escape of their own (\u takes four hex digits after it).
constexpr bool IsShortEscape(char c) {
  return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't';
}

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

// Sixteen bytes at a time where SSE2 is there (every x86-64): stop(block) gives the flagged bytes of a block as a
// byte mask (0xFF where flagged), made of the Block helpers below; a block with none is skipped. It returns the
// first flagged byte of the first block that has one, or where fewer than sixteen bytes are left, for the word
// and byte loops to go on from (a flagged byte may be one they pass over). Without SSE2 it skips nothing.
#if defined(__SSE2__)
using Block = __m128i;
inline Block BlockEq(Block b, unsigned char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(c))); }
// Bytes below 0x20 and bytes 0x80 and above (a signed compare sees those as negative).
inline Block BlockControlOrHigh(Block b) { return _mm_cmplt_epi8(b, _mm_set1_epi8(0x20)); }
inline Block BlockHigh(Block b) { return _mm_cmplt_epi8(b, _mm_setzero_si128()); }
inline Block BlockOr(Block a, Block b) { return _mm_or_si128(a, b); }

template <typename Stop>
inline const char* SkipBlocks(const char* p, const char* end, Stop stop) {
  while (end - p >= 16) {
    const int flagged = _mm_movemask_epi8(stop(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    if (flagged != 0) return p + __builtin_ctz(static_cast<unsigned>(flagged));
    p += 16;
  }
  return p;
}
#else
struct Block {};
inline Block BlockEq(Block b, unsigned char) { return b; }
inline Block BlockControlOrHigh(Block b) { return b; }
inline Block BlockHigh(Block b) { return b; }
inline Block BlockOr(Block a, Block) { return a; }
template <typename Stop>
inline const char* SkipBlocks(const char* p, const char*, Stop) {
  return p;
}
#endif

}  // namespace vorn::json::words
