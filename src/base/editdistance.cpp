// The edit distance over two rows of the distance table, over bytes or over decoded code points.
#include "base/editdistance.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace vorn {

namespace {

// Fills the distance table keeping just two rows, so memory for them grows with b alone and time
// with the product of both lengths. Bytes are compared in place, code points after decoding both
// texts.
template <typename Text>
size_t Distance(const Text& a, const Text& b) {
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t substitution = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitution});
    }
    // The finished row becomes prev, so the result is read there, also when a is empty.
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

std::u32string Runes(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const utf8::DecodedRune d = utf8::Decode(s, i);
    out.push_back(d.rune);
    i += d.size;
  }
  return out;
}

}  // namespace

size_t Levenshtein(std::string_view a, std::string_view b, TextUnit unit) {
  if (unit == TextUnit::kByte) return Distance(a, b);
  // "é" against "e" is 1 here but 2 over bytes.
  return Distance(Runes(a), Runes(b));
}

}  // namespace vorn
