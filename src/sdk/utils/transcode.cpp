// The one-pass writer of a decoded answer's compact text (sdk/utils/transcode.h): the codec's decoding rules
// (DecodeRecord, DecodeValue, the discriminated union) and its encoding rules (EncodeRecord, EncodeValue,
// OmittedByCodec, IsZeroValue) followed together, over the text, for the kinds an event is made of. Every rule that
// is not followed here makes it answer false, so that the codec itself decides.
#include "sdk/utils/transcode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "json/json.h"
#include "json/words.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace vorn::sdk::utils {
namespace {

// Deeper texts are left to the codec, whose reader allows far more.
constexpr int kTranscodeMaxDepth = 48;

// ---- Scanning: one JSON value, checked as strictly as the reader checks it ------------------------------------

[[gnu::always_inline]] inline const char* SkipJSONSpace(const char* p, const char* e) {
  // Mostly there is none: a token starts at once.
  while (p < e && static_cast<unsigned char>(*p) <= ' ' && json::IsSpace(*p)) ++p;
  return p;
}

// Copies n bytes (n small, mostly) without a call: two overlapping words where it can.
[[gnu::always_inline]] inline void CopySmall(char* d, const char* s, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t a;
    uint32_t b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    std::memcpy(d, s, n);
  }
}

// Whether n bytes at a and b are the same (n small, mostly), without a call.
[[gnu::always_inline]] inline bool SameSmall(const char* a, const char* b, size_t n) {
  if (n > 16 && n <= 32) {
    uint64_t x[4], y[4];
    std::memcpy(&x[0], a, 8);
    std::memcpy(&x[1], a + 8, 8);
    std::memcpy(&x[2], a + n - 16, 8);
    std::memcpy(&x[3], a + n - 8, 8);
    std::memcpy(&y[0], b, 8);
    std::memcpy(&y[1], b + 8, 8);
    std::memcpy(&y[2], b + n - 16, 8);
    std::memcpy(&y[3], b + n - 8, 8);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
  }
  if (n >= 8 && n <= 16) {
    uint64_t x0, x1, y0, y1;
    std::memcpy(&x0, a, 8);
    std::memcpy(&y0, b, 8);
    std::memcpy(&x1, a + n - 8, 8);
    std::memcpy(&y1, b + n - 8, 8);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n >= 4 && n < 8) {
    uint32_t x0, x1, y0, y1;
    std::memcpy(&x0, a, 4);
    std::memcpy(&y0, b, 4);
    std::memcpy(&x1, a + n - 4, 4);
    std::memcpy(&y1, b + n - 4, 4);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n < 4) {
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  return std::memcmp(a, b, n) == 0;
}

[[gnu::always_inline]] inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// What a string literal holds besides plain ASCII.
struct StringMarks {
  bool escaped = false;
  bool high = false;
};

// p at the opening quote; past the closing quote, or nullptr when the literal is not well formed.
const char* ScanString(const char* p, const char* e, StringMarks& marks) {
  namespace w = json::words;
  ++p;
  for (;;) {
    p = w::SkipBlocks(p, e, [](w::Block b) {
      return w::BlockOr(w::BlockOr(w::BlockEq(b, '"'), w::BlockEq(b, '\\')), w::BlockControlOrHigh(b));
    });
    while (p < e) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++p;
    }
    if (p >= e) return nullptr;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') return p + 1;
    if (c < 0x20) return nullptr;
    if (c >= 0x80) {
      marks.high = true;
      ++p;
      continue;
    }
    // A backslash.
    marks.escaped = true;
    if (e - p < 2) return nullptr;
    if (json::words::IsShortEscape(p[1])) {
      p += 2;
    } else if (p[1] == 'u' && e - p >= 6 && IsHex(p[2]) && IsHex(p[3]) && IsHex(p[4]) && IsHex(p[5])) {
      p += 6;
    } else {
      return nullptr;
    }
  }
}

const char* ScanNumber(const char* p, const char* e) {
  if (p < e && *p == '-') ++p;
  if (p >= e) return nullptr;
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    while (p < e && IsDigit(*p)) ++p;
  } else {
    return nullptr;
  }
  if (p < e && *p == '.') {
    ++p;
    if (p >= e || !IsDigit(*p)) return nullptr;
    while (p < e && IsDigit(*p)) ++p;
  }
  if (p < e && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    if (p >= e || !IsDigit(*p)) return nullptr;
    while (p < e && IsDigit(*p)) ++p;
  }
  return p;
}

const char* ScanWord(const char* p, const char* e, std::string_view word) {
  if (static_cast<size_t>(e - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) return nullptr;
  return p + word.size();
}

// p at a value's first byte; past the value, or nullptr.
const char* ScanValue(const char* p, const char* e, int depth) {
  if (p >= e) return nullptr;
  switch (*p) {
    case '"': {
      StringMarks marks;
      return ScanString(p, e, marks);
    }
    case 't':
      return ScanWord(p, e, "true");
    case 'f':
      return ScanWord(p, e, "false");
    case 'n':
      return ScanWord(p, e, "null");
    case '[': {
      if (depth >= kTranscodeMaxDepth) return nullptr;
      p = SkipJSONSpace(p + 1, e);
      if (p < e && *p == ']') return p + 1;
      for (;;) {
        p = ScanValue(p, e, depth + 1);
        if (p == nullptr) return nullptr;
        p = SkipJSONSpace(p, e);
        if (p >= e) return nullptr;
        if (*p == ']') return p + 1;
        if (*p != ',') return nullptr;
        p = SkipJSONSpace(p + 1, e);
      }
    }
    case '{': {
      if (depth >= kTranscodeMaxDepth) return nullptr;
      p = SkipJSONSpace(p + 1, e);
      if (p < e && *p == '}') return p + 1;
      for (;;) {
        if (p >= e || *p != '"') return nullptr;
        StringMarks marks;
        p = ScanString(p, e, marks);
        if (p == nullptr) return nullptr;
        p = SkipJSONSpace(p, e);
        if (p >= e || *p != ':') return nullptr;
        p = ScanValue(SkipJSONSpace(p + 1, e), e, depth + 1);
        if (p == nullptr) return nullptr;
        p = SkipJSONSpace(p, e);
        if (p >= e) return nullptr;
        if (*p == '}') return p + 1;
        if (*p != ',') return nullptr;
        p = SkipJSONSpace(p + 1, e);
      }
    }
    default:
      return ScanNumber(p, e);
  }
}

std::string_view SpanOf(const char* b, const char* e) { return {b, static_cast<size_t>(e - b)}; }


// A growable byte buffer written through a pointer: the one-pass writer makes many small writes, each a store here.
class Sink {
 public:
  [[gnu::always_inline]] size_t size() const { return size_; }
  const char* data() const { return data_.get(); }
  void clear() { size_ = 0; }
  void resize(size_t n) { size_ = n; }  // never longer than it is
  [[gnu::always_inline]] void operator+=(char c) {
    if (size_ == cap_) Grow(1);
    data_[size_++] = c;
  }
  [[gnu::always_inline]] void operator+=(std::string_view s) { append(s.data(), s.size()); }
  [[gnu::always_inline]] void append(const char* p, size_t n) {
    if (cap_ - size_ < n) Grow(n);
    CopySmall(data_.get() + size_, p, n);
    size_ += n;
  }
  [[gnu::always_inline]] void append(const char* b, const char* e) { append(b, static_cast<size_t>(e - b)); }
  // A copy of what it holds at [pos, pos + n), appended.
  [[gnu::always_inline]] void append(const Sink& /*self*/, size_t pos, size_t n) {
    if (cap_ - size_ < n) Grow(n);
    CopySmall(data_.get() + size_, data_.get() + pos, n);
    size_ += n;
  }
  void erase(size_t pos, size_t n) {
    std::memmove(data_.get() + pos, data_.get() + pos + n, size_ - pos - n);
    size_ -= n;
  }
  // Gives back the room a large text made it take.
  void Trim(size_t kept) {
    if (cap_ > kept) {
      data_.reset();
      cap_ = 0;
      size_ = 0;
    }
  }

 private:
  [[gnu::noinline]] void Grow(size_t n) {
    const size_t cap = std::max(cap_ * 2, size_ + n + 1024);
    std::unique_ptr<char[]> d(new char[cap]);
    if (size_ > 0) std::memcpy(d.get(), data_.get(), size_);
    data_ = std::move(d);
    cap_ = cap;
  }

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t cap_ = 0;
};

constexpr char kLowerHex[] = "0123456789abcdef";

// A code point below U+D800 or above U+DFFF as json::AppendString writes it inside a literal.
void AppendCodePoint(Sink& out, uint32_t cp) {
  if (cp < 0x80) {
    const char c = static_cast<char>(cp);
    switch (c) {
      case '"':
        out += "\\\"";
        return;
      case '\\':
        out += "\\\\";
        return;
      case '\b':
        out += "\\b";
        return;
      case '\f':
        out += "\\f";
        return;
      case '\n':
        out += "\\n";
        return;
      case '\r':
        out += "\\r";
        return;
      case '\t':
        out += "\\t";
        return;
      default:
        break;
    }
    if (cp < 0x20 || c == '<' || c == '>' || c == '&') {
      const char esc[6] = {'\\', 'u', '0', '0', kLowerHex[cp >> 4], kLowerHex[cp & 0xF]};
      out.append(esc, 6);
    } else {
      out += c;
    }
    return;
  }
  if (cp == 0x2028 || cp == 0x2029) {
    out += "\\u202";
    out += kLowerHex[cp & 0xF];
    return;
  }
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return;
  }
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

uint32_t HexValue(char c) {
  if (c <= '9') return static_cast<uint32_t>(c - '0');
  return static_cast<uint32_t>((c | 0x20) - 'a' + 10);
}

enum class StringCopy { kDone, kOther, kInvalid };

// The bytes a string literal's copy stops at: the quote and the backslash, controls, bytes above ASCII, and what
// HTML-safe output escapes.
struct CopyStops {
  bool v[256];
  constexpr CopyStops() : v() {
    for (int c = 0; c < 256; ++c) {
      v[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
    }
  }
};
constexpr CopyStops kCopyStops;

#if defined(__x86_64__) && defined(__GNUC__)
// The same test as SkipPlain's, thirty-two bytes at a time, where the processor has AVX2.
[[gnu::target("avx2")]] const char* SkipPlainWide(const char* p, const char* e) {
  const __m256i two = _mm256_set1_epi8(2);
  const __m256i four = _mm256_set1_epi8(4);
  const __m256i gt = _mm256_set1_epi8('>');
  const __m256i amp = _mm256_set1_epi8('&');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i space = _mm256_set1_epi8(0x20);
  while (e - p >= 32) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i stop = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi8(space, b), _mm256_cmpeq_epi8(b, backslash)),
        _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(b, two), gt),
                        _mm256_cmpeq_epi8(_mm256_or_si256(b, four), amp)));
    const unsigned flagged = static_cast<unsigned>(_mm256_movemask_epi8(stop));
    if (flagged != 0) return p + __builtin_ctz(flagged);
    p += 32;
  }
  return p;
}

bool HasAVX2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}
#endif

// Past the bytes no copy stops at, sixteen at a time: < and > are the bytes that or'ed with 2 make >, " and & those
// that or'ed with 4 make &.
inline const char* SkipPlain(const char* p, const char* e) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (e - p >= 64 && HasAVX2()) p = SkipPlainWide(p, e);
#endif
#if defined(__SSE2__)
  const __m128i two = _mm_set1_epi8(2);
  const __m128i four = _mm_set1_epi8(4);
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (e - p >= 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stop = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(b, space), _mm_cmpeq_epi8(b, backslash)),
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(b, two), gt), _mm_cmpeq_epi8(_mm_or_si128(b, four), amp)));
    const int flagged = _mm_movemask_epi8(stop);
    if (flagged != 0) return p + __builtin_ctz(static_cast<unsigned>(flagged));
    p += 16;
  }
#endif
  return p;
}

// The string literal at p written as json::AppendString writes the text the reader decodes from it, in one pass:
// kDone with p past it; kOther for what it leaves to the decoder and AppendString (bytes above ASCII, surrogate
// escapes), out then unspecified; kInvalid for a literal the reader refuses.
StringCopy CopyString(Sink& out, const char*& at, const char* e, bool& empty) {
  namespace w = json::words;
  const char* p = at + 1;
  empty = p < e && *p == '"';
  out += '"';
  const char* run = p;
  for (;;) {
    p = SkipPlain(p, e);
    while (p < e && !kCopyStops.v[static_cast<unsigned char>(*p)]) ++p;
    if (p >= e) return StringCopy::kInvalid;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      out.append(run, p);
      out += '"';
      at = p + 1;
      return StringCopy::kDone;
    }
    if (c >= 0x80) return StringCopy::kOther;
    if (c < 0x20) return StringCopy::kInvalid;
    out.append(run, p);
    if (c != '\\') {
      AppendCodePoint(out, c);
      run = ++p;
      continue;
    }
    if (e - p < 2) return StringCopy::kInvalid;
    switch (p[1]) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += "\\b";
        break;
      case 'f':
        out += "\\f";
        break;
      case 'n':
        out += "\\n";
        break;
      case 'r':
        out += "\\r";
        break;
      case 't':
        out += "\\t";
        break;
      case 'u': {
        if (e - p < 6 || !IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4]) || !IsHex(p[5])) return StringCopy::kInvalid;
        const uint32_t cp = HexValue(p[2]) << 12 | HexValue(p[3]) << 8 | HexValue(p[4]) << 4 | HexValue(p[5]);
        if (cp >= 0xD800 && cp < 0xE000) return StringCopy::kOther;
        AppendCodePoint(out, cp);
        p += 4;
        break;
      }
      default:
        return StringCopy::kInvalid;
    }
    p += 2;
    run = p;
  }
}

// ---- The codec's predicates over what a value would be ----------------------------------------------------------

// Deref, here without a call: the type under a value's pointer wrappers (nullptr for a wrapper of nothing).
[[gnu::always_inline]] inline const TypeDesc* Under(const TypeDesc* t) {
  while (t != nullptr && t->kind == Kind::Optional) t = t->elem;
  return t;
}

// What the decoded value would be, as far as the encoder asks: whether it is there at all, whether it is its
// declared type's zero value (IsZeroValue), and whether it is a list or a map without elements.
struct Facts {
  bool present = false;
  bool zero = false;
  bool empty = false;
};

const TagInfo& NoTag() {
  static const TagInfo kNone;
  return kNone;
}


// How a record's field is read, where its declaration alone says so, and whether the encoder may leave it out.
enum class FieldRead : uint8_t {
  kValue,  // by Value, whatever its type
  kText,   // a plain text: a string literal copied as the codec writes it (anything else goes by Value)
  kInt64,  // a plain int64: a JSON integer of up to eighteen digits (anything else goes by Value)
  kConst,  // a constant: checked against it, its literal written whatever came
  kObject,  // a record or a discriminated union, where an object comes (anything else goes by Value)
};
// What reading and writing a record ask of a field, side by side for all of a record's fields.
struct FieldPlan {
  std::string_view key;       // the member's key as it is written, unescaped
  std::string_view literal;   // the key as the codec writes it, quoted, and its colon
  std::string_view constant;  // a constant's literal as the encoder writes it, where constantKnown
  const TypeDesc* target = nullptr;  // the type under the field's pointers
  FieldRead read = FieldRead::kValue;
  bool optional = false;       // the field's type is a pointer: a value read is never its zero value
  bool skip = false;           // json:"-": no member reads it
  bool omittable = false;      // OmittedByCodec may leave it out, so the value's facts are asked
  bool constantKnown = false;  // a constant whose literal the codec would write (else the codec decides)
};

// A constant field's literal as EncodeValue writes it; false where it could not be made.
bool MakeConstLiteral(const ResolvedField& f, std::string& text) {
  const TypeDesc* t = Under(f.type);
  const Kind kind = t != nullptr ? t->kind : Kind::Any;
  if ((kind == Kind::Text || kind == Kind::TextEnum) && f.info.constPlain && f.info.constText != "null") {
    text = '"' + f.info.constText + '"';
    return true;
  }
  return static_cast<bool>(json::AppendCompact(text, handleDefaultConstValue(f.info.constText, *f.type, f.tag)));
}

// A record type's plan, made once a type (and thread); its texts stay where they are.
struct RecordPlan {
  std::vector<FieldPlan> fields;
  std::vector<std::string> constants;
};

std::unique_ptr<RecordPlan> MakePlan(const ResolvedType& rt) {
  auto plan = std::make_unique<RecordPlan>();
  plan->fields.resize(rt.fields.size());
  plan->constants.resize(rt.fields.size());
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const ResolvedField& f = rt.fields[i];
    const TagInfo& info = f.info;
    FieldPlan& fp = plan->fields[i];
    fp.key = info.json.key;
    fp.literal = f.keyLiteral;
    fp.skip = info.json.skip;
    fp.omittable = (info.json.omitEmpty || info.json.omitZero) && !info.isConst;
    fp.optional = f.type->kind == Kind::Optional;
    fp.target = Under(f.type);
    const Kind kind = fp.target != nullptr ? fp.target->kind : Kind::Any;
    if (info.isConst) {
      fp.read = FieldRead::kConst;
      fp.constantKnown = MakeConstLiteral(f, plan->constants[i]);
      fp.constant = plan->constants[i];
    } else if (kind == Kind::Text) {
      fp.read = FieldRead::kText;
    } else if (kind == Kind::Int64 && !info.integerString) {
      fp.read = FieldRead::kInt64;
    } else if (kind == Kind::Record || kind == Kind::Union) {
      fp.read = FieldRead::kObject;
    }
  }
  return plan;
}

// An integer at p as the codec reads an int64 at once: an optional minus and one to eighteen digits, with no
// fraction or exponent; n its value, p moved past it. False for anything else (which the codec reads otherwise).
[[gnu::always_inline]] inline bool ReadPlainInt64(const char*& p, const char* e, int64_t& n) {
  const char* q = p;
  const bool negative = q < e && *q == '-';
  if (negative) ++q;
  if (q >= e || !IsDigit(*q)) return false;
  n = 0;
  if (*q == '0') {
    ++q;
  } else {
    const char* digits = q;
    do {
      if (q - digits == 18) return false;
      n = n * 10 + (*q - '0');
      ++q;
    } while (q < e && IsDigit(*q));
  }
  if (q < e && (*q == '.' || *q == 'e' || *q == 'E')) return false;
  if (negative) n = -n;
  p = q;
  return true;
}

// A field's value as read: where its text lies in the buffer, and what the value would be. A slot serves record after
// record without being cleared: it holds a value of the record being read only when its reading is that record's.
struct FieldText {
  size_t begin = 0;
  size_t end = 0;
  Facts facts;
  uint64_t reading = 0;
};

// A member of a map read into the buffer: its key as written and where its value's text lies.
struct KeyedText {
  std::string_view key;
  size_t begin = 0;
  size_t end = 0;
};

// Reads the text from a cursor, once, and writes each value's text at the end of a buffer as it goes. A record, whose
// members are written in another order than they come, finds each member's text there and writes itself after them
// (at_ says where a value's text begins); the elements of a list are moved down to where each stands, and the
// outermost record is written into the output.
class Transcoder {
 public:
  Transcoder(std::string& out, const TranscodeOptions& options, const char* end)
      : out_(out), options_(options), end_(end), buf_(Buffer()), text_(DecodedText()) {
    buf_.clear();
  }

  bool Top(const char*& p, const TypeDesc& type) {
    const TypeDesc* t = Deref(&type);
    if (p >= end_ || *p != '{') return false;
    Facts f;
    bool written = false;
    if (t->kind == Kind::Record) written = Record(p, t, f, 0, buf_);
    if (t->kind == Kind::Union) written = Union(p, t, f, 0, buf_);
    return Done(written);
  }

  // The record of these members written straight into the output.
  bool TopMembers(std::span<const TextMember> members, const TypeDesc* t) {
    const size_t mark = out_.size();
    // Room for about what the members hold, taken once rather than a little at a time as the line is written.
    size_t held = 64;
    for (const TextMember& m : members) held += m.key.size() + m.text.size() + 4;
    if (out_.capacity() < mark + held) out_.reserve(mark + held);
    const bool written = RecordOfMembers(members, t);
    if (!written) out_.resize(mark);
    buf_.Trim(size_t{1} << 20);
    return written;
  }

  bool Done(bool written) {
    if (written) out_.append(buf_.data() + at_, buf_.size() - at_);
    // The room of a large event is not kept for the rest of the stream.
    buf_.Trim(size_t{1} << 20);
    return written;
  }

 private:
  static Sink& Buffer() {
    static thread_local Sink buf;
    return buf;
  }
  // For the writers that write to a string: what they write, before it is appended.
  static std::string& Scratch() {
    static thread_local std::string tmp;
    tmp.clear();
    return tmp;
  }
  // What the buffer holds at [pos, pos + n), appended to the buffer itself or to the output.
  void AppendBuffered(Sink& dst, size_t pos, size_t n) { dst.append(buf_, pos, n); }
  void AppendBuffered(std::string& dst, size_t pos, size_t n) { dst.append(buf_.data() + pos, n); }

  static void AppendQuoted(Sink& dst, std::string_view s) {
    std::string& tmp = Scratch();
    json::AppendString(tmp, s);
    dst += tmp;
  }
  static bool AppendNumber(Sink& dst, double d) {
    std::string& tmp = Scratch();
    if (!json::AppendDouble(tmp, d)) return false;
    dst += tmp;
    return true;
  }
  static std::string& DecodedText() {
    static thread_local std::string text;
    return text;
  }
  // The slots of a record of n fields read at depth, and the number of this reading, which no slot holds yet.
  static std::vector<FieldText>& Slots(int depth, size_t n, uint64_t& reading) {
    static thread_local std::vector<std::vector<FieldText>> pool(kTranscodeMaxDepth + 2);
    static thread_local uint64_t readings = 0;
    std::vector<FieldText>& slots = pool[static_cast<size_t>(depth)];
    if (slots.size() < n) slots.resize(n);
    reading = ++readings;
    return slots;
  }
  static std::vector<KeyedText>& Keyed(int depth) {
    static thread_local std::vector<std::vector<KeyedText>> pool(kTranscodeMaxDepth + 2);
    return pool[static_cast<size_t>(depth)];
  }

  // Resolve, through a few entries of this thread's own: an event's handful of types are asked for again and again.
  static const ResolvedType& Resolved(const TypeDesc* t) {
    return *Entry(t).resolved;
  }

  struct Resolution {
    const TypeDesc* type = nullptr;
    const ResolvedType* resolved = nullptr;
    bool anyDefault = false;
    const FieldPlan* plan = nullptr;  // a record's: one per field
  };
  [[gnu::always_inline]] static const Resolution& Entry(const TypeDesc* t) {
    static thread_local Resolution entries[16];
    Resolution& e = entries[(reinterpret_cast<uintptr_t>(t) / alignof(TypeDesc)) & 15];
    if (e.type != t) Enter(e, t);
    return e;
  }
  [[gnu::noinline]] static void Enter(Resolution& e, const TypeDesc* t) {
    const ResolvedType& rt = Resolve(*t);
    e = {t, &rt, std::any_of(rt.fields.begin(), rt.fields.end(), [](const ResolvedField& f) { return f.info.hasDefault; }),
         PlanOf(rt)};
  }
  static const FieldPlan* PlanOf(const ResolvedType& rt) {
    static thread_local std::unordered_map<const ResolvedType*, std::unique_ptr<RecordPlan>> plans;
    std::unique_ptr<RecordPlan>& plan = plans[&rt];
    if (!plan) plan = MakePlan(rt);
    return plan->fields.data();
  }

  bool Refused(std::string_view label) const { return options_.refuseLabel != nullptr && options_.refuseLabel(label); }

  [[gnu::always_inline]] const char* Space(const char* p) const { return SkipJSONSpace(p, end_); }

  // A string literal at p, decoded as the reader decodes it; p moves past it.
  bool ReadString(const char*& p, std::string_view& decoded) {
    if (p >= end_ || *p != '"') return false;
    StringMarks marks;
    const char* e = ScanString(p, end_, marks);
    if (e == nullptr) return false;
    const std::string_view content = SpanOf(p + 1, e - 1);
    p = e;
    if (!marks.escaped && !marks.high) {
      decoded = content;
      return true;
    }
    text_.clear();
    json::AppendDecodedString(content, text_);
    decoded = text_;
    return true;
  }

  // A string literal at p as the codec writes the text it holds, appended to the buffer; p moves past it.
  [[gnu::always_inline]] bool WriteString(const char*& p, bool& empty) {
    if (p >= end_ || *p != '"') return false;
    const size_t mark = buf_.size();
    const char* at = p;
    switch (CopyString(buf_, at, end_, empty)) {
      case StringCopy::kDone:
        p = at;
        return true;
      case StringCopy::kInvalid:
        return false;
      case StringCopy::kOther:
        break;
    }
    return WriteDecodedString(p, mark, empty);
  }
  // What CopyString leaves: the literal decoded, then written as the codec writes a text.
  [[gnu::noinline]] bool WriteDecodedString(const char*& p, size_t mark, bool& empty) {
    buf_.resize(mark);
    std::string_view s;
    if (!ReadString(p, s)) return false;
    AppendQuoted(buf_, s);
    empty = s.empty();
    return true;
  }

  // The key at p when it is exactly `key` as written, and its colon; p moves to the value.
  [[gnu::always_inline]] bool ReadKnownKey(const char*& p, std::string_view key) {
    const size_t n = key.size();
    if (static_cast<size_t>(end_ - p) < n + 2 || p[0] != '"' || p[n + 1] != '"' || !SameSmall(p + 1, key.data(), n)) {
      return false;
    }
    const char* at = Space(p + n + 2);
    if (at >= end_ || *at != ':') return false;
    p = Space(at + 1);
    return true;
  }

  // A key at p (one without escapes, as written), then its colon; p moves to the value.
  bool ReadKey(const char*& p, std::string_view& key, bool* high = nullptr) {
    if (p >= end_ || *p != '"') return false;
    StringMarks marks;
    const char* e = ScanString(p, end_, marks);
    if (e == nullptr || marks.escaped) return false;
    if (high != nullptr) *high = marks.high;
    key = SpanOf(p + 1, e - 1);
    p = Space(e);
    if (p >= end_ || *p != ':') return false;
    p = Space(p + 1);
    return true;
  }

  // After a member or an element: true with p past the comma when another follows, true with more false and p past
  // the closing bracket when none does.
  [[gnu::always_inline]] bool Next(const char*& p, char close, bool& more) {
    p = Space(p);
    if (p >= end_) return false;
    if (*p == close) {
      ++p;
      more = false;
      return true;
    }
    if (*p != ',') return false;
    p = Space(p + 1);
    more = true;
    return true;
  }

  // DecodeValue's null (ApplyNull), then what the encoder writes of the result when it is there.
  bool Null(const TypeDesc* type, Facts& f) {
    switch (type->kind) {
      case Kind::Optional:
      case Kind::List:
      case Kind::Map:
      case Kind::Any:
      case Kind::Bytes:
      case Kind::BigInt:
      case Kind::ByteStream:
      case Kind::EventStream:
        f = {};
        return true;
      case Kind::OptionalNullable:
      case Kind::RawJSON:
        buf_ += "null";
        f = {.present = true};
        return true;
      case Kind::Union:
        // A discriminated union keeps the null as input no member took.
        if (type->discriminator.empty() || !type->hasRawSlot() || Refused(kUnknownDiscriminated)) return false;
        buf_ += "null";
        f = {.present = true};
        return true;
      case Kind::TextEnum:
        if (type->open()) {
          f = {};
          return true;
        }
        if (std::find(type->values.begin(), type->values.end(), std::string_view()) == type->values.end()) {
          return false;
        }
        buf_ += "\"\"";
        f = {.present = true, .zero = true};
        return true;
      case Kind::IntEnum:
        if (type->open()) {
          f = {};
          return true;
        }
        if (std::find(type->intValues.begin(), type->intValues.end(), 0) == type->intValues.end()) return false;
        buf_ += '0';
        f = {.present = true, .zero = true};
        return true;
      case Kind::Text:
      case Kind::Bool:
      case Kind::Int64:
      case Kind::Double:
      case Kind::Record:
        // The slot keeps what it held: nothing.
        f = {};
        return true;
      default:
        return false;
    }
  }

  // EncodeValue of an absent value (not a constant), appended to dst.
  template <typename Dst>
  bool Absent(const TypeDesc* type, const TagInfo& tag, int depth, Dst& dst) {
    if (IsNilable(type->kind)) {
      // A default written in place of nothing is left to the codec.
      if (tag.hasDefault) return false;
      dst += "null";
      return true;
    }
    switch (type->kind) {
      case Kind::Text:
      case Kind::TextEnum:
        dst += "\"\"";
        return true;
      case Kind::Bool:
        dst += "false";
        return true;
      case Kind::Int64:
      case Kind::IntEnum:
      case Kind::Double:
        dst += '0';
        return true;
      case Kind::Union:
        dst += "null";
        return true;
      case Kind::Record: {
        if (depth >= kTranscodeMaxDepth) return false;
        const Resolution entry = Entry(type);
        const ResolvedType& rt = *entry.resolved;
        if (!FixedOrder(rt)) return false;
        dst += '{';
        bool first = true;
        for (uint32_t i : rt.codecKeyOrder) {
          const ResolvedField& f = rt.fields[i];
          const FieldPlan& plan = entry.plan[i];
          if (Omitted(f, Facts{})) continue;
          if (!first) dst += ',';
          first = false;
          dst += plan.literal;
          if (plan.read == FieldRead::kConst) {
            if (!plan.constantKnown) return false;
            dst += plan.constant;
          } else if (!Absent(f.type, f.info, depth + 1, dst)) {
            return false;
          }
        }
        dst += '}';
        return true;
      }
      default:
        return false;
    }
  }

  // CheckConst, for the texts it is plain to compare.
  static bool ConstMatches(std::string_view raw, const TagInfo& info) {
    if (raw.front() != '"') return raw == info.constText;
    StringMarks marks;
    (void)ScanString(raw.data(), raw.data() + raw.size(), marks);
    if (marks.escaped || marks.high) return false;
    return raw.substr(1, raw.size() - 2) == info.constText;
  }

  // OmittedByCodec.
  [[gnu::always_inline]] static bool Omitted(const ResolvedField& field, const Facts& f) {
    const TagInfo& info = field.info;
    if (!(info.json.omitEmpty || info.json.omitZero) || info.isConst) return false;
    const Kind declared = field.type->kind;
    if (!f.present && IsNilable(declared)) return true;
    const bool zero = !f.present || f.zero;
    if (info.json.omitZero && zero) return true;
    if (info.json.omitEmpty && !IsStructKind(declared) && zero) return true;
    return info.json.omitEmpty && f.present && f.empty;
  }

  // The codec writes the record's members in one order whatever its value.
  static bool FixedOrder(const ResolvedType& rt) {
    return rt.additionalPropertiesField < 0 && (!rt.codecKeyOrder.empty() || rt.fields.empty());
  }

  // The value at p of declared type `type` under a field's tag: its text appended to the buffer, p moved past it.
  bool Value(const char*& p, const TypeDesc* type, const TagInfo& tag, Facts& f, int depth) {
    if (depth >= kTranscodeMaxDepth || p >= end_) return false;
    at_ = buf_.size();
    if (*p == 'n') {
      p = ScanWord(p, end_, "null");
      return p != nullptr && Null(type, f);
    }
    const TypeDesc* t = Under(type);
    if (t == nullptr) return false;
    f = {.present = true};
    switch (t->kind) {
      case Kind::Text:
        if (!WriteString(p, f.zero)) return false;
        break;
      case Kind::TextEnum: {
        std::string_view s;
        if (!ReadString(p, s)) return false;
        if (t->kind == Kind::TextEnum && !t->open() &&
            std::find(t->values.begin(), t->values.end(), s) == t->values.end()) {
          return false;
        }
        AppendQuoted(buf_, s);
        f.zero = s.empty();
        break;
      }
      case Kind::Bool:
        if (const char* e = ScanWord(p, end_, "true"); e != nullptr) {
          buf_ += "true";
          p = e;
        } else if (const char* e2 = ScanWord(p, end_, "false"); e2 != nullptr) {
          buf_ += "false";
          p = e2;
          f.zero = true;
        } else {
          return false;
        }
        break;
      case Kind::Int64:
      case Kind::IntEnum: {
        if (tag.integerString && t->kind == Kind::Int64) return false;
        const char* spelt = p;
        int64_t n = 0;
        if (!ReadPlainInt64(p, end_, n)) return false;
        if (t->kind == Kind::IntEnum && !t->open() &&
            std::find(t->intValues.begin(), t->intValues.end(), n) == t->intValues.end()) {
          return false;
        }
        WriteInt64(spelt, p, n);
        f.zero = n == 0;
        break;
      }
      case Kind::Double: {
        if (tag.numberString) return false;
        const char* e = ScanNumber(p, end_);
        if (e == nullptr) return false;
        auto d = ParseFloat(SpanOf(p, e));
        if (!d || !AppendNumber(buf_, *d)) return false;
        uint64_t bits;
        std::memcpy(&bits, &*d, sizeof bits);
        f.zero = bits == 0;
        p = e;
        break;
      }
      case Kind::Any:
        if (!Any(p, depth, f.empty)) return false;
        break;
      case Kind::RawJSON: {
        const char* e = ScanValue(p, end_, depth);
        std::string& tmp = Scratch();
        if (e == nullptr || !json::AppendCompact(tmp, SpanOf(p, e))) return false;
        buf_ += tmp;
        p = e;
        break;
      }
      case Kind::List:
        if (!List(p, t, tag, depth, f.empty)) return false;
        break;
      case Kind::Map:
        if (!Map(p, t, tag, depth, f.empty)) return false;
        break;
      case Kind::Record:
        if (!Record(p, t, f, depth, buf_)) return false;
        break;
      case Kind::Union:
        if (!Union(p, t, f, depth, buf_)) return false;
        break;
      case Kind::OptionalNullable: {
        // The element is read and written as the plain reader and writer do, which is the codec's way for these.
        const TypeDesc* elem = t->elem;
        Facts ef;
        switch (elem->kind) {
          case Kind::Text:
          case Kind::TextEnum:
          case Kind::Bool:
          case Kind::Int64:
          case Kind::IntEnum:
          case Kind::Double:
            if (!Value(p, elem, NoTag(), ef, depth + 1)) return false;
            break;
          case Kind::Record:
            if (!elem->hasOwnJSON() || *p != '{' || !Record(p, elem, ef, depth + 1, buf_)) return false;
            break;
          case Kind::Union:
            if (*p != '{' || !Union(p, elem, ef, depth + 1, buf_)) return false;
            break;
          default:
            return false;
        }
        f = {.present = true};
        break;
      }
      default:
        return false;
    }
    if (type->kind == Kind::Optional) f.zero = false;
    return true;
  }

  // A JSON integer of so few digits is written as it is spelt, but for the sign of a zero.
  [[gnu::always_inline]] void WriteInt64(const char* spelt, const char* end, int64_t n) {
    if (n == 0) {
      buf_ += '0';
    } else {
      buf_.append(spelt, end);
    }
  }

  // An element or a map entry that decoded to nothing, as a list or a map writes it.
  bool AbsentElement(const TypeDesc* elem, const TagInfo& tag, int depth) {
    if (IsNilable(elem->kind)) {
      buf_ += "null";
      return true;
    }
    return Absent(elem, tag, depth, buf_);
  }

  bool List(const char*& p, const TypeDesc* t, const TagInfo& tag, int depth, bool& empty) {
    if (*p != '[') return false;
    const TypeDesc* elem = t->elem;
    const TypeDesc* et = Under(elem);
    if (et == nullptr) return false;
    // Records without JSON operations of their own are read as the plain reader reads them.
    if (et->kind == Kind::Record && !et->hasOwnJSON()) return false;
    const size_t entry = buf_.size();
    p = Space(p + 1);
    buf_ += '[';
    empty = true;
    if (p < end_ && *p == ']') {
      ++p;
    } else {
      for (bool more = true; more;) {
        if (!empty) buf_ += ',';
        empty = false;
        const size_t before = buf_.size();
        Facts ef;
        if (!Value(p, elem, tag, ef, depth + 1)) return false;
        if (!ef.present && !AbsentElement(elem, tag, depth + 1)) return false;
        Close(before);
        if (!Next(p, ']', more)) return false;
      }
    }
    buf_ += ']';
    at_ = entry;
    return true;
  }

  // Moves the text of the value read last to before, where the element it is stands.
  void Close(size_t before) {
    if (at_ != before) buf_.erase(before, at_ - before);
  }

  // The members of an object at p read by read(key) into the buffer, then written in ascending order of their keys,
  // a repeated key keeping its last value (a map as the plain reader and Value::MakeMap make it).
  template <typename Read>
  bool SortedObject(const char*& p, int depth, bool& empty, Read&& read) {
    if (*p != '{') return false;
    std::vector<KeyedText>& members = Keyed(depth);
    members.clear();
    p = Space(p + 1);
    if (p < end_ && *p == '}') {
      ++p;
    } else {
      for (bool more = true; more;) {
        KeyedText m;
        bool high = false;
        if (!ReadKey(p, m.key, &high) || high) return false;
        if (!read(p)) return false;
        m.begin = at_;
        m.end = buf_.size();
        members.push_back(m);
        if (!Next(p, '}', more)) return false;
      }
    }
    empty = members.empty();
    std::stable_sort(members.begin(), members.end(),
                     [](const KeyedText& a, const KeyedText& b) { return a.key < b.key; });
    const size_t written = buf_.size();
    buf_ += '{';
    bool first = true;
    for (size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
      if (!first) buf_ += ',';
      first = false;
      AppendQuoted(buf_, members[i].key);
      buf_ += ':';
      buf_.append(buf_, members[i].begin, members[i].end - members[i].begin);
    }
    buf_ += '}';
    at_ = written;
    return true;
  }

  bool Map(const char*& p, const TypeDesc* t, const TagInfo& tag, int depth, bool& empty) {
    if (tag.integerString || tag.numberString) return false;
    const TypeDesc* elem = t->elem;
    switch (elem->kind) {
      case Kind::Text:
      case Kind::TextEnum:
      case Kind::Bool:
      case Kind::Int64:
      case Kind::IntEnum:
      case Kind::Double:
      case Kind::Any:
        break;
      default:
        return false;
    }
    return SortedObject(p, depth, empty, [&](const char*& at) {
      Facts ef;
      if (!Value(at, elem, tag, ef, depth + 1)) return false;
      return ef.present || AbsentElement(elem, tag, depth + 1);
    });
  }

  // Any JSON, as the codec reads it into a generic value (objects as sorted maps, numbers as doubles) and writes it.
  bool Any(const char*& p, int depth, bool& empty) {
    if (depth >= kTranscodeMaxDepth || p >= end_) return false;
    empty = false;
    const size_t entry = buf_.size();
    at_ = entry;
    switch (*p) {
      case 'n':
      case 't':
      case 'f': {
        const char* e = ScanValue(p, end_, depth);
        if (e == nullptr) return false;
        buf_.append(p, static_cast<size_t>(e - p));
        p = e;
        return true;
      }
      case '"': {
        bool none = false;
        return WriteString(p, none);
      }
      case '[': {
        p = Space(p + 1);
        buf_ += '[';
        empty = true;
        if (p < end_ && *p == ']') {
          ++p;
        } else {
          for (bool more = true; more;) {
            if (!empty) buf_ += ',';
            empty = false;
            const size_t before = buf_.size();
            bool inner = false;
            if (!Any(p, depth + 1, inner)) return false;
            Close(before);
            if (!Next(p, ']', more)) return false;
          }
        }
        buf_ += ']';
        at_ = entry;
        return true;
      }
      case '{':
        return SortedObject(p, depth, empty, [&](const char*& at) {
          bool inner = false;
          return Any(at, depth + 1, inner);
        });
      default: {
        const char* e = ScanNumber(p, end_);
        if (e == nullptr) return false;
        auto d = ParseFloat(SpanOf(p, e));
        if (!d || !AppendNumber(buf_, *d)) return false;
        p = e;
        return true;
      }
    }
  }

  [[gnu::always_inline]] static bool KeyIs(const FieldPlan& f, std::string_view key) {
    return f.key.size() == key.size() && !f.skip && SameSmall(f.key.data(), key.data(), key.size());
  }

  static int FindField(const FieldPlan* plan, size_t n, std::string_view key, size_t& hint) {
    // Members mostly come in the order the fields are declared.
    if (hint < n && KeyIs(plan[hint], key)) return static_cast<int>(hint++);
    for (size_t i = 0; i < n; ++i) {
      if (KeyIs(plan[i], key)) {
        hint = i + 1;
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // DecodeRecord over the object at p, then EncodeRecord of the result, appended to dst (the buffer, where the
  // record's text then takes the place of its members' texts, or the output). A member from the guardFrom-th on
  // whose key is guard, but for letter case, is left to the codec: it would change the union the record is read as.
  bool Record(const char*& p, const TypeDesc* t, Facts& f, int depth, Sink& dst, std::string_view guard = {},
              size_t guardFrom = 0) {
    if (p >= end_ || *p != '{' || depth >= kTranscodeMaxDepth) return false;
    // A copy: the entries are few, and a member of another type may take this one's place while it is read.
    const Resolution entry = Entry(t);
    const ResolvedType& rt = *entry.resolved;
    if (!FixedOrder(rt)) return false;
    uint64_t reading = 0;
    std::vector<FieldText>& slots = Slots(depth, rt.fields.size(), reading);
    p = Space(p + 1);
    if (p < end_ && *p == '}') {
      ++p;
    } else {
      size_t hint = 0;
      size_t index = 0;
      for (bool more = true; more; ++index) {
        std::string_view key;
        int fi = -1;
        if (hint < rt.fields.size() && !entry.plan[hint].skip && ReadKnownKey(p, entry.plan[hint].key)) {
          key = entry.plan[hint].key;
          fi = static_cast<int>(hint++);
        } else {
          if (!ReadKey(p, key)) return false;
          fi = FindField(entry.plan, rt.fields.size(), key, hint);
        }
        if (!guard.empty() && index >= guardFrom && EqualFoldASCII(key, guard)) return false;
        if (!Member(p, rt, entry.plan, fi, slots, reading, depth)) return false;
        if (!Next(p, '}', more)) return false;
      }
    }
    return Finish(entry, rt, slots, reading, f, depth, dst);
  }

  // The record of the object whose members are these texts, in this order.
  bool RecordOfMembers(std::span<const TextMember> members, const TypeDesc* t) {
    // A copy: the entries are few, and a member of another type may take this one's place while it is read.
    const Resolution entry = Entry(t);
    const ResolvedType& rt = *entry.resolved;
    if (!FixedOrder(rt)) return false;
    uint64_t reading = 0;
    std::vector<FieldText>& slots = Slots(0, rt.fields.size(), reading);
    size_t hint = 0;
    const char* const end = end_;
    for (const TextMember& m : members) {
      end_ = m.text.data() + m.text.size();
      const char* p = Space(m.text.data());
      const bool read =
          Member(p, rt, entry.plan, FindField(entry.plan, rt.fields.size(), m.key, hint), slots, reading, 0) &&
          Space(p) == end_;
      end_ = end;
      if (!read) return false;
    }
    Facts f;
    return Finish(entry, rt, slots, reading, f, 0, out_);
  }

  // The member at p read into the slot of field fi (-1: no field reads it).
  [[gnu::always_inline]] bool Member(const char*& p, const ResolvedType& rt, const FieldPlan* plan, int fi,
                                     std::vector<FieldText>& slots, uint64_t reading, int depth) {
    if (fi < 0) {
      // A member no field reads is checked and passed over.
      p = ScanValue(p, end_, depth);
      return p != nullptr;
    }
    const ResolvedField& field = rt.fields[static_cast<size_t>(fi)];
    FieldText& slot = slots[static_cast<size_t>(fi)];
    // The plain kinds are read here, as Value reads them, without its dispatch.
    const FieldPlan& fp = plan[fi];
    const FieldRead read = fp.read;
    if (read == FieldRead::kText && p < end_ && *p == '"' && depth + 1 < kTranscodeMaxDepth) {
      at_ = buf_.size();
      slot.begin = at_;
      slot.facts = {.present = true};
      if (!WriteString(p, slot.facts.zero)) return false;
      if (fp.optional) slot.facts.zero = false;
      slot.end = buf_.size();
      slot.reading = reading;
      return true;
    }
    if (read == FieldRead::kInt64 && p < end_ && *p != 'n' && depth + 1 < kTranscodeMaxDepth) {
      at_ = buf_.size();
      slot.begin = at_;
      const char* spelt = p;
      int64_t n = 0;
      if (!ReadPlainInt64(p, end_, n)) return false;
      WriteInt64(spelt, p, n);
      slot.facts = {.present = true, .zero = n == 0 && !fp.optional};
      slot.end = buf_.size();
      slot.reading = reading;
      return true;
    }
    if (read == FieldRead::kObject && p < end_ && *p == '{' && depth + 1 < kTranscodeMaxDepth) {
      at_ = buf_.size();
      Facts f{.present = true};
      const bool ok = fp.target->kind == Kind::Record ? Record(p, fp.target, f, depth + 1, buf_)
                                                      : Union(p, fp.target, f, depth + 1, buf_);
      if (!ok) return false;
      if (fp.optional) f.zero = false;
      slot.facts = f;
      slot.begin = at_;
      slot.end = buf_.size();
      slot.reading = reading;
      return true;
    }
    if (read == FieldRead::kConst) {
      const std::string& c = field.info.constText;
      if (field.info.constPlain && static_cast<size_t>(end_ - p) >= c.size() + 2 && p[0] == '"' &&
          p[c.size() + 1] == '"' && SameSmall(p + 1, c.data(), c.size())) {
        // A plain word's literal ends at its closing quote.
        p += c.size() + 2;
      } else {
        const char* e = ScanValue(p, end_, depth);
        if (e == nullptr || !ConstMatches(SpanOf(p, e), field.info)) return false;
        p = e;
      }
    } else {
      if (!Value(p, field.type, field.info, slot.facts, depth + 1)) return false;
      slot.begin = at_;
      slot.end = buf_.size();
    }
    slot.reading = reading;
    return true;
  }

  // What a record's read members make of it: defaults read, then the record written in the codec's order after
  // them (at_ then tells where).
  template <typename Dst>
  bool Finish(const Resolution& entry, const ResolvedType& rt, std::vector<FieldText>& slots, uint64_t reading,
              Facts& f, int depth, Dst& dst) {
    const bool anyDefault = entry.anyDefault;
    // The fields the object leaves out that have a default read it.
    for (uint32_t i : anyDefault ? std::span<const uint32_t>(rt.codecKeyOrder) : std::span<const uint32_t>()) {
      const ResolvedField& field = rt.fields[i];
      FieldText& slot = slots[i];
      if (slot.reading == reading || field.info.isConst || !field.info.hasDefault) continue;
      const std::string text = handleDefaultConstValue(field.info.defaultText, *field.type, field.tag);
      const char* saved = end_;
      end_ = text.data() + text.size();
      const char* at = Space(text.data());
      const bool read = Value(at, field.type, field.info, slot.facts, depth + 1) && Space(at) == end_;
      end_ = saved;
      if (!read) return false;
      slot.begin = at_;
      slot.end = buf_.size();
      slot.reading = reading;
    }
    const size_t written = dst.size();
    dst += '{';
    bool first = true;
    bool zero = true;
    for (uint32_t i : rt.codecKeyOrder) {
      const FieldPlan& plan = entry.plan[i];
      const FieldText& slot = slots[i];
      if (plan.read == FieldRead::kConst) {
        if (!plan.constantKnown) return false;
        if (!first) dst += ',';
        first = false;
        dst += plan.literal;
        dst += plan.constant;
        continue;
      }
      const ResolvedField& field = rt.fields[i];
      const Facts facts = slot.reading == reading ? slot.facts : Facts{};
      zero = zero && (!facts.present || facts.zero);
      if (plan.omittable && Omitted(field, facts)) continue;
      if (!first) dst += ',';
      first = false;
      dst += plan.literal;
      if (facts.present) {
        AppendBuffered(dst, slot.begin, slot.end - slot.begin);
      } else if (!Absent(field.type, field.info, depth + 1, dst)) {
        return false;
      }
    }
    dst += '}';
    at_ = written;
    f = {.present = true, .zero = zero};
    return true;
  }

  // The first member of the union labelled label, -1 for none. The events of a stream mostly repeat their kind, so
  // the last answer is kept.
  static int MemberOf(const TypeDesc* t, std::string_view label) {
    struct Last {
      const TypeDesc* type = nullptr;
      std::string label;
      int member = -1;
    };
    static thread_local Last last;
    if (last.type == t && last.label.size() == label.size() && SameSmall(last.label.data(), label.data(), label.size())) {
      return last.member;
    }
    int member = -1;
    for (size_t i = 0; i < t->members.size() && member < 0; ++i) {
      if (t->members[i].Label == label) member = static_cast<int>(i);
    }
    last.type = t;
    last.label.assign(label);
    last.member = member;
    return member;
  }

  // A discriminated union (UnmarshalDiscriminatedUnion, then AppendUnionJSON), appended to dst.
  bool Union(const char*& p, const TypeDesc* t, Facts& f, int depth, Sink& dst) {
    if (t->discriminator.empty() || depth >= kTranscodeMaxDepth || p >= end_) return false;
    f = {.present = true};
    const char* start = p;
    const size_t entry = buf_.size();
    auto unknown = [&] {
      at_ = entry;
      if (!t->hasRawSlot() || Refused(kUnknownDiscriminated)) return false;
      const char* e = ScanValue(start, end_, depth);
      std::string& tmp = Scratch();
      if (e == nullptr || !json::AppendCompactAsRead(tmp, SpanOf(start, e))) return false;
      dst += tmp;
      p = e;
      return true;
    };
    if (*p != '{') return unknown();
    const std::string_view disc = t->discriminator;
    // The discriminator, found where it mostly is, first; else by a look over the members.
    std::string_view labelText;
    bool found = false;
    size_t guardFrom = 0;
    const char* at = Space(p + 1);
    std::string_view key;
    bool labelEscaped = false;
    if (ReadKnownKey(at, disc)) {
      const char* e = nullptr;
      if (at < end_ && *at == '"') {
        StringMarks marks;
        e = ScanString(at, end_, marks);
        labelEscaped = marks.escaped;
      } else {
        e = ScanValue(at, end_, depth);
      }
      if (e == nullptr) return false;
      labelText = SpanOf(at, e);
      found = true;
      guardFrom = 1;
    } else {
      at = Space(p + 1);
      if (at < end_ && *at == '}') return unknown();
      for (bool more = true; more;) {
        if (!ReadKey(at, key)) return false;
        const char* e = ScanValue(at, end_, depth);
        if (e == nullptr) return false;
        if (key == disc) {
          labelText = SpanOf(at, e);
          found = true;
          StringMarks marks;
          if (*at == '"') (void)ScanString(at, end_, marks);
          labelEscaped = marks.escaped;
        } else if (EqualFoldASCII(key, disc)) {
          return false;
        }
        at = e;
        if (!Next(at, '}', more)) return false;
      }
    }
    if (!found || labelText == "null") return unknown();
    if (labelText.front() != '"') return unknown();
    if (labelEscaped) return false;
    const std::string_view label = labelText.substr(1, labelText.size() - 2);
    if (label.empty()) return unknown();
    const int member = MemberOf(t, label);
    if (member >= 0) {
      const size_t i = static_cast<size_t>(member);
      const TypeDesc* mt = Under(Resolved(t).memberTypes[i]);
      if (Refused(label) || mt == nullptr || mt->kind != Kind::Record) return false;
      Facts mf;
      if (guardFrom == 0) return Record(p, mt, mf, depth, dst);
      return Record(p, mt, mf, depth, dst, disc, guardFrom);
    }
    return unknown();
  }

  std::string& out_;
  const TranscodeOptions& options_;
  const char* end_;
  Sink& buf_;
  // Where the text of the value read last begins in the buffer: what a record or a map wrote after its members'
  // texts, else where its reading began.
  size_t at_ = 0;
  std::string& text_;
};

}  // namespace

bool TranscodeMembers(std::string& out, std::span<const TextMember> members, const TypeDesc& type,
                      const TranscodeOptions& options) {
  const TypeDesc* t = Deref(&type);
  if (t->kind != Kind::Record) {
    // Only a record is read member by member; anything else reads the object they make.
    std::string object = "{";
    for (const TextMember& m : members) {
      if (object.size() > 1) object += ',';
      json::AppendString(object, m.key);
      object += ':';
      object += m.text;
    }
    object += '}';
    return TranscodeJSON(out, object, type, options);
  }
  for (const TextMember& m : members) {
    if (m.text.size() >= (size_t{1} << 32)) return false;
  }
  Transcoder transcoder(out, options, nullptr);
  return transcoder.TopMembers(members, t);
}

bool TranscodeJSON(std::string& out, std::string_view text, const TypeDesc& type, const TranscodeOptions& options) {
  if (text.size() >= (size_t{1} << 32)) return false;
  const char* end = text.data() + text.size();
  const char* p = SkipJSONSpace(text.data(), end);
  const size_t mark = out.size();
  Transcoder transcoder(out, options, end);
  if (transcoder.Top(p, type) && SkipJSONSpace(p, end) == end) return true;
  out.resize(mark);
  return false;
}

}  // namespace vorn::sdk::utils
