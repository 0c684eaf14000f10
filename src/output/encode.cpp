// Typed values to JSON, the generic document with exact numbers, YAML with its number rule, and JSON printing.
// YAML and TOON are rendered straight from the span DOM of the marshalled JSON, so every form is one pass.
#include "output/encode.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "base/gofmt.h"
#include "base/utf8.h"
#include "output/color.h"
#include "output/toon.h"
#include "sdk/utils/codec.h"

namespace vorn::output {

namespace su = sdk::utils;

vorn::Result<std::string> marshalJSON(const su::Value& v, const su::TypeDesc& type) {
  auto out = su::MarshalJSON(v, type, {}, true);
  if (out) return out;
  auto standalone = su::MarshalStandaloneJSON(v, type);
  if (standalone) {
    auto indented = json::Indent(*standalone, "  ");
    if (indented) return indented;
    return Fail(Errorf("failed to marshal response: %w", indented.error()));
  }
  return Fail(Errorf("failed to marshal response: %w", standalone.error()));
}

vorn::Result<json::Document> normalizeForOutput(const su::Value& v, const su::TypeDesc& type) {
  auto bytes = marshalJSON(v, type);
  if (!bytes) return Fail(bytes.error());
  auto doc = json::Document::Parse(*bytes);
  if (!doc) return Fail(Errorf("failed to decode marshalled response: %w", doc.error()));
  return doc;
}

std::optional<NativeNumber> nativeNumber(std::string_view literal) {
  int64_t i = 0;
  const char* end = literal.data() + literal.size();
  auto [p, ec] = std::from_chars(literal.data(), end, i, 10);
  if (ec == std::errc() && p == end && !literal.empty()) return NativeNumber{i};
  auto d = ParseFloat(literal);
  if (!d || !std::isfinite(*d)) return std::nullopt;
  std::string form;
  if (!json::AppendDouble(form, *d)) return std::nullopt;
  if (form != literal) return std::nullopt;
  return NativeNumber{*d};
}

std::vector<const json::Member*> sortedMembers(const json::Node& object) {
  std::vector<const json::Member*> out;
  out.reserve(object.members.size());
  for (const json::Member& m : object.members) out.push_back(&m);
  std::sort(out.begin(), out.end(), [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
  return out;
}

vorn::Error writeError(std::ostream& w) {
  (void)w;
  return NewError("write error: output stream failed");
}

// ---- JSON ----------------------------------------------------------------------------------------------------

namespace {

vorn::Result<void> appendSorted(std::string& out, const json::Node& n, bool doubles, int depth) {
  auto newline = [&](int d) {
    out += '\n';
    out.append(static_cast<size_t>(d) * 2, ' ');
  };
  switch (n.type) {
    case json::Type::Null:
      out += "null";
      return {};
    case json::Type::Bool:
      out += n.boolean ? "true" : "false";
      return {};
    case json::Type::Number: {
      if (!doubles) {
        out += n.raw;
        return {};
      }
      auto d = ParseFloat(n.raw);
      if (!d) return Fail(Errorf("json: cannot unmarshal number %s into Go value of type float64", n.raw));
      return json::AppendDouble(out, *d);
    }
    case json::Type::String:
      json::AppendString(out, n.str);
      return {};
    case json::Type::Array: {
      if (n.items.empty()) {
        out += "[]";
        return {};
      }
      out += '[';
      bool first = true;
      for (const json::Node* item : n.items) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        if (auto ok = appendSorted(out, *item, doubles, depth + 1); !ok) return ok;
      }
      newline(depth);
      out += ']';
      return {};
    }
    case json::Type::Object: {
      if (n.members.empty()) {
        out += "{}";
        return {};
      }
      out += '{';
      bool first = true;
      for (const json::Member* m : sortedMembers(n)) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        json::AppendString(out, m->key);
        out += ": ";
        if (auto ok = appendSorted(out, *m->value, doubles, depth + 1); !ok) return ok;
      }
      newline(depth);
      out += '}';
      return {};
    }
  }
  return {};
}

}  // namespace

vorn::Result<std::string> indentSorted(const json::Node& generic, bool doubleNumbers) {
  std::string out;
  out.reserve(generic.raw.size() * 2);
  if (auto ok = appendSorted(out, generic, doubleNumbers, 0); !ok) return Fail(ok.error());
  return out;
}

vorn::Error printJSON(std::ostream& w, std::string_view bytes, bool color) {
  if (color) {
    std::string colored = ColorizeJSON(bytes);
    w.write(colored.data(), static_cast<std::streamsize>(colored.size()));
  } else {
    w.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  w.put('\n');
  if (!w) return writeError(w);
  return {};
}

std::string ColorizeJSON(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  auto wrap = [&](std::string_view color, std::string_view token) {
    out.append(color).append(token).append(kColorReset);
  };
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const char c = in[i];
    if (c == '"') {
      size_t j = i + 1;
      while (j < n && in[j] != '"') j += in[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, n);
      size_t k = j;
      while (k < n && (in[k] == ' ' || in[k] == '\t' || in[k] == '\r' || in[k] == '\n')) ++k;
      wrap(k < n && in[k] == ':' ? kColorKey : kColorString, in.substr(i, j - i));
      i = j;
    } else if (in.substr(i, 4) == "true") {
      wrap(kColorBool, "true");
      i += 4;
    } else if (in.substr(i, 5) == "false") {
      wrap(kColorBool, "false");
      i += 5;
    } else if (in.substr(i, 4) == "null") {
      wrap(kColorNull, "null");
      i += 4;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t j = i + 1;
      while (j < n && ((in[j] >= '0' && in[j] <= '9') || in[j] == '+' || in[j] == '-' || in[j] == '.' || in[j] == 'e' ||
                       in[j] == 'E')) {
        ++j;
      }
      wrap(kColorNumber, in.substr(i, j - i));
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// ---- YAML ----------------------------------------------------------------------------------------------------

namespace {

bool isDigitRune(char32_t r) { return r >= '0' && r <= '9'; }
bool isLetterRune(char32_t r) { return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || r >= 0x80; }

std::u32string runesOf(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto r = utf8::Decode(s, i);
    out += r.rune;
    i += r.size ? r.size : 1;
  }
  return out;
}

// The YAML writer's key order: letters before other characters, runs of digits compared by their value, so
// "item2" comes before "item10".
bool yamlKeyLess(std::string_view as, std::string_view bs) {
  const std::u32string a = runesOf(as), b = runesOf(bs);
  bool digits = false;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) {
      digits = isDigitRune(a[i]);
      continue;
    }
    const bool al = isLetterRune(a[i]), bl = isLetterRune(b[i]);
    if (al && bl) return a[i] < b[i];
    if (al || bl) return digits ? al : bl;
    int64_t an = 0, bn = 0;
    if (a[i] == '0' || b[i] == '0') {
      for (size_t j = i; j-- > 0 && isDigitRune(a[j]);) {
        if (a[j] != '0') {
          an = 1;
          bn = 1;
          break;
        }
      }
    }
    size_t ai = i, bi = i;
    for (; ai < a.size() && isDigitRune(a[ai]); ++ai) an = an * 10 + static_cast<int64_t>(a[ai] - '0');
    for (; bi < b.size() && isDigitRune(b[bi]); ++bi) bn = bn * 10 + static_cast<int64_t>(b[bi] - '0');
    if (an != bn) return an < bn;
    if (ai != bi) return ai < bi;
    return a[i] < b[i];
  }
  return a.size() < b.size();
}

// Whether a plain scalar with this text would read back as something other than a string (null, a boolean
// in either YAML version's spelling, a number); such strings are written quoted.
bool plainChangesType(std::string_view s) {
  if (s.empty()) return true;
  static constexpr std::string_view kWords[] = {"~",     "null",  "Null",  "NULL",  "y",     "Y",     "yes",  "Yes",
                                                "YES",   "n",     "N",     "no",    "No",    "NO",    "true", "True",
                                                "TRUE",  "false", "False", "FALSE", "on",    "On",    "ON",   "off",
                                                "Off",   "OFF",   ".inf",  ".Inf",  ".INF",  ".nan",  ".NaN", ".NAN",
                                                "-.inf", "-.Inf", "-.INF", "+.inf", "+.Inf", "+.INF", "<<",   "="};
  for (std::string_view w : kWords) {
    if (s == w) return true;
  }
  const char c = s[0];
  if (c >= '0' && c <= '9') return true;
  if ((c == '-' || c == '+' || c == '.') && s.size() > 1 &&
      ((s[1] >= '0' && s[1] <= '9') || (s[1] == '.' && s.size() > 2 && s[2] >= '0' && s[2] <= '9'))) {
    return true;
  }
  return false;
}

void emitString(YAML::Emitter& e, std::string_view s) {
  if (plainChangesType(s)) e << YAML::DoubleQuoted;
  e << std::string(s);
}

// A literal that reads back as a float when written plain: the YAML float pattern, finite.
bool plainFloat(std::string_view lit) {
  auto d = ParseFloat(lit);
  return d && std::isfinite(*d);
}

void emitNumber(YAML::Emitter& e, std::string_view lit, bool exact) {
  if (!exact) {
    auto d = ParseFloat(lit);
    e << FormatFloatG(d ? *d : 0);
    return;
  }
  if (auto native = nativeNumber(lit)) {
    if (std::holds_alternative<int64_t>(*native)) {
      e << std::to_string(std::get<int64_t>(*native));
    } else {
      e << FormatFloatG(std::get<double>(*native));
    }
    return;
  }
  const bool integer = lit.find_first_of(".eE") == std::string_view::npos;
  if (integer) {
    e << YAML::SecondaryTag("int") << std::string(lit);
  } else if (plainFloat(lit)) {
    e << std::string(lit);
  } else {
    e << YAML::SecondaryTag("float") << std::string(lit);
  }
}

void emitNode(YAML::Emitter& e, const json::Node& n, bool exact) {
  switch (n.type) {
    case json::Type::Null:
      e << YAML::Null;
      break;
    case json::Type::Bool:
      e << n.boolean;
      break;
    case json::Type::Number:
      emitNumber(e, n.raw, exact);
      break;
    case json::Type::String:
      emitString(e, n.str);
      break;
    case json::Type::Array:
      if (n.items.empty()) {
        e << YAML::Flow << YAML::BeginSeq << YAML::EndSeq;
        break;
      }
      e << YAML::BeginSeq;
      for (const json::Node* item : n.items) emitNode(e, *item, exact);
      e << YAML::EndSeq;
      break;
    case json::Type::Object: {
      if (n.members.empty()) {
        e << YAML::Flow << YAML::BeginMap << YAML::EndMap;
        break;
      }
      std::vector<const json::Member*> members;
      for (const json::Member& m : n.members) members.push_back(&m);
      std::stable_sort(members.begin(), members.end(),
                       [](const json::Member* a, const json::Member* b) { return yamlKeyLess(a->key, b->key); });
      e << YAML::BeginMap;
      for (const json::Member* m : members) {
        e << YAML::Key;
        emitString(e, m->key);
        e << YAML::Value;
        emitNode(e, *m->value, exact);
      }
      e << YAML::EndMap;
      break;
    }
  }
}

vorn::Result<std::string> yamlOf(const json::Node& n, bool exact) {
  // The emitter writes into the stream whose buffer becomes the result: its own buffer and a copy of it
  // would hold a large answer twice more.
  std::ostringstream text;
  YAML::Emitter e(text);
  e.SetNullFormat(YAML::LowerNull);
  emitNode(e, n, exact);
  if (!e.good()) return Fail(Errorf("failed to marshal response as YAML: %w", NewError(e.GetLastError())));
  text << '\n';
  return std::move(text).str();
}

}  // namespace

vorn::Result<std::string> marshalYAML(const json::Node& generic) { return yamlOf(generic, true); }
vorn::Result<std::string> marshalYAMLDoubles(const json::Node& generic) { return yamlOf(generic, false); }

vorn::Result<std::string> marshalYAML(const su::Value& v, const su::TypeDesc& type) {
  auto doc = normalizeForOutput(v, type);
  if (!doc) return Fail(doc.error());
  return yamlOf(doc->root(), true);
}

// ---- TOON ----------------------------------------------------------------------------------------------------

vorn::Result<std::string> encodeTOON(const json::Node& generic) { return EncodeToon(generic, ToonOptions{}); }

vorn::Result<std::string> encodeTOON(const su::Value& v, const su::TypeDesc& type) {
  auto doc = normalizeForOutput(v, type);
  if (!doc) return Fail(doc.error());
  return EncodeToon(doc->root(), ToonOptions{});
}

}  // namespace vorn::output
