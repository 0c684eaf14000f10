// The check of the sorted, compact form: the reader's own grammar (Valid's), with white space refused where the
// reader would skip it, and each object's keys compared as they are read.
#include "json/sorted.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/strings.h"
#include "json/json.h"
#include "json/words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::json {

namespace {

// Bytes that continue a string without further thought, as the reader's validating pass takes them: from 0x20 on,
// bytes from 0x80 on included, but for the quote and the backslash.
struct PlainBytes {
  bool of[256];
  constexpr PlainBytes() : of() {
    for (int c = 0x20; c < 256; ++c) of[c] = c != '"' && c != '\\';
  }
};
constexpr PlainBytes kPlain;

constexpr unsigned kEscaped = 1, kHigh = 2;  // kHigh: a byte from 0x7f (DEL) on

// a < b, byte by byte as unsigned values, eight bytes a step: keys are short, and this is asked of each.
bool Before(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y);
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}

class SortedScan {
 public:
  SortedScan(std::string_view text, size_t maxNesting, KeyTest keyTest, SortedIndex* index,
             const SortedIndex::Asked& asked)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        maxNesting_(maxNesting),
        keyTest_(keyTest),
        index_(text.size() <= UINT32_MAX ? index : nullptr),
        asked_(asked),
        markBudget_(text.size() / 32) {}

  bool Run();
  bool matched() const { return matched_; }
  // Whether the index asked for was made whole.
  bool indexed() const { return index_ != nullptr; }

 private:
  // An open container and, in an object, its last key: a view of the text where the key reads as written, else
  // its decoded copy.
  struct Level {
    bool object = false;
    bool keyed = false;
    bool lastDecoded = false;
    bool spanned = false;  // its span is in the index, at span
    size_t span = 0;
    std::string_view last;
    std::string decoded;
    std::string_view Last() const { return lastDecoded ? std::string_view(decoded) : last; }
  };

  bool String(unsigned& seen);
  bool Number();
  bool Word(std::string_view word);
  bool Key();
  bool Open(bool object);
  void Close();
  void Mark(const char* quote);

  const char* begin_;
  const char* p_;
  const char* end_;
  size_t maxNesting_;
  KeyTest keyTest_;
  SortedIndex* index_;
  const SortedIndex::Asked& asked_;
  size_t markBudget_;
  bool matched_ = false;
  size_t depth_ = 0;
  std::vector<Level> levels_;  // grown as nesting first reaches a level, never shrunk: their copies are reused
  std::string scratch_;
};

// p_ is on the opening quote; on success it is past the closing one. seen gains kEscaped where the content holds an
// escape, kHigh where it holds a byte from 0x80 on.
[[gnu::always_inline]] inline bool SortedScan::String(unsigned& seen) {
  const char* p = p_ + 1;
  for (;;) {
#if defined(__SSE2__)
    // Sixteen bytes a step up to the first quote, backslash or control character, noting bytes from 0x80 on.
    while (end_ - p >= 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i high = _mm_cmplt_epi8(b, _mm_setzero_si128());
      const __m128i control = _mm_andnot_si128(high, _mm_cmplt_epi8(b, _mm_set1_epi8(0x20)));
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('"')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\\')));
      const unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, ends)));
      // A byte from 0x80 on, or DEL: a key holding one is decoded (which keeps DEL as it is), and neither is plain.
      const unsigned odd = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(high, _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7f)))));
      if (stop != 0) {
        const unsigned at = static_cast<unsigned>(__builtin_ctz(stop));
        if ((odd & ((1u << at) - 1)) != 0) seen |= kHigh;
        p += at;
        break;
      }
      if (odd != 0) seen |= kHigh;
      p += 16;
    }
#endif
    for (; p < end_ && kPlain.of[static_cast<unsigned char>(*p)]; ++p) {
      if (static_cast<unsigned char>(*p) >= 0x7f) seen |= kHigh;
    }
    if (p == end_) return false;
    if (*p == '"') break;
    if (*p != '\\') return false;  // a control character
    seen |= kEscaped;
    if (++p == end_) return false;
    if (words::IsShortEscape(*p)) {
      ++p;
    } else if (*p == 'u') {
      ++p;
      for (int i = 0; i < 4; ++i, ++p) {
        if (p == end_ || HexValue(*p) < 0) return false;
      }
    } else {
      return false;
    }
  }
  p_ = p + 1;
  return true;
}

// The reader's number grammar; p_ is on a '-' or a digit.
bool SortedScan::Number() {
  const char* p = p_;
  if (*p == '-' && (++p == end_ || !IsDigit(*p))) return false;
  if (*p++ != '0') {
    while (p < end_ && IsDigit(*p)) ++p;
  }
  if (p < end_ && *p == '.') {
    if (++p == end_ || !IsDigit(*p)) return false;
    while (p < end_ && IsDigit(*p)) ++p;
  }
  if (p < end_ && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end_ && (*p == '+' || *p == '-')) ++p;
    if (p == end_ || !IsDigit(*p)) return false;
    while (p < end_ && IsDigit(*p)) ++p;
  }
  p_ = p;
  return true;
}

bool SortedScan::Word(std::string_view word) {
  if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
  p_ += word.size();
  return true;
}

// `"key":` at p_, in the innermost container, an object; its key must come after the one before it.
bool SortedScan::Key() {
  if (*p_ != '"') return false;
  const char* quote = p_;
  unsigned seen = 0;
  if (!String(seen)) return false;
  const std::string_view raw(quote + 1, static_cast<size_t>(p_ - quote - 2));
  // As the reader decodes a key: escapes resolved, invalid UTF-8 read as U+FFFD.
  const bool decode = seen != 0;
  std::string_view key = raw;
  if (decode) {
    scratch_.clear();
    AppendDecodedString(raw, scratch_);
    key = scratch_;
  }
  Level& in = levels_[depth_ - 1];
  if (in.keyed && !Before(in.Last(), key)) return false;
  if (!matched_ && keyTest_ != nullptr && keyTest_(key)) matched_ = true;
  if (index_ != nullptr && (seen != 0 || (asked_.markKey != nullptr && asked_.markKey(key)))) Mark(quote);
  in.keyed = true;
  in.lastDecoded = decode;
  if (decode) {
    in.decoded.swap(scratch_);
  } else {
    in.last = raw;
  }
  if (p_ == end_ || *p_ != ':') return false;
  ++p_;
  return true;
}

bool SortedScan::Open(bool object) {
  if (depth_ >= maxNesting_) return false;
  if (levels_.size() == depth_) levels_.emplace_back();
  Level& level = levels_[depth_];
  level.object = object;
  level.keyed = false;
  level.spanned = index_ != nullptr && depth_ < asked_.spanNesting;
  if (level.spanned) {
    level.span = index_->spans.size();
    index_->spans.emplace_back(static_cast<uint32_t>(p_ - begin_), 0);
  }
  ++depth_;
  return true;
}

// p_ is past the closing bracket of the innermost container.
void SortedScan::Close() {
  const Level& level = levels_[--depth_];
  if (!level.spanned || index_ == nullptr) return;
  auto& span = index_->spans[level.span];
  span.second = static_cast<uint32_t>(p_ - begin_);
  // Every span opened inside this one is shorter: where this one is dropped, they were, and it is the last.
  if (span.second - span.first < asked_.spanFrom) index_->spans.pop_back();
}

void SortedScan::Mark(const char* quote) {
  if (index_->marks.size() >= markBudget_) {
    index_ = nullptr;  // too many to help: none
    return;
  }
  index_->marks.push_back(static_cast<uint32_t>(quote - begin_));
}

bool SortedScan::Run() {
  for (;;) {
    // p_ is where a value starts.
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
      case '[': {
        const bool object = *p_ == '{';
        if (!Open(object)) return false;
        if (++p_ == end_) return false;
        if (*p_ == (object ? '}' : ']')) {
          ++p_;
          Close();
          break;
        }
        if (object && !Key()) return false;
        continue;
      }
      case '"': {
        const char* quote = p_;
        unsigned seen = 0;
        if (!String(seen)) return false;
        if (index_ != nullptr && (seen != 0 || static_cast<size_t>(p_ - quote) - 2 >= asked_.longFrom)) Mark(quote);
        break;
      }
      case 't':
        if (!Word("true")) return false;
        break;
      case 'f':
        if (!Word("false")) return false;
        break;
      case 'n':
        if (!Word("null")) return false;
        break;
      default:
        if ((*p_ != '-' && !IsDigit(*p_)) || !Number()) return false;
        break;
    }
    // A value has ended: what follows it is a comma and the next value, or the end of its container.
    for (;;) {
      if (depth_ == 0) return p_ == end_;
      if (p_ == end_) return false;
      const bool object = levels_[depth_ - 1].object;
      if (*p_ == ',') {
        ++p_;
        if (object && (p_ == end_ || !Key())) return false;
        break;
      }
      if (*p_ != (object ? '}' : ']')) return false;
      ++p_;
      Close();
    }
  }
}

}  // namespace

SortedForm CheckSortedForm(std::string_view text, size_t maxNesting, KeyTest keyTest, SortedIndex* index,
                           const SortedIndex::Asked& asked) {
  if (index != nullptr) *index = SortedIndex{};
  SortedScan scan(text, maxNesting, keyTest, index, asked);
  SortedForm form;
  form.sorted = scan.Run();
  if (index != nullptr) {
    index->made = form.sorted && scan.indexed();
    if (!index->made) *index = SortedIndex{};
  }
  // A document refuses a value over 4 GiB: it holds no key.
  form.keyMatched = form.sorted && scan.matched() && text.size() <= UINT32_MAX;
  return form;
}

}  // namespace vorn::json
