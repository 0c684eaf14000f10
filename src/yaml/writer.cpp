// The YAML writer: block layout, the key order, the number rule, and the two quoting rules of plain and
// double-quoted scalars.
#include "yaml/writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "json/members.h"
#include "json/words.h"

namespace vorn::yaml {

namespace {

// ---- key order ---------------------------------------------------------------------------------------------

bool IsDigitRune(char32_t r) { return r >= '0' && r <= '9'; }
bool IsLetterRune(char32_t r) { return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || r >= 0x80; }

std::u32string RunesOf(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto r = utf8::Decode(s, i);
    out += r.rune;
    i += r.size ? r.size : 1;
  }
  return out;
}

bool IsASCII(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char32_t RuneAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }
char32_t RuneAt(const std::u32string& s, size_t i) { return s[i]; }

// Keys are nearly always ASCII, whose runes are their bytes: those are compared in place rather than decoded.
template <typename Str>
bool NaturalLess(const Str& a, const Str& b) {
  bool digits = false;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const char32_t ra = RuneAt(a, i), rb = RuneAt(b, i);
    if (ra == rb) {
      digits = IsDigitRune(ra);
      continue;
    }
    const bool al = IsLetterRune(ra), bl = IsLetterRune(rb);
    if (al && bl) return ra < rb;
    if (al || bl) return digits ? al : bl;
    // A run of digits counts as its value in 64-bit two's complement, a long run wrapping past 2^63 - 1 as the
    // order has always had it; the sums are unsigned, which wrap where signed ones would overflow.
    uint64_t an = 0, bn = 0;
    if (ra == '0' || rb == '0') {
      for (size_t j = i; j-- > 0 && IsDigitRune(RuneAt(a, j));) {
        if (RuneAt(a, j) != '0') {
          an = 1;
          bn = 1;
          break;
        }
      }
    }
    size_t ai = i, bi = i;
    for (; ai < a.size() && IsDigitRune(RuneAt(a, ai)); ++ai) an = an * 10 + (RuneAt(a, ai) - '0');
    for (; bi < b.size() && IsDigitRune(RuneAt(b, bi)); ++bi) bn = bn * 10 + (RuneAt(b, bi) - '0');
    if (an != bn) return static_cast<int64_t>(an) < static_cast<int64_t>(bn);
    if (ai != bi) return ai < bi;
    return ra < rb;
  }
  return a.size() < b.size();
}

bool KeyLess(std::string_view as, std::string_view bs) {
  if (IsASCII(as) && IsASCII(bs)) return NaturalLess(as, bs);
  return NaturalLess(RunesOf(as), RunesOf(bs));
}

// ---- texts that would read back as another type ------------------------------------------------------------

// The output form's rule: null, a boolean in either YAML version's spelling, or anything that starts like a number.
bool ChangesTypeInAnyReader(std::string_view s) {
  if (s.empty()) return true;
  static constexpr std::string_view kWords[] = {"~",     "null",  "Null",  "NULL",  "y",     "Y",     "yes",  "Yes",
                                                "YES",   "n",     "N",     "no",    "No",    "NO",    "true", "True",
                                                "TRUE",  "false", "False", "FALSE", "on",    "On",    "ON",   "off",
                                                "Off",   "OFF",   ".inf",  ".Inf",  ".INF",  ".nan",  ".NaN", ".NAN",
                                                "-.inf", "-.Inf", "-.INF", "+.inf", "+.Inf", "+.INF", "<<",   "="};
  // Every word is at most five bytes and starts with one of a few characters: another text is none of them.
  static constexpr std::string_view kFirsts = "~nNyYtTfFoO.-+<=";
  static_assert([] {
    for (std::string_view w : kWords) {
      if (w.size() > 5 || kFirsts.find(w[0]) == std::string_view::npos) return false;
    }
    return true;
  }());
  if (s.size() <= 5 && kFirsts.find(s[0]) != std::string_view::npos) {
    for (std::string_view w : kWords) {
      if (s == w) return true;
    }
  }
  const char c = s[0];
  if (c >= '0' && c <= '9') return true;
  if ((c == '-' || c == '+' || c == '.') && s.size() > 1 &&
      ((s[1] >= '0' && s[1] <= '9') || (s[1] == '.' && s.size() > 2 && s[2] >= '0' && s[2] <= '9'))) {
    return true;
  }
  return false;
}

// Whether s (lower-cased) holds at least one character and only characters that ok accepts.
template <typename F>
bool AllOf(std::string_view s, F ok) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}

// The configuration file's rule: a boolean, a number or a null-like special in any letter case.
bool LooksTyped(std::string_view text) {
  const std::string s = ToLowerASCII(text);
  for (std::string_view word : {"true", "false", "yes", "no", "on", "off", "y", "n", ".nan"}) {
    if (s == word) return true;
  }
  if (s.starts_with("0x")) {
    return AllOf(std::string_view(s).substr(2),
                 [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || c == '_'; });
  }
  if (s.starts_with("0o"))
    return AllOf(std::string_view(s).substr(2), [](char c) { return (c >= '0' && c <= '7') || c == '_'; });
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  if (s.substr(i) == ".inf") return true;
  if (i < n && s[i] == '.') {
    const size_t digits = ++i;
    while (i < n && IsDigit(s[i])) ++i;
    if (i == digits) return false;
  } else if (i < n && IsDigit(s[i])) {
    while (i < n && (IsDigit(s[i]) || s[i] == '_')) ++i;
    if (i < n && s[i] == '.') {
      ++i;
      while (i < n && (IsDigit(s[i]) || s[i] == '_')) ++i;
    }
  } else {
    return false;
  }
  if (i < n && s[i] == 'e') {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t digits = i;
    while (i < n && IsDigit(s[i])) ++i;
    if (i == digits) return false;
  }
  return i == n;
}

bool ReadsAsAnotherType(std::string_view s, Quoting q) {
  return q == Quoting::kOutput ? ChangesTypeInAnyReader(s) : LooksTyped(s);
}

// ---- characters --------------------------------------------------------------------------------------------

bool IsNoncharacter(char32_t cp) { return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }

// Written as escapes inside double quotes: controls, C1 controls and the no-break space (or it would not be
// seen), the byte order mark and the noncharacters, which a reader may replace. The output form also escapes DEL
// and the line and paragraph separators, which the configuration file has always held as they are.
bool EscapedInQuotes(char32_t cp, Quoting q) {
  if (cp < 0x20 || (cp >= 0x80 && cp <= 0xA0) || cp == 0xFEFF || IsNoncharacter(cp)) return true;
  return q == Quoting::kOutput && (cp == 0x7F || cp == 0x2028 || cp == 0x2029);
}

// Never in a plain scalar. The output form keeps out all it escapes but the no-break space, so that no reader
// folds a line break or refuses a character; the configuration file's reader takes a carriage return inside the
// text, U+0085, the separators and the noncharacters as they are, but not a control, DEL, another C1 control or
// a byte order mark.
bool BarredFromPlain(char32_t cp, Quoting q) {
  if (q == Quoting::kOutput) return cp != 0xA0 && EscapedInQuotes(cp, q);
  return (cp < 0x20 && cp != '\r') || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F && cp != 0x85) || cp == 0xFEFF;
}

bool BlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The first byte from p that is a control, DEL, from 0x80 on, or one of the two more that stop: the long plain runs
// of a text are passed sixteen bytes at a time rather than judged byte by byte.
template <char A, char B>
const char* SkipOrdinary(const char* p, const char* end) {
  namespace w = json::words;
  p = w::SkipBlocks(p, end, [](w::Block b) {
    return w::BlockOr(w::BlockOr(w::BlockControlOrHigh(b), w::BlockEq(b, 0x7F)),
                      w::BlockOr(w::BlockEq(b, A), w::BlockEq(b, B)));
  });
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x7F || c == A || c == B) break;
    ++p;
  }
  return p;
}

// Whether the text survives as a plain block scalar: not a null spelling, no indicator at the start, no ": " or
// " #" inside, no space at the end, no character the rule keeps out. A carriage return at the end would be read
// as part of the line break after it. A byte that is not UTF-8 is kept out of the output form, whose quotes
// replace it; the configuration file writes it as it is.
bool PlainSafe(std::string_view s, Quoting q) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return false;
  const size_t n = s.size();
  const char c0 = s[0];
  if (BlankOrBreak(c0)) return false;
  static constexpr std::string_view kIndicators = ",[]{}#&*!|>'\"%@`";
  if (kIndicators.find(c0) != std::string_view::npos) return false;
  if ((c0 == '-' || c0 == '?' || c0 == ':') && (n == 1 || BlankOrBreak(s[1]))) return false;
  if (s[n - 1] == ' ' || s[n - 1] == '\r') return false;
  for (size_t i = 0; i < n;) {
    i = static_cast<size_t>(SkipOrdinary<':', ' '>(s.data() + i, s.data() + n) - s.data());
    if (i == n) break;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const utf8::DecodedRune r = utf8::Decode(s, i);
      if (utf8::IsInvalid(r) ? q == Quoting::kOutput : BarredFromPlain(r.rune, q)) return false;
      i += r.size;
      continue;
    }
    if (BarredFromPlain(c, q)) {
      return false;
    } else if (c == ':') {
      if (i + 1 == n || BlankOrBreak(s[i + 1])) return false;
    } else if (c == ' ') {
      if (i + 1 < n && s[i + 1] == '#') return false;
    }
    ++i;
  }
  return true;
}

void AppendDoubleQuoted(std::string& out, std::string_view s, Quoting q) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const char* from = s.data() + i;
    if (const char* to = SkipOrdinary<'"', '\\'>(from, s.data() + s.size()); to != from) {
      out.append(from, to);
      i += static_cast<size_t>(to - from);
      continue;
    }
    const utf8::DecodedRune r = utf8::Decode(s, i);
    if (utf8::IsInvalid(r)) {
      // The configuration file's reader takes the byte back as it is; the output form shows that it was replaced.
      if (q == Quoting::kConfig) {
        out += s[i];
      } else {
        utf8::AppendRune(out, utf8::kRuneError);
      }
      ++i;
      continue;
    }
    const char32_t cp = r.rune;
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (EscapedInQuotes(cp, q)) {
          int digits = 4;
          out += '\\';
          if (cp < 0xFF) {
            out += 'x';
            digits = 2;
          } else if (cp > 0xFFFF) {
            out += 'U';
            digits = 8;
          } else {
            out += 'u';
          }
          for (; digits > 0; --digits) out += kHex[(cp >> (4 * (digits - 1))) & 0xF];
        } else {
          out.append(s.substr(i, r.size));
        }
    }
    i += r.size;
  }
  out += '"';
}

// A text that is not a string (a number's literal) needs no quotes for its type, only for its characters.
void AppendUntyped(std::string& out, std::string_view s, Quoting q) {
  if (PlainSafe(s, q)) {
    out.append(s);
  } else {
    AppendDoubleQuoted(out, s, q);
  }
}

// ---- layout ------------------------------------------------------------------------------------------------

// Keys longer than this are written in the explicit "? key" form, as readers limit implicit keys.
constexpr size_t kLongKey = 1024;

class Writer {
 public:
  Writer(std::string& out, const Options& opts, const std::function<void()>& afterScalar)
      : out_(out), opts_(opts), afterScalar_(afterScalar) {}

  void node(const json::Node& n, size_t indent) {
    switch (n.type) {
      case json::Type::Array:
        if (n.ItemCount() != 0) return seq(n, indent);
        break;
      case json::Type::Object:
        if (!n.members().empty()) return map(n, indent);
        break;
      default:
        break;
    }
    scalar(n);
  }

 private:
  static bool isBlock(const json::Node& n) {
    return (n.type == json::Type::Array && n.ItemCount() != 0) ||
           (n.type == json::Type::Object && !n.members().empty());
  }

  void number(std::string_view lit) {
    if (!opts_.exactNumbers) {
      auto d = ParseFloat(lit);
      return AppendUntyped(out_, FormatFloatG(d ? *d : 0), opts_.quoting);
    }
    if (auto native = json::AsNativeNumber(lit)) {
      if (std::holds_alternative<int64_t>(*native)) {
        return AppendUntyped(out_, std::to_string(std::get<int64_t>(*native)), opts_.quoting);
      }
      return AppendUntyped(out_, FormatFloatG(std::get<double>(*native)), opts_.quoting);
    }
    const bool integer = lit.find_first_of(".eE") == std::string_view::npos;
    if (integer) {
      out_ += "!!int ";
    } else if (auto d = ParseFloat(lit); !d || !std::isfinite(*d)) {
      out_ += "!!float ";
    }
    AppendUntyped(out_, lit, opts_.quoting);
  }

  void scalar(const json::Node& n) {
    switch (n.type) {
      case json::Type::Null:
        out_ += "null";
        break;
      case json::Type::Bool:
        out_ += n.boolean ? "true" : "false";
        break;
      case json::Type::Number:
        number(n.raw());
        break;
      case json::Type::String:
        AppendText(out_, n.str(), opts_.quoting);
        break;
      case json::Type::Array:
        out_ += "[]";
        break;
      case json::Type::Object:
        out_ += "{}";
        break;
    }
    if (afterScalar_) afterScalar_();
  }

  // Puts the cursor after "-" or ":" where the child starts: scalars after a space, blocks on the next line.
  void child(const json::Node& n, size_t indent) {
    if (isBlock(n)) {
      newline(indent + 2);
      node(n, indent + 2);
    } else {
      out_ += ' ';
      scalar(n);
    }
  }

  void seq(const json::Node& n, size_t indent) {
    bool first = true;
    // A generated array's source keeps its own failure; the document's owner reads it.
    (void)json::ForEachItem(n, [&](const json::Node& item) -> Result<void> {
      if (!first) newline(indent);
      first = false;
      element(item, indent);
      return {};
    });
  }

  void map(const json::Node& n, size_t indent) {
    bool first = true;
    for (const json::Member* m : members(n)) {
      if (!first) newline(indent);
      first = false;
      member(*m, indent);
    }
  }

 public:
  // One element of a sequence at indent, from its "-" on.
  void element(const json::Node& item, size_t indent) {
    out_ += '-';
    if (item.type == json::Type::Object && !item.members().empty()) {
      out_ += ' ';
      map(item, indent + 2);
    } else {
      child(item, indent);
    }
  }

  // One member of a mapping at indent, from its key on.
  void member(const json::Member& m, size_t indent) {
    const bool longKey = key(m.key, indent);
    if (longKey && isBlock(*m.value)) {
      out_ += ' ';
      node(*m.value, indent + 2);
    } else {
      child(*m.value, indent);
    }
  }

  // A mapping's key and its ":"; whether it is long enough for the explicit form.
  bool key(std::string_view k, size_t indent) {
    const bool longKey = k.size() > kLongKey;
    if (longKey) {
      out_ += "? ";
      AppendText(out_, k, opts_.quoting);
      newline(indent);
    } else {
      AppendText(out_, k, opts_.quoting);
    }
    out_ += ':';
    return longKey;
  }

  // The members of an object in the order they are written.
  std::vector<const json::Member*> members(const json::Node& n) const {
    std::vector<const json::Member*> ms;
    if (opts_.sortKeys) return json::SortedMembers(n, KeyLess);
    ms.reserve(n.members().size());
    for (const json::Member& m : n.members()) ms.push_back(&m);
    return ms;
  }

  bool sorted() const { return opts_.sortKeys; }

  void newline(size_t indent) {
    out_ += '\n';
    out_.append(indent, ' ');
  }

  // An empty list where a member's value goes, as child writes it.
  void emptyList() {
    out_ += " []";
    if (afterScalar_) afterScalar_();
  }

 private:
  std::string& out_;
  const Options& opts_;
  const std::function<void()>& afterScalar_;
};

}  // namespace

struct Parts::Impl {
  Impl(std::string& out, const Options& o, std::function<void()> after)
      : opts(o), afterScalar(std::move(after)), w(out, opts, afterScalar) {}
  Options opts;
  std::function<void()> afterScalar;
  Writer w;
  std::string key;
  bool started = false;
  size_t elements = 0;
};

Parts::Parts(std::string& out, const Options& opts, std::function<void()> afterScalar)
    : impl_(std::make_unique<Impl>(out, opts, std::move(afterScalar))) {}
Parts::~Parts() = default;

bool Parts::Begin(const json::Node& first, std::string_view listKey, std::span<const std::string_view> varying) {
  Impl& s = *impl_;
  if (s.started || !s.opts.sortKeys || first.type != json::Type::Object || listKey.size() > kLongKey) return false;
  const json::Node* list = first.Find(listKey);
  if (list == nullptr || list->type != json::Type::Array || list->ItemCount() == 0) return false;
  for (std::string_view v : varying) {
    if (!KeyLess(listKey, v)) return false;
  }
  const std::vector<const json::Member*> members = s.w.members(first);
  std::vector<const json::Member*> before;
  for (const json::Member* m : members) {
    if (KeyLess(m->key, listKey)) {
      before.push_back(m);
    } else if (!KeyLess(listKey, m->key) && m->key != listKey) {
      return false;  // a key the order cannot tell from the list's
    }
  }
  for (const json::Member* m : before) {
    s.w.member(*m, 0);
    s.w.newline(0);
  }
  s.w.key(listKey, 0);
  s.key = std::string(listKey);
  s.started = true;
  return true;
}

void Parts::Elements(const json::Node& piece) {
  Impl& s = *impl_;
  (void)json::ForEachItem(piece, [&](const json::Node& item) -> Result<void> {
    s.w.newline(2);
    s.w.element(item, 2);
    ++s.elements;
    return {};
  });
}

void Parts::End(const json::Node& last) {
  Impl& s = *impl_;
  if (s.elements == 0) s.w.emptyList();
  if (last.type == json::Type::Object) {
    for (const json::Member* m : s.w.members(last)) {
      if (!KeyLess(s.key, m->key)) continue;
      s.w.newline(0);
      s.w.member(*m, 0);
    }
  }
  s.w.newline(0);
}

void AppendText(std::string& out, std::string_view text, Quoting quoting) {
  if (ReadsAsAnotherType(text, quoting)) {
    AppendDoubleQuoted(out, text, quoting);
  } else {
    AppendUntyped(out, text, quoting);
  }
}

void Write(std::string& out, const json::Node& value, const Options& opts, const std::function<void()>& afterScalar) {
  Writer(out, opts, afterScalar).node(value, 0);
  out += '\n';
}

}  // namespace vorn::yaml
