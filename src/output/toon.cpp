// Our TOON encoder (format version 3.3): walks the span DOM once and writes indented lines. Numbers keep their
// exact text unless asked for canonical decimal form.
#include "output/toon.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "json/members.h"
#include "json/words.h"
#include "output/encode.h"

namespace vorn::output {
namespace {

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// ^[A-Za-z_][A-Za-z0-9_.]*$
bool IsUnquotedKey(std::string_view k) {
  if (k.empty() || !IsIdentifierStart(k[0])) return false;
  return std::all_of(k.begin() + 1, k.end(), [](char c) { return IsIdentifierStart(c) || IsDigit(c) || c == '.'; });
}

// ^[A-Za-z_][A-Za-z0-9_]*$, the segments a folded key may join.
bool IsIdentifierSegment(std::string_view k) {
  if (k.empty() || !IsIdentifierStart(k[0])) return false;
  return std::all_of(k.begin() + 1, k.end(), [](char c) { return IsIdentifierStart(c) || IsDigit(c); });
}

// /^-?\d+(?:\.\d+)?(?:e[+-]?\d+)?$/i
bool IsNumericLike(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const size_t intStart = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == intStart) return false;
  if (i < s.size() && s[i] == '.') {
    const size_t fracStart = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == fracStart) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t expStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == expStart) return false;
  }
  return i == s.size();
}

bool NeedsQuotes(std::string_view s, char delimiter) {
  if (s.empty()) return true;
  if (json::IsSpace(s.front()) || json::IsSpace(s.back())) return true;
  if (s == "true" || s == "false" || s == "null") return true;
  if (IsNumericLike(s)) return true;
  if (s[0] == '-') return true;
  auto quoted = [delimiter](char c) {
    return c == ':' || c == '"' || c == '\\' || c == '[' || c == ']' || c == '{' || c == '}' || c == delimiter ||
           static_cast<unsigned char>(c) < 0x20;
  };
  // Long texts are passed sixteen bytes at a time; a flagged byte (or one of the last few) is judged alone.
  namespace w = json::words;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    p = w::SkipBlocks(p, end, [delimiter](w::Block b) {
      return w::BlockOr(w::BlockOr(w::BlockOr(w::BlockControlOrHigh(b), w::BlockEq(b, ':')),
                                   w::BlockOr(w::BlockEq(b, '"'), w::BlockEq(b, '\\'))),
                        w::BlockOr(w::BlockOr(w::BlockEq(b, '['), w::BlockEq(b, ']')),
                                   w::BlockOr(w::BlockOr(w::BlockEq(b, '{'), w::BlockEq(b, '}')),
                                              w::BlockEq(b, static_cast<unsigned char>(delimiter)))));
    });
    if (p == end) break;
    if (quoted(*p)) return true;
    ++p;
  }
  return false;
}

// The first byte from p that a quoted text escapes; the rest go out as they are, a run at a time.
const char* SkipVerbatim(const char* p, const char* end) {
  namespace w = json::words;
  p = w::SkipBlocks(p, end, [](w::Block b) {
    return w::BlockOr(w::BlockControlOrHigh(b), w::BlockOr(w::BlockEq(b, '"'), w::BlockEq(b, '\\')));
  });
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == '"' || c == '\\') break;
    ++p;
  }
  return p;
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    const char* verbatim = SkipVerbatim(p, end);
    out.append(p, verbatim);
    if (verbatim == end) break;
    p = verbatim + 1;
    const char c = *verbatim;
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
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
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += buf;
      }
    }
  }
  out += '"';
}

std::string EncodeKey(std::string_view k) {
  if (IsUnquotedKey(k)) return std::string(k);
  std::string out;
  AppendQuoted(out, k);
  return out;
}

bool IsPrimitive(const json::Node& n) { return n.type != json::Type::Array && n.type != json::Type::Object; }

bool AllPrimitive(const json::Node& arr) { return AllItems(arr, IsPrimitive); }

// An array of arrays whose elements are all primitive.
bool AllPrimitiveArrays(const json::Node& arr) {
  return AllItems(arr, [](const json::Node& n) { return n.type == json::Type::Array && AllPrimitive(n); });
}

class Encoder {
 public:
  explicit Encoder(const ToonOptions& opts) : opts_(opts), out_(own_) {}
  // Lines go to the buffer, which hands them to its stream as it fills.
  Encoder(const ToonOptions& opts, OutputBuffer& sink) : opts_(opts), out_(sink.text()), sink_(&sink) {}

  std::string Run(const json::Node& root) {
    Encode(root);
    return std::move(own_);
  }

  void Encode(const json::Node& root) {
    if (root.type == json::Type::Object) {
      for (const json::Member* m : members(root)) {
        if (m->key.find('.') != std::string_view::npos) rootLiteralKeys_.insert(std::string(m->key));
      }
      EncodeObject(root, 0, "", opts_.flattenDepth);
    } else if (root.type == json::Type::Array) {
      encodeArray("", root, 0);
    } else {
      line(0, primitive(root, opts_.delimiter));
    }
  }

 private:
  std::vector<const json::Member*> members(const json::Node& obj) const {
    if (opts_.sortKeys) return json::SortedMembers(obj);
    std::vector<const json::Member*> out;
    out.reserve(obj.members().size());
    for (const json::Member& m : obj.members()) out.push_back(&m);
    return out;
  }

  // Starts a line at depth: what goes before its text, which the caller then appends to out_.
  void lineStart(int depth) {
    if (sink_ != nullptr) sink_->flushIfFull();
    if (!first_) out_ += '\n';
    first_ = false;
    out_.append(static_cast<size_t>(depth) * static_cast<size_t>(opts_.indent), ' ');
  }
  void line(int depth, std::string_view text) {
    lineStart(depth);
    out_ += text;
  }
  void listLine(int depth, std::string_view text) {
    std::string s = "- ";
    s += text;
    line(depth, text.empty() ? std::string_view("-") : std::string_view(s));
  }

  std::string number(std::string_view lit) const {
    if (auto native = json::AsNativeNumber(lit)) {
      if (std::holds_alternative<int64_t>(*native)) return std::to_string(std::get<int64_t>(*native));
      // The literal is the double's own shortest form, so its decimal form loses nothing either.
      return canonicalDouble(std::get<double>(*native));
    }
    if (opts_.exactNumbers) {
      std::string out;
      AppendQuoted(out, lit);
      return out;
    }
    auto d = ParseFloat(lit);
    return canonicalDouble(d ? *d : 0);
  }

  // TOON's canonical number form: the shortest digits that read back to d, placed in plain decimal notation
  // whatever the magnitude (zeros fill out to the point, no exponent), and 0 for negative zero.
  static std::string canonicalDouble(double d) {
    if (!std::isfinite(d)) return "null";
    if (d == 0) return "0";
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    if (ec != std::errc()) return FormatFloatJSON(d);
    // buf holds [-]D[.DDD]e(+|-)XX.
    const std::string_view sci(buf, static_cast<size_t>(end - buf));
    const size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
      if (c != '.') digits += c;
    }
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    // The point goes after digit number exponent + 1.
    const int point = exponent + 1;
    std::string out = negative ? "-" : "";
    if (point <= 0) {
      out += "0.";
      out.append(static_cast<size_t>(-point), '0');
      out += digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
      out += digits;
      out.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
      out += digits.substr(0, static_cast<size_t>(point));
      out += '.';
      out += digits.substr(static_cast<size_t>(point));
    }
    return out;
  }

  std::string primitive(const json::Node& n, char delimiter) const {
    std::string out;
    appendPrimitive(out, n, delimiter);
    return out;
  }
  void appendPrimitive(std::string& out, const json::Node& n, char delimiter) const {
    switch (n.type) {
      case json::Type::Null:
        out += "null";
        return;
      case json::Type::Bool:
        out += n.boolean ? "true" : "false";
        return;
      case json::Type::Number:
        out += number(n.raw());
        return;
      case json::Type::String:
        if (!NeedsQuotes(n.str(), delimiter)) {
          out += n.str();
        } else {
          AppendQuoted(out, n.str());
        }
        return;
      default:
        return;
    }
  }

  std::string header(std::string_view encodedKey, size_t n, const std::vector<std::string>* fields) const {
    std::string h(encodedKey);
    h += '[';
    h += std::to_string(n);
    if (opts_.delimiter != ',') h += opts_.delimiter;
    h += ']';
    if (fields) {
      h += '{';
      for (size_t i = 0; i < fields->size(); ++i) {
        if (i) h += opts_.delimiter;
        h += EncodeKey((*fields)[i]);
      }
      h += '}';
    }
    h += ':';
    return h;
  }

  std::string inlineArray(std::string_view encodedKey, const json::Node& arr) const {
    std::string s = header(encodedKey, arr.ItemCount(), nullptr);
    if (arr.ItemCount() != 0) {
      s += ' ';
      bool first = true;
      ForEachItemWhile(arr, [&](const json::Node& item) {
        if (!first) s += opts_.delimiter;
        first = false;
        s += primitive(item, opts_.delimiter);
        return true;
      });
    }
    return s;
  }

  // The field list of a uniform array of non-empty records with primitive values only; empty when the array
  // cannot be a table.
  std::vector<std::string> tabularFields(const json::Node& arr) const {
    std::vector<std::string> fields;
    bool first = true;
    const bool table = AllItems(arr, [&](const json::Node& item) {
      if (first) {
        first = false;
        if (item.type != json::Type::Object) return false;
        for (const json::Member* m : members(item)) fields.emplace_back(m->key);
        if (fields.empty()) return false;
      }
      if (item.type != json::Type::Object || item.members().size() != fields.size()) return false;
      for (const std::string& f : fields) {
        const json::Node* v = item.Find(f);
        if (!v || !IsPrimitive(*v)) return false;
      }
      return true;
    });
    if (!table || first) return {};
    return fields;
  }

  void tabularRows(const json::Node& arr, const std::vector<std::string>& fields, int depth) {
    ForEachItemWhile(arr, [&](const json::Node& item) {
      std::string row;
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i) row += opts_.delimiter;
        row += primitive(*item.Find(fields[i]), opts_.delimiter);
      }
      line(depth, row);
      return true;
    });
  }

  void encodeArray(std::string_view key, const json::Node& arr, int depth) {
    const std::string k = key.empty() ? std::string() : EncodeKey(key);
    encodeArrayEncodedKey(k, arr, depth);
  }

  // Each element of an array as a list item, depth deep.
  void listItems(const json::Node& arr, int depth) {
    ForEachItemWhile(arr, [&](const json::Node& item) {
      listItem(item, depth);
      return true;
    });
  }

  // Each element of an array of primitive arrays as an inline list line.
  void inlineArrayLines(const json::Node& arr, int depth) {
    ForEachItemWhile(arr, [&](const json::Node& inner) {
      listLine(depth, inlineArray("", inner));
      return true;
    });
  }

  void encodeArrayEncodedKey(const std::string& k, const json::Node& arr, int depth) {
    if (arr.ItemCount() == 0) {
      line(depth, k.empty() ? std::string("[]") : k + ": []");
      return;
    }
    if (AllPrimitive(arr)) {
      line(depth, inlineArray(k, arr));
      return;
    }
    if (AllPrimitiveArrays(arr)) {
      line(depth, header(k, arr.ItemCount(), nullptr));
      inlineArrayLines(arr, depth + 1);
      return;
    }
    std::vector<std::string> fields = tabularFields(arr);
    if (!fields.empty()) {
      line(depth, header(k, arr.ItemCount(), &fields));
      tabularRows(arr, fields, depth + 1);
      return;
    }
    line(depth, header(k, arr.ItemCount(), nullptr));
    listItems(arr, depth + 1);
  }

  void listItem(const json::Node& v, int depth) {
    if (IsPrimitive(v)) {
      listLine(depth, primitive(v, opts_.delimiter));
      return;
    }
    if (v.type == json::Type::Array) {
      if (AllPrimitive(v)) {
        listLine(depth, inlineArray("", v));
        return;
      }
      listLine(depth, header("", v.ItemCount(), nullptr));
      listItems(v, depth + 1);
      return;
    }
    listObject(v, depth);
  }

  void listObject(const json::Node& obj, int depth) {
    if (obj.members().empty()) {
      listLine(depth, "");
      return;
    }
    std::vector<const json::Member*> ms = members(obj);
    const json::Member& first = *ms[0];
    const std::string k = EncodeKey(first.key);
    const json::Node& v = *first.value;
    if (IsPrimitive(v)) {
      listLine(depth, k + ": " + primitive(v, opts_.delimiter));
    } else if (v.type == json::Type::Array) {
      std::vector<std::string> fields;
      if (v.ItemCount() == 0) {
        listLine(depth, k + ": []");
      } else if (AllPrimitive(v)) {
        listLine(depth, inlineArray(k, v));
      } else if (!(fields = tabularFields(v)).empty()) {
        listLine(depth, header(k, v.ItemCount(), &fields));
        tabularRows(v, fields, depth + 2);
      } else {
        listLine(depth, header(k, v.ItemCount(), nullptr));
        if (AllPrimitiveArrays(v)) {
          inlineArrayLines(v, depth + 2);
        } else {
          listItems(v, depth + 2);
        }
      }
    } else {
      listLine(depth, k + ":");
      if (!v.members().empty()) EncodeObject(v, depth + 2, "", opts_.flattenDepth);
    }
    std::vector<std::string_view> siblings;
    siblings.reserve(ms.size());
    for (const json::Member* m : ms) siblings.push_back(m->key);
    for (size_t i = 1; i < ms.size(); ++i) {
      keyValue(ms[i]->key, *ms[i]->value, depth + 1, siblings, "", opts_.flattenDepth);
    }
  }

  void EncodeObject(const json::Node& obj, int depth, const std::string& pathPrefix, int remainingDepth) {
    std::vector<const json::Member*> ms = members(obj);
    // The keys are the document's, which outlives the walk.
    std::vector<std::string_view> siblings;
    siblings.reserve(ms.size());
    for (const json::Member* m : ms) siblings.push_back(m->key);
    for (const json::Member* m : ms) keyValue(m->key, *m->value, depth, siblings, pathPrefix, remainingDepth);
  }

  bool tryFold(std::string_view key, const json::Node& value, int depth, const std::vector<std::string_view>& siblings,
               const std::string& pathPrefix, int remainingDepth) {
    if (!opts_.keyFolding || value.type != json::Type::Object) return false;
    std::vector<std::string_view> segments{key};
    const json::Node* cur = &value;
    while (static_cast<int>(segments.size()) < remainingDepth && cur->type == json::Type::Object &&
           cur->members().size() == 1) {
      segments.push_back(cur->members()[0].key);
      cur = cur->members()[0].value;
    }
    if (segments.size() < 2) return false;
    if (!std::all_of(segments.begin(), segments.end(), IsIdentifierSegment)) return false;
    std::string folded;
    for (size_t i = 0; i < segments.size(); ++i) {
      if (i) folded += '.';
      folded += segments[i];
    }
    if (std::find(siblings.begin(), siblings.end(), folded) != siblings.end()) return false;
    const std::string absolute = pathPrefix.empty() ? folded : pathPrefix + "." + folded;
    if (rootLiteralKeys_.count(absolute)) return false;
    const std::string k = EncodeKey(folded);
    if (IsPrimitive(*cur)) {
      line(depth, k + ": " + primitive(*cur, opts_.delimiter));
    } else if (cur->type == json::Type::Array) {
      encodeArrayEncodedKey(k, *cur, depth);
    } else if (cur->members().empty()) {
      line(depth, k + ":");
    } else {
      line(depth, k + ":");
      EncodeObject(*cur, depth + 1, absolute, remainingDepth - static_cast<int>(segments.size()));
    }
    return true;
  }

  void keyValue(std::string_view key, const json::Node& value, int depth, const std::vector<std::string_view>& siblings,
                const std::string& pathPrefix, int remainingDepth) {
    if (tryFold(key, value, depth, siblings, pathPrefix, remainingDepth)) return;
    if (IsPrimitive(value)) {
      // The most common line, written in place.
      lineStart(depth);
      if (IsUnquotedKey(key)) {
        out_ += key;
      } else {
        AppendQuoted(out_, key);
      }
      out_ += ": ";
      appendPrimitive(out_, value, opts_.delimiter);
      return;
    }
    const std::string k = EncodeKey(key);
    if (value.type == json::Type::Array) {
      encodeArrayEncodedKey(k, value, depth);
    } else {
      line(depth, k + ":");
      if (!value.members().empty()) {
        const std::string path = pathPrefix.empty() ? std::string(key) : pathPrefix + "." + std::string(key);
        EncodeObject(value, depth + 1, path, opts_.flattenDepth);
      }
    }
  }

  const ToonOptions& opts_;
  std::string own_;
  std::string& out_;
  OutputBuffer* sink_ = nullptr;
  bool first_ = true;
  std::set<std::string> rootLiteralKeys_;
};

}  // namespace

std::string EncodeToonDocument(const json::Node& root, const ToonOptions& opts) { return Encoder(opts).Run(root); }

Error WriteToonDocument(std::ostream& w, const json::Node& root, const ToonOptions& opts) {
  OutputBuffer out(w);
  Encoder(opts, out).Encode(root);
  return out.flush();
}

// ---- the output form ----

Error WriteTOON(std::ostream& w, const json::Node& generic) { return WriteToonDocument(w, generic, ToonOptions{}); }

Result<std::string> encodeTOON(const json::Node& generic) { return EncodeToonDocument(generic, ToonOptions{}); }

}  // namespace vorn::output
