// Previews written from the body's own text. The request encoder writes a body compact, with each object's members
// in ascending order of their keys: the order the preview shows them in. Such a text is written out as it is read,
// masked on the way, without a document; the check that a text is in that form is json::CheckSortedForm.
#include "client/preview_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/secrets.h"
#include "json/ordered.h"
#include "sdk/utils/secretmarks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::client {

namespace {

using sdk::utils::SecretModel;

// Whether a byte stands for itself in a literal and the writer writes it back unchanged: printable ASCII other than
// the quote and the backslash.
struct PlainBytes {
  bool of[256];
  constexpr PlainBytes() : of() {
    for (int c = 0x20; c <= 0x7e; ++c) of[c] = c != '"' && c != '\\';
  }
};
constexpr PlainBytes kPlainBytes;

// A string literal of a well-formed text: where it ends (past its closing quote), and whether its content is plain
// bytes only, so that it reads as it stands and is written back unchanged.
struct Literal {
  size_t end;
  bool plain;
};
Literal ScanLiteral(std::string_view text, size_t at) {
  const char* const data = text.data();
  const char* const end = data + text.size();
  const char* p = data + at + 1;
#if defined(__SSE2__)
  // Sixteen bytes a step, up to the first byte that is not plain.
  for (; end - p >= 16; p += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i other = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(b, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7f))),
                                       _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('"')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\\'))));
    if (const int stop = _mm_movemask_epi8(other); stop != 0) {
      p += __builtin_ctz(static_cast<unsigned>(stop));
      break;
    }
  }
#endif
  while (kPlainBytes.of[static_cast<unsigned char>(*p)]) ++p;
  if (*p == '"') return {static_cast<size_t>(p - data) + 1, true};
  while (*p != '"') p += *p == '\\' ? 2 : 1;
  return {static_cast<size_t>(p - data) + 1, false};
}

// The preview of a string literal's content in its place: the base64 size marker, or the string as the writer writes
// it; nullopt where that is the literal as it stands.
std::optional<std::string> StringShown(std::string_view content, bool plain) {
  if (plain) {
    std::optional<std::string> marker = Base64SizeMarker(content);
    if (!marker) return std::nullopt;
    std::string out;
    json::AppendString(out, *marker, json::kPlainStrings);
    return out;
  }
  std::string decoded;
  json::AppendDecodedString(content, decoded);
  std::optional<std::string> marker = Base64SizeMarker(decoded);
  std::string out;
  json::AppendString(out, marker ? *marker : decoded, json::kPlainStrings);
  return out;
}

// Whether the model marks nothing at or below this place: only the name rule is asked there, and every place below
// it is the same.
bool Blank(const SecretModel& m) { return m.types.empty() && !m.headerNames && !m.secretValues; }

// The model of the value of member key, whose JSON type is type, and whether that value is shown as "[REDACTED]".
SecretModel MemberModel(const SecretModel& model, std::string_view key, json::Type type, bool& secret) {
  if (Blank(model)) {
    // SecretModel::Member, where the model marks nothing: the member rule, and a null shown as it is.
    secret = type != json::Type::Null && IsSecretMemberName(key);
    return {};
  }
  return model.Member(key, type, secret);
}

// Where the scalar at `at` ends: at the comma or bracket after it, or the end of the text.
size_t ScalarEnd(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
  return at;
}

// Where the value at `at` ends.
size_t ValueEnd(std::string_view text, size_t at) {
  if (text[at] == '"') return ScanLiteral(text, at).end;
  if (text[at] != '{' && text[at] != '[') return ScalarEnd(text, at);
  int depth = 0;
  do {
    const char c = text[at];
    if (c == '"') {
      at = ScanLiteral(text, at).end;
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    ++at;
  } while (depth > 0);
  return at;
}

// The compact layout: the text is copied in runs, and only what the preview shows otherwise (a masked value, a base64
// payload, a key or string with escapes or bytes beyond printable ASCII) is written in its place. A place whose
// model marks nothing (Blank) has no model (nullptr), nor has anything below it: the member rule is all it asks.
class CompactTextWriter {
 public:
  CompactTextWriter(std::string& out, std::string_view text, const json::Drain& drain, const json::SortedIndex* index)
      : out_(out), text_(text), drain_(drain), index_(index != nullptr && index->made ? index : nullptr) {}

  void Write(const SecretModel& model) {
    Value(Blank(model) ? nullptr : &model);
    Copy();
  }

 private:
  // What is read up to here and not written yet goes out as it stands.
  void Copy() {
    out_.append(text_.data() + copied_, at_ - copied_);
    copied_ = at_;
  }
  // What is read from `from` to `to` is shown as shown.
  // A member's key, decoded: one written with escapes, or with what is not plain ASCII, is written again as the
  // writer writes it, in place of the text from from to to.
  std::string_view Key(std::string_view content, bool plain, size_t from, size_t to) {
    if (plain) return content;
    key_.clear();
    json::AppendDecodedString(content, key_);
    shown_.clear();
    json::AppendString(shown_, key_, json::kPlainStrings);
    Replace(from, to, shown_);
    return key_;
  }
  void Replace(size_t from, size_t to, std::string_view shown) {
    out_.append(text_.data() + copied_, from - copied_);
    out_ += shown;
    copied_ = to;
  }
  void Flow() {
    if (drain_ && out_.size() + (at_ - copied_) >= json::kDrainFrom) {
      Copy();
      drain_(out_);
    }
  }

  // Where the check gave the span of the container at at_, that span's end; else 0.
  size_t SpanEnd() {
    const auto& spans = index_->spans;
    while (span_ < spans.size() && spans[span_].first < at_) ++span_;
    return span_ < spans.size() && spans[span_].first == at_ ? spans[span_].second : 0;
  }

  // Reads on to `to`, handing out what it passes in pieces.
  void Advance(size_t to) {
    while (drain_ && out_.size() + (to - copied_) >= json::kDrainFrom) {
      at_ = std::min(to, copied_ + json::kDrainFrom);
      Copy();
      drain_(out_);
      if (at_ == to) break;
    }
    at_ = to;
  }

  // A container up to end where the model marks nothing: only what the check marked is looked at (a key the member
  // rule takes, a literal that is not plain, a long string); the rest is copied as it stands.
  void BlankSpan(size_t end) {
    const std::vector<uint32_t>& marks = index_->marks;
    while (mark_ < marks.size() && marks[mark_] < at_) ++mark_;
    for (; mark_ < marks.size() && marks[mark_] < end; ++mark_) {
      const size_t m = marks[mark_];
      if (m < at_) continue;  // inside a value shown as "[REDACTED]"
      Advance(m);
      const auto [close, plain] = ScanLiteral(text_, m);
      const std::string_view content = text_.substr(m + 1, close - m - 2);
      if (text_[close] != ':') {
        if (std::optional<std::string> shown = StringShown(content, plain)) Replace(m, close, *shown);
        at_ = close;
        continue;
      }
      const std::string_view key = Key(content, plain, m, close);
      at_ = close + 1;
      if (text_[at_] != 'n' && IsSecretMemberName(key)) {
        const size_t from = at_;
        at_ = ValueEnd(text_, at_);
        Replace(from, at_, "\"[REDACTED]\"");
      }
    }
    Advance(end);
  }

  void Value(const SecretModel* model) {
    switch (text_[at_]) {
      case '{':
      case '[':
        if (model == nullptr && index_ != nullptr) {
          if (const size_t end = SpanEnd(); end != 0) {
            BlankSpan(end);
            break;
          }
        }
        if (text_[at_] == '{') {
          Object(model);
        } else {
          Array(model);
        }
        break;
      case '"':
        String();
        break;
      case 't':
      case 'n':
        at_ += 4;
        break;
      case 'f':
        at_ += 5;
        break;
      default:
        at_ = ScalarEnd(text_, at_);
    }
  }

  void Object(const SecretModel* model) {
    if (text_[++at_] == '}') {
      ++at_;
      return;
    }
    for (;;) {
      const auto [end, plain] = ScanLiteral(text_, at_);
      const std::string_view content = text_.substr(at_ + 1, end - at_ - 2);
      const std::string_view key = Key(content, plain, at_, end);
      at_ = end + 1;
      const json::Type type = json::TypeStartingWith(text_[at_]);
      bool secret = false;
      if (model == nullptr) {
        secret = type != json::Type::Null && IsSecretMemberName(key);
        if (!secret) Value(nullptr);
      } else {
        const SecretModel inner = model->Member(key, type, secret);
        if (!secret) Value(Blank(inner) ? nullptr : &inner);
      }
      if (secret) {
        const size_t from = at_;
        at_ = ValueEnd(text_, at_);
        Replace(from, at_, "\"[REDACTED]\"");
      }
      Flow();
      if (text_[at_++] == '}') break;
    }
  }

  void Array(const SecretModel* model) {
    if (text_[++at_] == ']') {
      ++at_;
      return;
    }
    SecretModel element;
    if (model != nullptr) element = model->Element();
    const SecretModel* inner = model == nullptr || Blank(element) ? nullptr : &element;
    for (;;) {
      Value(inner);
      Flow();
      if (text_[at_++] == ']') break;
    }
  }

  void String() {
    const auto [end, plain] = ScanLiteral(text_, at_);
    if (std::optional<std::string> shown = StringShown(text_.substr(at_ + 1, end - at_ - 2), plain)) {
      Replace(at_, end, *shown);
    }
    at_ = end;
  }

  std::string& out_;
  std::string_view text_;
  const json::Drain& drain_;
  const json::SortedIndex* index_;  // none: every place is read
  size_t at_ = 0;                   // what is read
  size_t copied_ = 0;               // what is written or replaced
  size_t span_ = 0, mark_ = 0;      // the first span and mark of the index not passed
  std::string key_, shown_;
};

// The indented layout: each member and element on its own line.
class IndentedTextWriter {
 public:
  IndentedTextWriter(std::string& out, std::string_view text, std::string_view indent, const json::Drain& drain)
      : out_(out), text_(text), indent_(indent), drain_(drain) {}

  void Value(const SecretModel& model, int depth) {
    switch (text_[at_]) {
      case '{':
        Object(model, depth);
        break;
      case '[':
        Array(model, depth);
        break;
      case '"':
        String();
        break;
      default: {
        const size_t end = ScalarEnd(text_, at_);
        out_.append(text_.substr(at_, end - at_));
        at_ = end;
      }
    }
  }

 private:
  void Break(int depth) {
    out_ += '\n';
    out_ += indent_;
    for (int i = 0; i < depth; ++i) out_ += indent_;
  }

  void Flow() {
    if (drain_ && out_.size() >= json::kDrainFrom) drain_(out_);
  }

  void Object(const SecretModel& model, int depth) {
    ++at_;
    if (text_[at_] == '}') {
      out_ += "{}";
      ++at_;
      return;
    }
    out_ += '{';
    for (bool first = true;; first = false) {
      if (!first) out_ += ',';
      Break(depth + 1);
      const auto [end, plain] = ScanLiteral(text_, at_);
      const std::string_view content = text_.substr(at_ + 1, end - at_ - 2);
      std::string_view key = content;
      if (plain) {
        out_.append(text_.substr(at_, end - at_));
      } else {
        key_.clear();
        json::AppendDecodedString(content, key_);
        key = key_;
        json::AppendString(out_, key, json::kPlainStrings);
      }
      out_ += ": ";
      at_ = end + 1;
      bool secret = false;
      const SecretModel inner = MemberModel(model, key, json::TypeStartingWith(text_[at_]), secret);
      if (secret) {
        out_ += "\"[REDACTED]\"";
        at_ = ValueEnd(text_, at_);
      } else {
        Value(inner, depth + 1);
      }
      Flow();
      if (text_[at_++] == '}') break;
    }
    Break(depth);
    out_ += '}';
  }

  void Array(const SecretModel& model, int depth) {
    ++at_;
    if (text_[at_] == ']') {
      out_ += "[]";
      ++at_;
      return;
    }
    const SecretModel element = model.Element();
    for (bool first = true;; first = false) {
      out_ += first ? '[' : ',';
      Break(depth + 1);
      Value(element, depth + 1);
      Flow();
      if (text_[at_++] == ']') break;
    }
    Break(depth);
    out_ += ']';
  }

  void String() {
    const auto [end, plain] = ScanLiteral(text_, at_);
    if (std::optional<std::string> shown = StringShown(text_.substr(at_ + 1, end - at_ - 2), plain)) {
      out_ += *shown;
    } else {
      out_.append(text_.substr(at_, end - at_));
    }
    at_ = end;
    Flow();
  }

  std::string& out_;
  std::string_view text_;
  std::string_view indent_;
  const json::Drain& drain_;
  size_t at_ = 0;
  std::string key_;
};

}  // namespace

void WriteOwnText(std::string& out, std::string_view text, const sdk::utils::TypeDesc* model, std::string_view indent,
                  const json::Drain& drain, const json::SortedIndex* index) {
  const SecretModel root = SecretModel::Of(model);
  if (indent.empty()) {
    CompactTextWriter(out, text, drain, index).Write(root);
  } else {
    IndentedTextWriter(out, text, indent, drain).Value(root, 0);
  }
}

}  // namespace vorn::client
