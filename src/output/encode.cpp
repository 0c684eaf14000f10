// Typed values to JSON, the generic document with exact numbers, YAML with its number rule, and JSON printing.
// YAML (our own writer) and TOON go from the span DOM of the marshalled JSON straight to the output stream.
#include "output/encode.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "json/utf8.h"
#include "output/color.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"

namespace vorn::output {

namespace su = sdk::utils;

vorn::Result<std::string> marshalJSON(const su::Value& v, const su::TypeDesc& type, size_t sizeHint) {
  std::string text;
  // Room up front: growing a long text by doubling holds two copies of it for a moment.
  if (sizeHint != 0) text.reserve(sizeHint + sizeHint / 16);
  const su::EmptyUnionsAsNull shown;
  if (su::AppendMarshalJSON(text, v, type, {}, true)) return text;
  auto standalone = su::MarshalStandaloneJSON(v, type);
  if (standalone) {
    auto indented = json::Indent(*standalone, "  ");
    if (indented) return indented;
    return Fail(Errorf("failed to marshal response: %w", indented.error()));
  }
  return Fail(Errorf("failed to marshal response: %w", standalone.error()));
}

vorn::Result<json::Document> normalizeForOutput(const su::Value& v, const su::TypeDesc& type) {
  return normalizeForOutput(v, type, nullptr);
}

vorn::Result<json::Document> normalizeForOutput(const su::Value& v, const su::TypeDesc& type,
                                                const std::function<void()>& release, size_t sizeHint) {
  auto bytes = marshalJSON(v, type, sizeHint);
  if (!bytes) return Fail(bytes.error());
  if (release) release();
  auto doc = json::Document::ParseOwned(std::move(*bytes));
  if (!doc) return Fail(Errorf("failed to decode marshalled response: %w", doc.error()));
  return doc;
}

// ---- Lists encoded an element at a time -----------------------------------------------------------------------

namespace {

// A list's place in the value: the record slots that lead to it, and the JSON keys they are written under.
struct ListPlace {
  const su::Value* list = nullptr;
  std::vector<size_t> slots;
  std::vector<std::string_view> keys;
};

// Lists shorter than this are encoded with the rest of the value.
constexpr size_t kListPerElementFrom = 2;
// How deep records are searched for lists.
constexpr size_t kRecordDepth = 4;
// The most JSON the value may make with its lists standing in: every element is encoded with all of it, so a value
// that holds much else (a long list where no key leads, in a union or deeper down) is encoded whole instead.
constexpr size_t kStandInMost = size_t{64} << 10;

su::Value& slotAt(su::Value& v, const std::vector<size_t>& slots) {
  su::Value* cur = &v;
  for (size_t i : slots) cur = &cur->slot(i);
  return *cur;
}

const json::Node* nodeAt(const json::Node& root, const std::vector<std::string_view>& keys) {
  const json::Node* cur = &root;
  for (std::string_view k : keys) {
    if (cur == nullptr || cur->type != json::Type::Object) return nullptr;
    cur = cur->Find(k);
  }
  return cur;
}

// The list's first element alone: what stands for the list in the encoded value.
su::Value firstAlone(const su::Value& list) {
  su::List one;
  (void)su::ForEachElement(list, [&one](const su::Value& e) -> vorn::Result<void> {
    one.push_back(e);
    return Fail(NewError("first"));  // only the first is wanted
  });
  return su::Value::MakeList(std::move(one));
}

// Whether field i of the record is written under a key of its own, so that the key finds it in the document.
bool ownKey(const su::ResolvedType& rt, size_t i) {
  const su::ResolvedField& f = rt.fields[i];
  if (f.info.isConst || f.info.json.skip || f.info.additionalProperties || rt.additionalPropertiesField >= 0) {
    return false;
  }
  for (size_t j = 0; j < rt.fields.size(); ++j) {
    if (j != i && rt.fields[j].info.json.key == f.info.json.key) return false;
  }
  return true;
}

// A copy of v in which every long list found (the value itself, or a list field of its records) holds its first
// element alone; their places are added to places.
su::Value standInFor(const su::Value& v, ListPlace here, std::vector<ListPlace>& places) {
  if (v.state() == su::Value::State::List && su::ListSize(v) >= kListPerElementFrom) {
    here.list = &v;
    places.push_back(std::move(here));
    return firstAlone(v);
  }
  if (v.state() != su::Value::State::Record || v.asRecord().type == nullptr || here.slots.size() >= kRecordDepth) {
    return v;
  }
  su::Value out = su::Value::MakeRecord(*v.asRecord().type);
  const su::ResolvedType& rt = su::Resolve(*v.asRecord().type);
  for (const auto& [i, slot] : v.asRecord().slots) {
    if (i >= rt.fields.size() || !ownKey(rt, i)) {
      out.slot(i) = slot;
      continue;
    }
    ListPlace inner = here;
    inner.slots.push_back(i);
    inner.keys.push_back(rt.fields[i].info.json.key);
    out.slot(i) = standInFor(slot, std::move(inner), places);
  }
  return out;
}

// The elements of one list, each encoded inside the stand-in value with the list holding it alone.
class ListElements final : public json::ItemSource {
 public:
  ListElements(ListPlace place, su::Value* standIn, const su::TypeDesc& type, vorn::Error* err)
      : place_(std::move(place)), standIn_(standIn), type_(type), err_(err) {}

  vorn::Result<void> ForEach(const std::function<vorn::Result<void>(const json::Node&)>& fn) const override {
    return su::ForEachElement(*place_.list, [&](const su::Value& e) -> vorn::Result<void> {
      slotAt(*standIn_, place_.slots).asList()[0] = e;
      auto text = marshalJSON(*standIn_, type_);
      if (!text) return fail(text.error());
      auto doc = json::Document::ParseOwned(std::move(*text));
      if (!doc) return fail(Errorf("failed to decode marshalled response: %w", doc.error()));
      const json::Node* array = nodeAt(doc->root(), place_.keys);
      if (array == nullptr || array->ItemCount() != 1) {
        return fail(NewError("failed to marshal response: a list element out of place"));
      }
      return fn(*array->items()[0]);
    });
  }

 private:
  vorn::Result<void> fail(vorn::Error err) const {
    if (!*err_) *err_ = err;
    return Fail(std::move(err));
  }

  ListPlace place_;
  su::Value* standIn_;
  const su::TypeDesc& type_;
  vorn::Error* err_;
};

}  // namespace

struct OutputDocument::Impl {
  std::optional<json::Document> doc;
  su::Value standIn;
  std::vector<std::unique_ptr<ListElements>> lists;
  vorn::Error err;
};

OutputDocument::OutputDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OutputDocument::OutputDocument(OutputDocument&&) noexcept = default;
OutputDocument& OutputDocument::operator=(OutputDocument&&) noexcept = default;
OutputDocument::~OutputDocument() = default;
const json::Node& OutputDocument::root() const { return impl_->doc->root(); }
vorn::Error OutputDocument::error() const { return impl_->err; }

vorn::Result<OutputDocument> outputDocument(const su::Value& v, const su::TypeDesc& type,
                                            const std::function<void()>& release, size_t sizeHint) {
  auto impl = std::make_unique<OutputDocument::Impl>();
  std::vector<ListPlace> places;
  impl->standIn = standInFor(v, ListPlace{}, places);
  auto whole = [&]() -> vorn::Result<OutputDocument> {
    impl->standIn = su::Value();
    auto doc = normalizeForOutput(v, type, release, sizeHint);
    if (!doc) return Fail(doc.error());
    impl->doc.emplace(std::move(*doc));
    return OutputDocument(std::move(impl));
  };
  if (places.empty()) return whole();
  auto doc = normalizeForOutput(impl->standIn, type);
  if (!doc) return Fail(doc.error());
  if (doc->root().raw().size() > kStandInMost) return whole();
  std::vector<const json::Node*> arrays;
  for (const ListPlace& p : places) {
    const json::Node* array = nodeAt(doc->root(), p.keys);
    // A list not where its keys lead (its record is written in a form of its own) is encoded with the value.
    if (array == nullptr || array->type != json::Type::Array || array->ItemCount() != 1) return whole();
    arrays.push_back(array);
  }
  for (size_t i = 0; i < places.size(); ++i) {
    const size_t count = su::ListSize(*places[i].list);
    auto list = std::make_unique<ListElements>(std::move(places[i]), &impl->standIn, type, &impl->err);
    doc->Generate(*arrays[i], *list, count);
    impl->lists.push_back(std::move(list));
  }
  impl->doc.emplace(std::move(*doc));
  return OutputDocument(std::move(impl));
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

void forEachItem(const json::Node& array, const std::function<bool(const json::Node&)>& fn) {
  if (!array.IsGenerated() && !array.IsDeferred()) {
    for (const json::Node* item : array.items()) {
      if (!fn(*item)) return;
    }
    return;
  }
  (void)json::ForEachItem(array, [&fn](const json::Node& item) -> vorn::Result<void> {
    if (!fn(item)) return Fail(NewError("stopped"));  // ends the walk; nothing reads it
    return {};
  });
}

bool anyItem(const json::Node& array, const std::function<bool(const json::Node&)>& pred) {
  bool found = false;
  forEachItem(array, [&](const json::Node& item) { return !(found = pred(item)); });
  return found;
}

bool allItems(const json::Node& array, const std::function<bool(const json::Node&)>& pred) {
  return !anyItem(array, [&pred](const json::Node& item) { return !pred(item); });
}

std::vector<const json::Member*> sortedMembers(const json::Node& object) {
  std::vector<const json::Member*> out;
  out.reserve(object.members().size());
  for (const json::Member& m : object.members()) out.push_back(&m);
  std::sort(out.begin(), out.end(), [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
  return out;
}

vorn::Error writeError(std::ostream& w, int err) { return WriteFailure(StreamDescriptor(w), err); }

vorn::Error writeNow(std::ostream& w, std::string_view bytes) {
  errno = 0;
  const int fd = StreamDescriptor(w);
  if (fd < 0 || !w) {
    if (!bytes.empty() && w) w.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (w) w.flush();
    if (!w) return writeError(w, errno);
    return {};
  }
  // Whatever the stream holds goes first; then the bytes in one system call rather than through its buffer, which
  // would cut them into three.
  w.flush();
  if (!w) return writeError(w, errno);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      w.setstate(std::ios::badbit);
      return writeError(w, err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

vorn::Error writeAll(std::ostream& w, std::string_view bytes) {
  errno = 0;
  w.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!w) return writeError(w, errno);
  return {};
}

vorn::Error writeShown(std::ostream& w, std::string_view text) {
  if (IsInteractiveTTY(w)) return writeAll(w, utf8::EscapeControls(text));
  return writeAll(w, text);
}

// ---- JSON ----------------------------------------------------------------------------------------------------

namespace {

// depth < 0 writes compact JSON; otherwise two-space indentation from that depth. With a sink, out is its text
// and is handed on as it fills.
vorn::Result<void> appendSorted(std::string& out, const json::Node& n, bool doubles, int depth,
                                OutputBuffer* sink = nullptr) {
  if (sink != nullptr) sink->flushIfFull();
  const bool pretty = depth >= 0;
  auto newline = [&](int d) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<size_t>(d) * 2, ' ');
  };
  const int inner = pretty ? depth + 1 : -1;
  switch (n.type) {
    case json::Type::Null:
      out += "null";
      return {};
    case json::Type::Bool:
      out += n.boolean ? "true" : "false";
      return {};
    case json::Type::Number: {
      if (!doubles) {
        out += n.raw();
        return {};
      }
      auto d = ParseFloat(n.raw());
      if (!d) return Fail(Errorf("json: cannot unmarshal number %s into Go value of type float64", n.raw()));
      return json::AppendDouble(out, *d);
    }
    case json::Type::String:
      if (sink != nullptr) {
        appendStringInPieces(*sink, n.str());
      } else {
        json::AppendString(out, n.str());
      }
      return {};
    case json::Type::Array: {
      if (n.ItemCount() == 0) {
        out += "[]";
        return {};
      }
      out += '[';
      bool first = true;
      vorn::Result<void> ok;
      forEachItem(n, [&](const json::Node& item) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        ok = appendSorted(out, item, doubles, inner, sink);
        return ok.has_value();
      });
      if (!ok) return ok;
      newline(depth);
      out += ']';
      return {};
    }
    case json::Type::Object: {
      if (n.members().empty()) {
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
        out += pretty ? ": " : ":";
        if (auto ok = appendSorted(out, *m->value, doubles, inner, sink); !ok) return ok;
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
  out.reserve(generic.raw().size() * 2);
  if (auto ok = appendSorted(out, generic, doubleNumbers, 0); !ok) return Fail(ok.error());
  return out;
}

vorn::Result<void> writeSorted(OutputBuffer& out, const json::Node& generic, bool doubleNumbers, int depth) {
  return appendSorted(out.text(), generic, doubleNumbers, depth, &out);
}

void appendStringInPieces(OutputBuffer& out, std::string_view s) {
  constexpr size_t kPiece = 64 * 1024;
  out.text() += '"';
  while (!s.empty()) {
    // Cut before a byte that starts a character, or inside a run of four continuation bytes, which no
    // character spans: the escaping of each piece is then that of the whole.
    size_t cut = std::min(s.size(), kPiece);
    for (size_t run = 0; cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80 && run < 4; ++run) {
      ++cut;
    }
    // A byte that is not UTF-8 is written as the character U+FFFD itself (not its escape), as the text reads
    // once it has been through JSON.
    const std::string_view piece = s.substr(0, cut);
    std::string valid;
    bool replaced = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    for (size_t i = 0; i < piece.size();) {
      const json::utf8::Rune r = json::utf8::Decode(bytes + i, piece.size() - i);
      if (json::utf8::IsInvalid(r)) {
        if (!replaced) valid.assign(piece.substr(0, i));
        replaced = true;
        json::utf8::Append(valid, json::utf8::kReplacement);
      } else if (replaced) {
        valid.append(piece.substr(i, static_cast<size_t>(r.size)));
      }
      i += static_cast<size_t>(r.size);
    }
    const std::string quoted = json::QuoteString(replaced ? std::string_view(valid) : piece);
    out.text().append(quoted, 1, quoted.size() - 2);
    out.flushIfFull();
    s.remove_prefix(cut);
  }
  out.text() += '"';
}

bool numbersFitDoubles(const json::Node& generic) {
  std::vector<const json::Node*> pending{&generic};
  while (!pending.empty()) {
    const json::Node* n = pending.back();
    pending.pop_back();
    switch (n->type) {
      case json::Type::Number:
        if (!ParseFloat(n->raw())) return false;
        break;
      case json::Type::Array:
        if (n->IsGenerated()) {
          if (!allItems(*n, numbersFitDoubles)) return false;
          break;
        }
        for (const json::Node* item : n->items()) pending.push_back(item);
        break;
      case json::Type::Object:
        for (const json::Member& m : n->members()) pending.push_back(m.value);
        break;
      default:
        break;
    }
  }
  return true;
}

vorn::Result<std::string> compactSorted(const json::Node& generic, bool doubleNumbers) {
  std::string out;
  out.reserve(generic.raw().size());
  if (auto ok = appendSorted(out, generic, doubleNumbers, -1); !ok) return Fail(ok.error());
  return out;
}

vorn::Error printJSON(std::ostream& w, std::string_view bytes, bool color) {
  // A body copied as received may hold raw control bytes, and valid JSON holds C1 controls unescaped. They are
  // escaped before the colours are added, so that the colours stay real.
  std::string shown;
  if (IsInteractiveTTY(w)) {
    shown = utf8::EscapeControls(bytes);
    bytes = shown;
  }
  errno = 0;
  if (color) {
    std::string colored = ColorizeJSON(bytes);
    w.write(colored.data(), static_cast<std::streamsize>(colored.size()));
  } else {
    w.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  w.put('\n');
  if (!w) return writeError(w, errno);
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

bool isASCII(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char32_t runeAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }
char32_t runeAt(const std::u32string& s, size_t i) { return s[i]; }

// The YAML key order: letters before other characters, runs of digits compared by their value, so "item2"
// comes before "item10". Keys are nearly always ASCII, whose runes are their bytes: those are compared in
// place rather than decoded.
template <typename Str>
bool naturalLess(const Str& a, const Str& b) {
  bool digits = false;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const char32_t ra = runeAt(a, i), rb = runeAt(b, i);
    if (ra == rb) {
      digits = isDigitRune(ra);
      continue;
    }
    const bool al = isLetterRune(ra), bl = isLetterRune(rb);
    if (al && bl) return ra < rb;
    if (al || bl) return digits ? al : bl;
    int64_t an = 0, bn = 0;
    if (ra == '0' || rb == '0') {
      for (size_t j = i; j-- > 0 && isDigitRune(runeAt(a, j));) {
        if (runeAt(a, j) != '0') {
          an = 1;
          bn = 1;
          break;
        }
      }
    }
    size_t ai = i, bi = i;
    for (; ai < a.size() && isDigitRune(runeAt(a, ai)); ++ai) an = an * 10 + static_cast<int64_t>(runeAt(a, ai) - '0');
    for (; bi < b.size() && isDigitRune(runeAt(b, bi)); ++bi) bn = bn * 10 + static_cast<int64_t>(runeAt(b, bi) - '0');
    if (an != bn) return an < bn;
    if (ai != bi) return ai < bi;
    return ra < rb;
  }
  return a.size() < b.size();
}

bool yamlKeyLess(std::string_view as, std::string_view bs) {
  if (isASCII(as) && isASCII(bs)) return naturalLess(as, bs);
  return naturalLess(runesOf(as), runesOf(bs));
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

// A carriage return alone counts as neither (the emitter this writer replaced let it through plain scalars).
bool blankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Code points written as escapes inside double quotes, and so never plain: those outside YAML's printable set
// (controls, DEL, C1 controls, U+FFFE, U+FFFF), the line breaks a reader would fold (U+0085, U+2028, U+2029),
// the byte order mark and the other noncharacters.
bool yamlEscaped(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return true;
  if (cp < 0x7F) return false;
  return cp <= 0x9F || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || (cp >= 0xFDD0 && cp <= 0xFDEF) ||
         (cp & 0xFFFE) == 0xFFFE;
}

// The next code point of s from i; a malformed sequence or a surrogate reads as U+FFFD.
char32_t nextCodePoint(std::string_view s, size_t& i) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(s[i]);
  int n = 0;
  switch (lead >> 4) {
    case 12:
    case 13:
      n = 2;
      break;
    case 14:
      n = 3;
      break;
    case 15:
      n = 4;
      break;
    default:
      n = lead < 0x80 ? 1 : -1;
  }
  ++i;
  if (n < 1) return kReplacement;
  if (n == 1) return lead;
  char32_t cp = lead & ~(0xFFu << (7 - n)) & 0xFF;
  for (--n; n > 0; ++i, --n) {
    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      cp = kReplacement;
      break;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

// Whether the text survives as a plain block scalar: not a null spelling, no indicator at the start, no ": "
// or " #" inside, no trailing space, no tab, line break, byte order mark or other character written escaped.
bool plainSafe(std::string_view s) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return false;
  const size_t n = s.size();
  const char c0 = s[0];
  if (blankOrBreak(c0)) return false;
  static constexpr std::string_view kIndicators = ",[]{}#&*!|>'\"%@`";
  if (kIndicators.find(c0) != std::string_view::npos) return false;
  if ((c0 == '-' || c0 == '?' || c0 == ':') && (n == 1 || blankOrBreak(s[1]))) return false;
  if (s[n - 1] == ' ') return false;
  for (size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const size_t start = i;
      const char32_t cp = nextCodePoint(s, i);
      // A replaced malformed sequence must not be written raw either.
      if (yamlEscaped(cp) || (cp == 0xFFFD && s.substr(start, i - start) != "\xEF\xBF\xBD")) return false;
      continue;
    }
    if (yamlEscaped(c)) {
      return false;  // a control character (a carriage return would read back as a line break)
    } else if (c == ':') {
      if (i + 1 == n || blankOrBreak(s[i + 1])) return false;
    } else if (c == ' ') {
      if (i + 1 < n && s[i + 1] == '#') return false;
    }
    ++i;
  }
  return true;
}

void appendCodePoint(std::string& out, char32_t cp) {
  if (cp <= 0x7F) {
    out += static_cast<char>(cp);
  } else if (cp <= 0x7FF) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0xFFFF) {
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

void appendDoubleQuoted(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const char32_t cp = nextCodePoint(s, i);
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
        if (yamlEscaped(cp) || cp == 0xA0) {  // a no-break space is escaped too, or it would not be seen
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
          appendCodePoint(out, cp);
        }
    }
  }
  out += '"';
}

// Keys longer than this are written in the explicit "? key" form, as readers limit implicit keys.
constexpr size_t kLongKey = 1024;

class YamlWriter {
 public:
  YamlWriter(OutputBuffer& out, bool exact) : out_(out), exact_(exact) {}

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

  void text(std::string_view s) {
    if (plainSafe(s)) {
      out_.text().append(s);
    } else {
      appendDoubleQuoted(out_.text(), s);
    }
  }

  void str(std::string_view s) {
    if (plainChangesType(s)) {
      appendDoubleQuoted(out_.text(), s);
    } else {
      text(s);
    }
  }

  void number(std::string_view lit) {
    if (!exact_) {
      auto d = ParseFloat(lit);
      return text(FormatFloatG(d ? *d : 0));
    }
    if (auto native = nativeNumber(lit)) {
      if (std::holds_alternative<int64_t>(*native)) return text(std::to_string(std::get<int64_t>(*native)));
      return text(FormatFloatG(std::get<double>(*native)));
    }
    const bool integer = lit.find_first_of(".eE") == std::string_view::npos;
    if (integer) {
      out_.text() += "!!int ";
    } else if (auto d = ParseFloat(lit); !d || !std::isfinite(*d)) {
      out_.text() += "!!float ";
    }
    text(lit);
  }

  void scalar(const json::Node& n) {
    std::string& o = out_.text();
    switch (n.type) {
      case json::Type::Null:
        o += "null";
        break;
      case json::Type::Bool:
        o += n.boolean ? "true" : "false";
        break;
      case json::Type::Number:
        number(n.raw());
        break;
      case json::Type::String:
        str(n.str());
        break;
      case json::Type::Array:
        o += "[]";
        break;
      case json::Type::Object:
        o += "{}";
        break;
    }
    out_.flushIfFull();
  }

  void newline(size_t indent) {
    std::string& o = out_.text();
    o += '\n';
    o.append(indent, ' ');
  }

  // Puts the cursor after "-" or ":" where the child starts: scalars after a space, blocks on the next line.
  void child(const json::Node& n, size_t indent) {
    if (isBlock(n)) {
      newline(indent + 2);
      node(n, indent + 2);
    } else {
      out_.text() += ' ';
      scalar(n);
    }
  }

  void seq(const json::Node& n, size_t indent) {
    bool first = true;
    forEachItem(n, [&](const json::Node& item) {
      if (!first) newline(indent);
      first = false;
      out_.text() += '-';
      if (item.type == json::Type::Object && !item.members().empty()) {
        out_.text() += ' ';
        map(item, indent + 2);
      } else {
        child(item, indent);
      }
      return true;
    });
  }

  void map(const json::Node& n, size_t indent) {
    std::vector<const json::Member*> members;
    members.reserve(n.members().size());
    for (const json::Member& m : n.members()) members.push_back(&m);
    std::stable_sort(members.begin(), members.end(),
                     [](const json::Member* a, const json::Member* b) { return yamlKeyLess(a->key, b->key); });
    bool first = true;
    for (const json::Member* m : members) {
      if (!first) newline(indent);
      first = false;
      const bool longKey = m->key.size() > kLongKey;
      if (longKey) {
        out_.text() += "? ";
        str(m->key);
        newline(indent);
      } else {
        str(m->key);
      }
      out_.text() += ':';
      if (longKey && isBlock(*m->value)) {
        out_.text() += ' ';
        node(*m->value, indent + 2);
      } else {
        child(*m->value, indent);
      }
    }
  }

  OutputBuffer& out_;
  bool exact_;
};

}  // namespace

OutputBuffer::OutputBuffer(std::ostream& w) : w_(w), escape_(IsInteractiveTTY(w)) {
  buf_.reserve(kCapacity + kCapacity / 4);
}

OutputBuffer::~OutputBuffer() { (void)flush(); }

namespace {

// The length of s without a character cut short at its end, which the next piece of text completes.
size_t wholeCharacters(std::string_view s) {
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back for the lead
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? s.size() - back : s.size();
  }
  return s.size();
}

// Whether utf8::EscapeControls could change s: it holds a control byte, DEL, or a byte past ASCII (a C1 control
// is two bytes, an invalid byte one).
bool mayNeedEscape(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\n') || c >= 0x7f;
  });
}

}  // namespace

void OutputBuffer::settle() {
  // A writer that took text back (text().clear()) took the settled part with it.
  settled_ = std::min(settled_, buf_.size());
  if (!escape_ || settled_ == buf_.size()) return;
  const std::string_view raw = std::string_view(buf_).substr(settled_);
  if (mayNeedEscape(raw)) {
    std::string shown = utf8::EscapeControls(raw);
    buf_.replace(settled_, std::string::npos, shown);
  }
  settled_ = buf_.size();
}

void OutputBuffer::own(std::string_view sequence) {
  if (!ok_) return;
  settle();
  buf_.append(sequence);
  if (escape_) settled_ = buf_.size();
}

size_t OutputBuffer::shownSize(std::string_view text) const {
  if (!escape_ || !mayNeedEscape(text)) return text.size();
  return utf8::EscapeControls(text).size();
}

void OutputBuffer::write(size_t n) {
  settled_ = std::min(settled_, buf_.size());
  if (n > 0 && ok_) {
    errno = 0;
    if (escape_ && n > settled_) {
      // The text after the settled part is escaped on its way out.
      std::string shown = buf_.substr(0, settled_);
      shown += utf8::EscapeControls(std::string_view(buf_).substr(settled_, n - settled_));
      w_.write(shown.data(), static_cast<std::streamsize>(shown.size()));
    } else {
      w_.write(buf_.data(), static_cast<std::streamsize>(n));
    }
    ok_ = static_cast<bool>(w_);
    if (!ok_) reason_ = errno;
  }
  buf_.erase(0, n);
  settled_ = settled_ > n ? settled_ - n : 0;
}

void OutputBuffer::flushIfFull() {
  if (buf_.size() < kCapacity) return;
  // Escaping looks at whole characters: one cut by the buffer's end waits for the rest of it.
  write(escape_ ? std::max(settled_, wholeCharacters(buf_)) : buf_.size());
}

vorn::Error OutputBuffer::flush() {
  write(buf_.size());
  if (!ok_) return writeError(w_, reason_);
  return {};
}

vorn::Error writeYAML(std::ostream& w, const json::Node& generic, bool exactNumbers) {
  OutputBuffer out(w);
  YamlWriter(out, exactNumbers).node(generic, 0);
  out.text() += '\n';
  return out.flush();
}

vorn::Error writeYAML(std::ostream& w, const su::Value& v, const su::TypeDesc& type) {
  auto doc = normalizeForOutput(v, type);
  if (!doc) return doc.error();
  return writeYAML(w, doc->root(), true);
}

namespace {

vorn::Result<std::string> yamlText(const json::Node& n, bool exact) {
  std::ostringstream text;
  if (vorn::Error err = writeYAML(text, n, exact)) return Fail(Errorf("failed to marshal response as YAML: %w", err));
  return std::move(text).str();
}

}  // namespace

vorn::Result<std::string> marshalYAML(const json::Node& generic) { return yamlText(generic, true); }
vorn::Result<std::string> marshalYAMLDoubles(const json::Node& generic) { return yamlText(generic, false); }

vorn::Result<std::string> marshalYAML(const su::Value& v, const su::TypeDesc& type) {
  auto doc = normalizeForOutput(v, type);
  if (!doc) return Fail(doc.error());
  return yamlText(doc->root(), true);
}

}  // namespace vorn::output
