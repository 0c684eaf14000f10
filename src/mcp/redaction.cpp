// The masking of the server's own secrets in the gateway's texts.
#include "mcp/redaction.h"

#include <algorithm>

#include "base/secrets.h"

namespace vorn::mcp {

namespace {

// How many times a text is decoded looking for a secret: a JSON string (1), a document quoted in one (2), a URL's
// query in either (3), and one level more for a writer that escapes twice.
constexpr int kDecodings = 4;
// The most bytes one byte of a secret can stand as over kDecodings: "\\\\\\\\u0074" and the like.
constexpr size_t kWidestSpelling = 16;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the four hex digits at text[at], or -1.
long Hex4(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return -1;
  long v = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

void AppendUTF8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the escape at text[at] and what it stands for; 0 when none starts there.
size_t Unescape(std::string_view text, size_t at, std::string& out) {
  const char c = text[at];
  if (c == '%') {
    if (at + 2 >= text.size()) return 0;
    const int hi = HexDigit(text[at + 1]), lo = HexDigit(text[at + 2]);
    if (hi < 0 || lo < 0) return 0;
    out += static_cast<char>(hi * 16 + lo);
    return 3;
  }
  if (c != '\\' || at + 1 >= text.size()) return 0;
  switch (text[at + 1]) {
    case '"': out += '"'; return 2;
    case '\\': out += '\\'; return 2;
    case '/': out += '/'; return 2;
    case 'b': out += '\b'; return 2;
    case 'f': out += '\f'; return 2;
    case 'n': out += '\n'; return 2;
    case 'r': out += '\r'; return 2;
    case 't': out += '\t'; return 2;
    case 'u': break;
    default: return 0;
  }
  const long unit = Hex4(text, at + 2);
  if (unit < 0) return 0;
  if (unit >= 0xD800 && unit < 0xDC00 && at + 12 <= text.size() && text[at + 6] == '\\' && text[at + 7] == 'u') {
    const long low = Hex4(text, at + 8);
    if (low >= 0xDC00 && low < 0xE000) {
      AppendUTF8(out, 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                          (static_cast<unsigned long>(low) - 0xDC00));
      return 12;
    }
  }
  AppendUTF8(out, static_cast<unsigned long>(unit));
  return 6;
}

}  // namespace

Redaction::Decoded Redaction::Decode(std::string_view text) {
  Decoded d;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '\\' || c == '%') {
      const size_t from = d.text.size();
      if (const size_t n = Unescape(text, at, d.text)) {
        d.escapes.push_back({from, d.text.size() - from, at, n});
        at += n;
        continue;
      }
    }
    d.text += c;
    ++at;
  }
  return d;
}

size_t Redaction::Decoded::Begin(size_t pos) const {
  auto it = std::upper_bound(escapes.begin(), escapes.end(), pos, [](size_t p, const Escape& e) { return p < e.at; });
  if (it == escapes.begin()) return pos;
  const Escape& e = *std::prev(it);
  if (pos < e.at + e.length) return e.from;
  return e.from + e.spelt + (pos - e.at - e.length);
}

size_t Redaction::Decoded::End(size_t pos) const {
  auto it = std::lower_bound(escapes.begin(), escapes.end(), pos, [](const Escape& e, size_t p) { return e.at < p; });
  if (it == escapes.begin()) return pos;
  const Escape& e = *std::prev(it);
  if (pos < e.at + e.length) return e.from + e.spelt;
  return e.from + e.spelt + (pos - e.at - e.length);
}

Redaction::Redaction(const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    if (secret.size() < kShortestMaskedSecret) continue;
    if (std::find(forms_.begin(), forms_.end(), secret) == forms_.end()) forms_.push_back(secret);
  }
  std::sort(forms_.begin(), forms_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  longest_ = forms_.empty() ? 0 : forms_.front().size() * kWidestSpelling;
}

void Redaction::FindIn(std::string_view text, const std::function<std::pair<size_t, size_t>(size_t, size_t)>& raw,
                       std::vector<Span>& spans) const {
  for (const std::string& form : forms_) {
    for (size_t at = text.find(form); at != std::string_view::npos; at = text.find(form, at + 1)) {
      auto [begin, end] = raw(at, at + form.size());
      spans.push_back({begin, end});
    }
  }
}

std::vector<Redaction::Span> Redaction::Find(std::string_view text) const {
  std::vector<Span> spans;
  FindIn(text, [](size_t b, size_t e) { return std::pair{b, e}; }, spans);
  // What a reader decodes the text to: each decoding of the one before, its places led back to the text's own.
  std::vector<Decoded> levels;
  for (int i = 0; i < kDecodings; ++i) {
    const std::string_view last = levels.empty() ? text : std::string_view(levels.back().text);
    if (last.find_first_of("\\%") == std::string_view::npos) break;
    levels.push_back(Decode(last));
    if (levels.back().escapes.empty()) break;
    FindIn(levels.back().text,
           [&levels](size_t b, size_t e) {
             for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
               b = it->Begin(b);
               e = it->End(e);
             }
             return std::pair{b, e};
           },
           spans);
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  // Overlapping spans are one.
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.begin < merged.back().end) {
      merged.back().end = std::max(merged.back().end, s.end);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

std::string Redaction::Apply(std::string_view text) const {
  if (forms_.empty()) return std::string(text);
  const std::vector<Span> spans = Find(text);
  if (spans.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (const Span& s : spans) {
    out.append(text.substr(at, s.begin - at));
    out.append(kRedactedValue);
    at = s.end;
  }
  out.append(text.substr(at));
  return out;
}

std::string Redaction::Feed(std::string& carry, std::string_view text) const {
  carry.append(text);
  if (forms_.empty()) return std::exchange(carry, {});
  if (carry.size() < longest_) return {};
  // What may still be the start of a secret stays; so does a secret that the safe point would split.
  size_t safe = carry.size() - (longest_ - 1);
  for (const Span& s : Find(carry)) {
    if (s.begin < safe && s.end > safe) safe = s.begin;
  }
  std::string out = Apply(std::string_view(carry).substr(0, safe));
  carry.erase(0, safe);
  return out;
}

std::string Redaction::Flush(std::string& carry) const {
  std::string out = Apply(carry);
  carry.clear();
  return out;
}

MaskedStream::MaskedStream(std::ostream& stream) : stream_(stream), buffer_(stream.rdbuf()) {
  stream_.flush();
  const std::ios_base::iostate state = stream_.rdstate();
  stream_.rdbuf(&buffer_);
  stream_.setstate(state);
}

MaskedStream::~MaskedStream() {
  if (buffer_.pubsync() != 0) stream_.setstate(std::ios_base::badbit);
  // A failed write stays the stream's failure once its own buffer is back.
  const std::ios_base::iostate state = stream_.rdstate();
  stream_.rdbuf(buffer_.target());
  stream_.setstate(state);
}

void MaskedStream::MaskWith(Redaction redaction) {
  buffer_.pubsync();
  buffer_.redaction = std::move(redaction);
}

bool MaskedStream::Buffer::Write(std::string_view text) {
  return to_ != nullptr && to_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
                               static_cast<std::streamsize>(text.size());
}

int MaskedStream::Buffer::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  const char one = static_cast<char>(c);
  return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

std::streamsize MaskedStream::Buffer::xsputn(const char* s, std::streamsize n) {
  std::string out = redaction.Feed(carry_, std::string_view(s, static_cast<size_t>(n)));
  // No spelling of a secret holds a line break: a log's whole lines go on at once.
  if (const size_t end = carry_.rfind('\n'); end != std::string::npos) {
    out += redaction.Apply(std::string_view(carry_).substr(0, end + 1));
    carry_.erase(0, end + 1);
  }
  return Write(out) ? n : 0;
}

int MaskedStream::Buffer::sync() {
  const bool ok = Write(redaction.Flush(carry_));
  return ok && to_->pubsync() == 0 ? 0 : -1;
}

}  // namespace vorn::mcp
