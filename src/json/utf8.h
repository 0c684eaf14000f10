// UTF-8 decoding and encoding shared by the JSON reader and writer. Decoding is strict: every byte
// that does not start a well-formed sequence reads as one U+FFFD, so the two sides agree byte for byte.
#pragma once

#include <cstddef>
#include <string>

namespace vorn::json::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Rune {
  char32_t value;
  int size;  // bytes consumed, at least 1
};

// Decodes the sequence at p (n > 0 bytes available). An invalid or truncated sequence, an
// overlong form, an encoded surrogate or a value above U+10FFFF gives {U+FFFD, 1}.
Rune Decode(const unsigned char* p, size_t n);

// Whether a decode result stands for an invalid byte rather than a literal U+FFFD.
inline bool IsInvalid(Rune r) { return r.value == kReplacement && r.size == 1; }

// Appends the UTF-8 encoding of r; surrogates and values above U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t r);

}  // namespace vorn::json::utf8
