// The JSON writer: string literals with HTML-safe escaping, the ECMAScript number form (and which literals it
// writes back unchanged), the compacting, object/array building and indenting of raw JSON texts, and the
// writing of parsed values.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <span>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "json/json.h"
#include "json/members.h"
#include "json/utf8.h"
#include "json/words.h"

namespace vorn::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// ASCII bytes written as they are: everything from 0x20 (DEL included) but the quote and the
// backslash; the HTML-safe set also leaves out <, > and &.
struct SafeTable {
  bool v[128];
  constexpr explicit SafeTable(bool html) : v() {
    for (int c = 0x20; c < 128; ++c) {
      v[c] = c != '"' && c != '\\' && !(html && (c == '<' || c == '>' || c == '&'));
    }
  }
};
constexpr SafeTable kSafe(false);
constexpr SafeTable kHTMLSafe(true);

Error InvalidRaw(const Error& cause) { return WrapWithText("invalid JSON: " + cause.Text(), {cause}); }

// Bytes inside a string that the compactor must look at: the quote, the backslash, and the
// starts of what HTML-safe output escapes.
struct StringStopTable {
  bool v[256];
  constexpr explicit StringStopTable(bool html) : v() {
    v[int('"')] = v[int('\\')] = true;
    if (html) v[int('<')] = v[int('>')] = v[int('&')] = v[0xE2] = true;
  }
};
constexpr StringStopTable kStopHTML(true);
constexpr StringStopTable kStopPlain(false);

// Copies a well-formed raw text without white space outside strings; with escapeHTML the bytes
// of <, >, &, U+2028 and U+2029 (which only occur inside strings) become \u escapes. Other string
// bytes stay as they are.
void CompactValid(std::string& out, std::string_view raw, bool escapeHTML) {
  const StringStopTable& stop = escapeHTML ? kStopHTML : kStopPlain;
  ReserveFor(out, raw.size());
  const char* p = raw.data();
  const char* end = p + raw.size();
  const char* run = p;  // start of the bytes not yet copied
  while (p < end) {
    if (IsSpace(*p)) {
      out.append(run, p);
      while (++p < end && IsSpace(*p)) {
      }
      run = p;
      continue;
    }
    if (*p++ != '"') continue;
    for (;;) {  // inside a string; the document is valid, so it is closed
      p = words::SkipWords(p, end, [escapeHTML](uint64_t w) {
        uint64_t s = words::HasByte(w, '"') | words::HasByte(w, '\\');
        if (escapeHTML)
          s |= words::HasByte(w, '<') | words::HasByte(w, '>') | words::HasByte(w, '&') | words::HasByte(w, 0xE2);
        return s;
      });
      while (!stop.v[static_cast<unsigned char>(*p)]) ++p;
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        ++p;
        break;
      }
      if (c == '\\') {
        p += 2;
      } else if (c != 0xE2) {
        out.append(run, p);
        const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(esc, 6);
        run = ++p;
      } else if (static_cast<unsigned char>(p[1]) == 0x80 && (static_cast<unsigned char>(p[2]) & ~1u) == 0xA8) {
        out.append(run, p);
        out += "\\u202";
        out += kHex[p[2] & 0xF];
        run = p += 3;
      } else {
        ++p;
      }
    }
  }
  out.append(run, end);
}

void Newline(std::string& out, std::string_view prefix, std::string_view indent, int depth) {
  out += '\n';
  out += prefix;
  for (int i = 0; i < depth; ++i) out += indent;
}

}  // namespace

void AppendString(std::string& out, std::string_view s, WriteOptions opts) {
  const SafeTable& safe = opts.escapeHTML ? kHTMLSafe : kSafe;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  // A short text is too short for the block loop: one that needs no escape (most keys and words) goes in whole.
  if (n < 16) {
    char quoted[18];
    quoted[0] = '"';
    size_t k = 0;
    for (; k < n && p[k] < 0x80 && safe.v[p[k]]; ++k) quoted[k + 1] = static_cast<char>(p[k]);
    if (k == n) {
      quoted[n + 1] = '"';
      out.append(quoted, n + 2);
      return;
    }
  }
  ReserveFor(out, n + 2);
  out += '"';
  size_t run = 0;
  size_t i = 0;
  const bool html = opts.escapeHTML;
  const char* const end = s.data() + n;
  while (i < n) {
    i = size_t(words::SkipBlocks(
                   s.data() + i, end,
                   [html](words::Block b) {
                     words::Block stop = words::BlockOr(
                         words::BlockControlOrHigh(b), words::BlockOr(words::BlockEq(b, '"'), words::BlockEq(b, '\\')));
                     if (html) {
                       stop = words::BlockOr(
                           stop, words::BlockOr(words::BlockEq(b, '<'),
                                                words::BlockOr(words::BlockEq(b, '>'), words::BlockEq(b, '&'))));
                     }
                     return stop;
                   }) -
               s.data());
    i = size_t(words::SkipWords(s.data() + i, end,
                                [html](uint64_t w) {
                                  uint64_t stop = words::HasHigh(w) | words::HasLess(w, 0x20) | words::HasByte(w, '"') |
                                                  words::HasByte(w, '\\');
                                  if (html)
                                    stop |= words::HasByte(w, '<') | words::HasByte(w, '>') | words::HasByte(w, '&');
                                  return stop;
                                }) -
               s.data());
    if (i == n) break;
    const unsigned char b = p[i];
    if (b < 0x80) {
      if (safe.v[b]) {
        ++i;
        continue;
      }
      out.append(s.data() + run, i - run);
      switch (b) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default: {
          const char esc[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
          out.append(esc, 6);
        }
      }
      run = ++i;
      continue;
    }
    const utf8::Rune r = utf8::Decode(p + i, n - i);
    if (utf8::IsInvalid(r) || r.value == 0x2028 || r.value == 0x2029) {
      out.append(s.data() + run, i - run);
      if (utf8::IsInvalid(r)) {
        out += "\\ufffd";
      } else {
        out += "\\u202";
        out += kHex[r.value & 0xF];
      }
      i += size_t(r.size);
      run = i;
      continue;
    }
    i += size_t(r.size);
  }
  out.append(s.data() + run, n - run);
  out += '"';
}

std::string QuoteString(std::string_view s, WriteOptions opts) {
  std::string out;
  AppendString(out, s, opts);
  return out;
}

Result<void> AppendDouble(std::string& out, double f) {
  if (std::isnan(f)) return Fail(NewError("json: unsupported value: NaN"));
  if (std::isinf(f)) return Fail(NewError(f > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf"));
  out += FormatFloatJSON(f);
  return {};
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

std::optional<NativeNumber> AsNativeNumber(std::string_view literal) {
  int64_t i = 0;
  const char* end = literal.data() + literal.size();
  auto [p, ec] = std::from_chars(literal.data(), end, i, 10);
  if (ec == std::errc() && p == end && !literal.empty()) return NativeNumber{i};
  auto d = ParseFloat(literal);
  if (!d || !std::isfinite(*d)) return std::nullopt;
  std::string form;
  if (!AppendDouble(form, *d)) return std::nullopt;
  if (form != literal) return std::nullopt;
  return NativeNumber{*d};
}

Result<void> AppendCompact(std::string& out, std::string_view raw, WriteOptions opts) {
  if (auto ok = Validate(raw); !ok) return Fail(InvalidRaw(ok.error()));
  CompactValid(out, raw, opts.escapeHTML);
  return {};
}

namespace {

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The code unit of the \u escape whose four digits start at p (a valid document holds all four).
char32_t EscapedUnit(const unsigned char* p) {
  char32_t r = 0;
  for (int i = 0; i < 4; ++i) r = (r << 4) | char32_t(HexDigit(p[i]));
  return r;
}

// Whether a valid document may hold a string byte or escape that the reader does not take as written: a byte
// from 0x80 up, or an escape that may be a surrogate (\uD800 to \uDFFF). A false alarm costs only a slower pass.
bool MayNeedMending(std::string_view raw) {
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  const size_t n = raw.size();
  for (size_t i = 0; i < n; ++i) {
    if (p[i] >= 0x80) return true;
    if (p[i] == '\\' && i + 3 < n && p[i + 1] == 'u' && (p[i + 2] | 0x20) == 'd' && HexDigit(p[i + 3]) >= 8) {
      return true;
    }
  }
  return false;
}

// Copies a valid document with each invalid UTF-8 byte and each unpaired surrogate escape of its strings
// replaced by U+FFFD, as the reader decodes them; a surrogate pair, every other escape and every other byte stay
// as they are, so the copy is valid and reads as the original does.
std::string MendStrings(std::string_view raw) {
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  const size_t n = raw.size();
  std::string out;
  out.reserve(n + 8);
  bool inString = false;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (!inString || c == '"') {
      inString = !inString && c == '"';
      out += char(c);
      ++i;
    } else if (c == '\\' && p[i + 1] == 'u') {
      const char32_t r = EscapedUnit(p + i + 2);
      size_t len = 6;
      bool keep = r < 0xD800 || r >= 0xE000;
      if (!keep && r < 0xDC00 && i + 12 <= n && p[i + 6] == '\\' && p[i + 7] == 'u') {
        const char32_t lo = EscapedUnit(p + i + 8);
        keep = lo >= 0xDC00 && lo < 0xE000;
        if (keep) len = 12;
      }
      if (keep) {
        out.append(raw.data() + i, len);
      } else {
        utf8::Append(out, utf8::kReplacement);
      }
      i += len;
    } else if (c == '\\') {
      out.append(raw.data() + i, 2);
      i += 2;
    } else if (c >= 0x80) {
      const utf8::Rune r = utf8::Decode(p + i, n - i);
      if (utf8::IsInvalid(r)) {
        utf8::Append(out, utf8::kReplacement);
      } else {
        out.append(raw.data() + i, size_t(r.size));
      }
      i += size_t(r.size);
    } else {
      out += char(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

Result<void> AppendCompactAsRead(std::string& out, std::string_view raw, WriteOptions opts) {
  if (!MayNeedMending(raw)) return AppendCompact(out, raw, opts);
  if (auto ok = Validate(raw); !ok) return Fail(InvalidRaw(ok.error()));
  CompactValid(out, MendStrings(raw), opts.escapeHTML);
  return {};
}

namespace {

// Bytes of numbers and literals: white space between two of them separates tokens that compacting would join.
bool IsWordByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' || c == '-';
}

}  // namespace

bool AppendCompactUnchecked(std::string& out, std::string_view raw, WriteOptions opts) {
  const bool escapeHTML = opts.escapeHTML;
  const StringStopTable& stop = escapeHTML ? kStopHTML : kStopPlain;
  ReserveFor(out, raw.size());
  const char* p = raw.data();
  const char* end = p + raw.size();
  const char* run = p;
  int depth = 0;
  char prev = 0;  // the last byte kept outside strings
  while (p < end) {
    const char c = *p;
    if (IsSpace(c)) {
      out.append(run, p);
      while (++p < end && IsSpace(*p)) {
      }
      run = p;
      if (p < end && IsWordByte(prev) && IsWordByte(*p)) return false;
      continue;
    }
    ++p;
    switch (c) {
      case '{':
      case '[':
        ++depth;
        prev = c;
        continue;
      case '}':
      case ']':
        if (--depth < 0) return false;
        prev = c;
        continue;
      case ',':
      case ':':
        if (depth == 0) return false;
        prev = c;
        continue;
      case '"':
        break;
      default:
        prev = c;
        continue;
    }
    for (;;) {  // inside a string, as CompactValid reads it
      p = words::SkipBlocks(p, end, [escapeHTML](words::Block b) {
        words::Block s = words::BlockOr(words::BlockEq(b, '"'), words::BlockEq(b, '\\'));
        if (escapeHTML) {
          s = words::BlockOr(s, words::BlockOr(words::BlockOr(words::BlockEq(b, '<'), words::BlockEq(b, '>')),
                                               words::BlockOr(words::BlockEq(b, '&'), words::BlockEq(b, 0xE2))));
        }
        return s;
      });
      p = words::SkipWords(p, end, [escapeHTML](uint64_t w) {
        uint64_t s = words::HasByte(w, '"') | words::HasByte(w, '\\');
        if (escapeHTML) {
          s |= words::HasByte(w, '<') | words::HasByte(w, '>') | words::HasByte(w, '&') | words::HasByte(w, 0xE2);
        }
        return s;
      });
      while (p < end && !stop.v[static_cast<unsigned char>(*p)]) ++p;
      if (p == end) return false;
      const auto b = static_cast<unsigned char>(*p);
      if (b == '"') {
        ++p;
        break;
      }
      if (b == '\\') {
        if (end - p < 2) return false;
        p += 2;
      } else if (b != 0xE2) {
        out.append(run, p);
        const char esc[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
        out.append(esc, 6);
        run = ++p;
      } else if (end - p >= 3 && static_cast<unsigned char>(p[1]) == 0x80 &&
                 (static_cast<unsigned char>(p[2]) & ~1u) == 0xA8) {
        out.append(run, p);
        out += "\\u202";
        out += kHex[p[2] & 0xF];
        run = p += 3;
      } else {
        ++p;
      }
    }
    prev = '"';
  }
  out.append(run, end);
  return depth == 0;
}

namespace {

// The members of an object in the order every writer puts them when it sorts them: ascending by key (byte order, or
// less when given), equivalent keys in the order given, and of a repeated key only the one given last. The members
// lie in order in one array, so under byte order their places break the ties of equal keys as a stable sort would.
template <typename T, typename KeyOf>
std::vector<const T*> SortedLastWins(std::span<const T> members, KeyOf key, KeyLess less) {
  std::vector<const T*> sorted;
  sorted.reserve(members.size());
  for (const T& m : members) sorted.push_back(&m);
  auto keyOf = [&](const T* m) { return std::string_view(key(*m)); };
  // Most objects a writer sorts come from a writer that sorted them already (a typed value's JSON): keys that
  // ascend strictly are their own order, with no key repeated, and need no sort.
  bool ascending = true;
  for (size_t i = 1; i < sorted.size() && ascending; ++i) {
    const std::string_view a = keyOf(sorted[i - 1]), b = keyOf(sorted[i]);
    ascending = less == nullptr ? a < b : less(a, b);
  }
  if (ascending) return sorted;
  size_t kept = 0;
  if (less == nullptr) {
    std::sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) {
      const int c = keyOf(a).compare(keyOf(b));
      return c != 0 ? c < 0 : a < b;
    });
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (i + 1 < sorted.size() && keyOf(sorted[i + 1]) == keyOf(sorted[i])) continue;
      sorted[kept++] = sorted[i];
    }
  } else {
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) { return less(keyOf(a), keyOf(b)); });
    for (size_t i = 0; i < sorted.size(); ++i) {
      // A repeated key sorts among the keys equivalent to it, in the order given: a later one there outranks it.
      bool repeated = false;
      for (size_t j = i + 1; j < sorted.size() && !less(keyOf(sorted[i]), keyOf(sorted[j])) && !repeated; ++j) {
        repeated = keyOf(sorted[j]) == keyOf(sorted[i]);
      }
      if (!repeated) sorted[kept++] = sorted[i];
    }
  }
  sorted.resize(kept);
  return sorted;
}

std::string_view MemberKey(const Member& m) { return m.key; }
std::string_view PairKey(const std::pair<std::string, std::string>& p) { return p.first; }

}  // namespace

std::vector<const Member*> SortedMembers(const Node& object, KeyLess less) {
  return SortedLastWins(object.members(), MemberKey, less);
}

Result<std::string> WriteObject(std::vector<std::pair<std::string, std::string>> members, WriteOptions opts) {
  using Pair = std::pair<std::string, std::string>;
  std::string out = "{";
  for (const Pair* m : SortedLastWins(std::span<const Pair>(members), PairKey, nullptr)) {
    if (out.size() > 1) out += ',';
    AppendString(out, m->first, opts);
    out += ':';
    if (auto ok = AppendCompact(out, m->second, opts); !ok) return Fail(ok.error());
  }
  out += '}';
  return out;
}

struct ObjectMaker::Impl {
  // Deques keep every element where it was made, so the spans and texts handed out stay valid.
  std::deque<Node> nodes;
  std::deque<std::vector<Member>> members;
  std::deque<std::string> texts;
};

ObjectMaker::ObjectMaker() : impl_(std::make_unique<Impl>()) {}
ObjectMaker::~ObjectMaker() = default;
ObjectMaker::ObjectMaker(ObjectMaker&&) noexcept = default;
ObjectMaker& ObjectMaker::operator=(ObjectMaker&&) noexcept = default;

const Node& ObjectMaker::Make(std::vector<Member> members, WriteOptions opts) {
  std::vector<Member>& kept = impl_->members.emplace_back();
  for (const Member* m : SortedLastWins(std::span<const Member>(members), MemberKey, nullptr)) kept.push_back(*m);
  std::string& text = impl_->texts.emplace_back("{");
  for (const Member& m : kept) {
    if (text.size() > 1) text += ',';
    AppendString(text, m.key, opts);
    text += ':';
    // A parsed node's text is one value: it compacts without being checked again.
    AppendCompactUnchecked(text, m.value->raw(), opts);
  }
  text += '}';
  Node& node = impl_->nodes.emplace_back();
  node.type = Type::Object;
  node.SetRaw(text);
  node.SetMembers(kept);
  return node;
}

namespace {

// One WriteValue: the layout, the filter and where the limit stands.
class ValueWriter {
 public:
  ValueWriter(std::string& out, const Layout& layout, WriteFilter* filter, size_t limit, const Drain& drain)
      : out_(out), layout_(layout), filter_(filter), start_(out.size()), limit_(limit), drain_(drain) {}

  // Writes value, at depth, as the filter has it; false once the limit is passed.
  bool Write(const Node& value, std::optional<std::string_view> key, int depth) {
    if (filter_ == nullptr) return WriteNode(value, depth);
    std::optional<std::string> shown = filter_->Enter(value, key);
    bool more = true;
    if (shown) {
      AppendString(out_, *shown, layout_.strings);
      Flow();
      more = !Full();
    } else {
      more = WriteNode(value, depth);
    }
    filter_->Leave();
    return more;
  }

 private:
  // The bytes this writer made, those drained included.
  bool Full() const { return out_.size() + drained_ - start_ > limit_; }

  void Flow() {
    if (!drain_ || out_.size() < kDrainFrom) return;
    const size_t before = out_.size();
    drain_(out_);
    drained_ += before - out_.size();
  }

  void Break(int depth) {
    if (!layout_.indent.empty()) Newline(out_, layout_.prefix, layout_.indent, depth);
  }

  bool WriteNode(const Node& n, int depth) {
    switch (n.type) {
      case Type::Object: {
        if (n.members().empty()) {
          out_ += "{}";
          break;
        }
        out_ += '{';
        bool first = true;
        for (const Member* m : SortedMembers(n)) {
          if (!first) out_ += ',';
          first = false;
          Break(depth + 1);
          AppendString(out_, m->key, layout_.strings);
          out_ += layout_.indent.empty() ? ":" : ": ";
          if (!Write(*m->value, m->key, depth + 1) || Full()) return false;
          Flow();
        }
        Break(depth);
        out_ += '}';
        break;
      }
      case Type::Array: {
        bool first = true;
        bool more = true;
        // A deferred array's elements are made one at a time, and only as far as the limit lets the text go.
        (void)ForEachItem(n, [&](const Node& item) -> Result<void> {
          out_ += first ? '[' : ',';
          first = false;
          Break(depth + 1);
          more = Write(item, std::nullopt, depth + 1) && !Full();
          if (!more) return Fail(NewError("limit reached"));  // only ends the walk
          Flow();
          return {};
        });
        if (!more) return false;
        if (first) {
          out_ += "[]";
        } else {
          Break(depth);
          out_ += ']';
        }
        break;
      }
      case Type::String:
        AppendString(out_, n.str(), layout_.strings);
        Flow();
        break;
      default:
        out_ += n.raw();
    }
    return !Full();
  }

  std::string& out_;
  const Layout& layout_;
  WriteFilter* filter_;
  size_t start_;
  size_t limit_;
  const Drain& drain_;
  size_t drained_ = 0;
};

}  // namespace

bool WriteValue(std::string& out, const Node& value, const Layout& layout, WriteFilter* filter, size_t limit,
                const Drain& drain) {
  return ValueWriter(out, layout, filter, limit, drain).Write(value, std::nullopt, 0);
}

std::string Canonical(const Node& value, WriteOptions opts) {
  std::string out;
  WriteValue(out, value, Layout{.strings = opts});
  return out;
}

Result<std::string> Canonical(std::string_view text, WriteOptions opts) {
  auto doc = Document::Parse(text);
  if (!doc) return Fail(doc.error());
  return Canonical(doc->root(), opts);
}

Result<std::string> Indent(std::string_view raw, std::string_view indent) {
  if (auto ok = Validate(raw); !ok) return Fail(ok.error());
  std::string out;
  out.reserve(raw.size() + raw.size() / 2);
  int depth = 0;
  bool needIndent = false;  // an opened container's first line break waits, so {} and [] stay empty
  const char* p = raw.data();
  const char* end = p + raw.size();
  while (p < end) {
    const char c = *p;
    if (IsSpace(c)) {
      ++p;
      continue;
    }
    if (needIndent && c != '}' && c != ']') {
      needIndent = false;
      Newline(out, {}, indent, ++depth);
    }
    switch (c) {
      case '"': {
        const char* q = p + 1;
        while (*q != '"') q += *q == '\\' ? 2 : 1;
        out.append(p, q + 1);
        p = q + 1;
        continue;
      }
      case '{':
      case '[':
        needIndent = true;
        out += c;
        break;
      case ',':
        out += c;
        Newline(out, {}, indent, depth);
        break;
      case ':':
        out += ": ";
        break;
      case '}':
      case ']':
        if (needIndent) {
          needIndent = false;
        } else {
          Newline(out, {}, indent, --depth);
        }
        out += c;
        break;
      default:
        out += c;
    }
    ++p;
  }
  return out;
}

}  // namespace vorn::json
