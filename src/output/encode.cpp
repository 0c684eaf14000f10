// Typed values to JSON, the generic document with exact numbers, and JSON printing. YAML (yaml/writer.h, with the
// output form's quoting) and TOON go from the span DOM of the marshalled JSON straight to the output stream.
#include "output/encode.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <utility>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "json/members.h"
#include "json/utf8.h"
#include "json/words.h"
#include "output/color.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"
#include "yaml/writer.h"

namespace vorn::output {

namespace su = sdk::utils;

Result<std::string> marshalJSON(const su::Value& v, const su::TypeDesc& type, size_t sizeHint) {
  std::string text;
  // Room up front: growing a long text by doubling holds two copies of it for a moment, and a short one (an event)
  // would grow several times.
  text.reserve(sizeHint != 0 ? sizeHint + sizeHint / 16 : 1024);
  const su::EncodeOptions shown{.emptyUnionsAsNull = true};
  if (su::AppendMarshalJSON(text, v, type, {}, true, shown)) return text;
  auto standalone = su::MarshalStandaloneJSON(v, type, shown);
  if (standalone) {
    auto indented = json::Indent(*standalone, "  ");
    if (indented) return indented;
    return Fail(Errorf("failed to marshal response: %w", indented.error()));
  }
  return Fail(Errorf("failed to marshal response: %w", standalone.error()));
}

Result<json::Document> normalizeForOutput(const su::Value& v, const su::TypeDesc& type) {
  return normalizeForOutput(v, type, nullptr);
}

Result<json::Document> normalizeForOutput(const su::Value& v, const su::TypeDesc& type,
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

su::Value& SlotAtPath(su::Value& v, const std::vector<size_t>& slots) {
  su::Value* cur = &v;
  for (size_t i : slots) cur = &cur->slot(i);
  return *cur;
}

const json::Node* NodeAt(const json::Node& root, const std::vector<std::string_view>& keys) {
  const json::Node* cur = &root;
  for (std::string_view k : keys) {
    if (cur == nullptr || cur->type != json::Type::Object) return nullptr;
    cur = cur->Find(k);
  }
  return cur;
}

// The list's first element alone: what stands for the list in the encoded value.
su::Value FirstAlone(const su::Value& list) {
  su::List one;
  (void)su::ForEachElement(list, [&one](const su::Value& e) -> Result<void> {
    one.push_back(e);
    return Fail(NewError("first"));  // only the first is wanted
  });
  return su::Value::MakeList(std::move(one));
}

// Whether field i of the record is written under a key of its own, so that the key finds it in the document.
bool OwnKey(const su::ResolvedType& rt, size_t i) {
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
su::Value StandInFor(const su::Value& v, ListPlace here, std::vector<ListPlace>& places) {
  if (v.state() == su::Value::State::List && su::ListSize(v) >= kListPerElementFrom) {
    here.list = &v;
    places.push_back(std::move(here));
    return FirstAlone(v);
  }
  if (v.state() != su::Value::State::Record || v.asRecord().type == nullptr || here.slots.size() >= kRecordDepth) {
    return v;
  }
  su::Value out = su::Value::MakeRecord(*v.asRecord().type);
  const su::ResolvedType& rt = su::Resolve(*v.asRecord().type);
  for (const auto& [i, slot] : v.asRecord().slots) {
    if (i >= rt.fields.size() || !OwnKey(rt, i)) {
      out.slot(i) = slot;
      continue;
    }
    ListPlace inner = here;
    inner.slots.push_back(i);
    inner.keys.push_back(rt.fields[i].info.json.key);
    out.slot(i) = StandInFor(slot, std::move(inner), places);
  }
  return out;
}

// The elements of one list, each encoded inside the stand-in value with the list holding it alone.
class ListElements final : public json::ItemSource {
 public:
  ListElements(ListPlace place, su::Value* standIn, const su::TypeDesc& type, Error* err)
      : place_(std::move(place)), standIn_(standIn), type_(type), err_(err) {}

  Result<void> ForEach(const std::function<Result<void>(const json::Node&)>& fn) const override {
    return su::ForEachElement(*place_.list, [&](const su::Value& e) -> Result<void> {
      SlotAtPath(*standIn_, place_.slots).asList()[0] = e;
      auto text = marshalJSON(*standIn_, type_);
      if (!text) return fail(text.error());
      auto doc = json::Document::ParseOwned(std::move(*text));
      if (!doc) return fail(Errorf("failed to decode marshalled response: %w", doc.error()));
      const json::Node* array = NodeAt(doc->root(), place_.keys);
      if (array == nullptr || array->ItemCount() != 1) {
        return fail(NewError("failed to marshal response: a list element out of place"));
      }
      return fn(*array->items()[0]);
    });
  }

 private:
  Result<void> fail(Error err) const {
    if (!*err_) *err_ = err;
    return Fail(std::move(err));
  }

  ListPlace place_;
  su::Value* standIn_;
  const su::TypeDesc& type_;
  Error* err_;
};

}  // namespace

struct OutputDocument::Impl {
  std::optional<json::Document> doc;
  su::Value standIn;
  std::vector<std::unique_ptr<ListElements>> lists;
  Error err;
};

OutputDocument::OutputDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OutputDocument::OutputDocument(OutputDocument&&) noexcept = default;
OutputDocument& OutputDocument::operator=(OutputDocument&&) noexcept = default;
OutputDocument::~OutputDocument() = default;
const json::Node& OutputDocument::root() const { return impl_->doc->root(); }
Error OutputDocument::error() const { return impl_->err; }

Result<OutputDocument> MakeOutputDocument(const su::Value& v, const su::TypeDesc& type,
                                          const std::function<void()>& release, size_t sizeHint) {
  auto impl = std::make_unique<OutputDocument::Impl>();
  std::vector<ListPlace> places;
  impl->standIn = StandInFor(v, ListPlace{}, places);
  auto whole = [&]() -> Result<OutputDocument> {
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
    const json::Node* array = NodeAt(doc->root(), p.keys);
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

void ForEachItemWhile(const json::Node& array, const std::function<bool(const json::Node&)>& fn) {
  if (!array.IsGenerated() && !array.IsDeferred()) {
    for (const json::Node* item : array.items()) {
      if (!fn(*item)) return;
    }
    return;
  }
  (void)json::ForEachItem(array, [&fn](const json::Node& item) -> Result<void> {
    if (!fn(item)) return Fail(NewError("stopped"));  // ends the walk; nothing reads it
    return {};
  });
}

bool AnyItem(const json::Node& array, const std::function<bool(const json::Node&)>& pred) {
  bool found = false;
  ForEachItemWhile(array, [&](const json::Node& item) { return !(found = pred(item)); });
  return found;
}

bool AllItems(const json::Node& array, const std::function<bool(const json::Node&)>& pred) {
  return !AnyItem(array, [&pred](const json::Node& item) { return !pred(item); });
}

Error WriteError(std::ostream& w, int err) { return WriteFailure(StreamDescriptor(w), err); }

Error WriteNow(std::ostream& w, std::string_view bytes) {
  errno = 0;
  const int fd = StreamDescriptor(w);
  if (fd < 0 || !w) {
    if (!bytes.empty() && w) w.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (w) w.flush();
    if (!w) return WriteError(w, errno);
    return {};
  }
  // Whatever the stream holds goes first; then the bytes in one system call rather than through its buffer, which
  // would cut them into three.
  w.flush();
  if (!w) return WriteError(w, errno);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      w.setstate(std::ios::badbit);
      return WriteError(w, err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Error WriteBuffered(std::ostream& w, std::string_view bytes) {
  errno = 0;
  w.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!w) return WriteError(w, errno);
  return {};
}

std::string EscapedForTerminal(std::string_view text, ShownText kind) {
  return kind == ShownText::kJSON ? utf8::EscapeControlsInJSON(text) : utf8::EscapeControls(text);
}

Error WriteShown(std::ostream& w, std::string_view text, ShownText kind) {
  if (IsInteractiveTTY(w)) return WriteBuffered(w, EscapedForTerminal(text, kind));
  return WriteBuffered(w, text);
}

// ---- JSON ----------------------------------------------------------------------------------------------------

namespace {

// depth < 0 writes compact JSON; otherwise two-space indentation from that depth. With a sink, out is its text
// and is handed on as it fills.
Result<void> AppendSorted(std::string& out, const json::Node& n, bool doubles, int depth,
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
        AppendStringInPieces(*sink, n.str());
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
      Result<void> ok;
      ForEachItemWhile(n, [&](const json::Node& item) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        ok = AppendSorted(out, item, doubles, inner, sink);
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
      for (const json::Member* m : json::SortedMembers(n)) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        json::AppendString(out, m->key);
        out += pretty ? ": " : ":";
        if (auto ok = AppendSorted(out, *m->value, doubles, inner, sink); !ok) return ok;
      }
      newline(depth);
      out += '}';
      return {};
    }
  }
  return {};
}

}  // namespace

Result<std::string> IndentSorted(const json::Node& generic, bool doubleNumbers) {
  std::string out;
  out.reserve(generic.raw().size() * 2);
  if (auto ok = AppendSorted(out, generic, doubleNumbers, 0); !ok) return Fail(ok.error());
  return out;
}

Result<void> WriteSorted(OutputBuffer& out, const json::Node& generic, bool doubleNumbers, int depth) {
  return AppendSorted(out.text(), generic, doubleNumbers, depth, &out);
}

void AppendStringInPieces(OutputBuffer& out, std::string_view s) {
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

bool NumbersFitDoubles(const json::Node& generic) {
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
          if (!AllItems(*n, NumbersFitDoubles)) return false;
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

namespace {

// The colouring pass over any bytes: sink.text(token) for the bytes, sink.color(sequence) for the colours around
// each whole token.
template <class Sink>
void Colorize(std::string_view in, Sink& sink) {
  auto wrap = [&](std::string_view color, std::string_view token) {
    sink.color(color);
    sink.text(token);
    sink.color(kColorReset);
  };
  const size_t n = in.size();
  size_t i = 0;
  size_t plain = 0;  // where the run of bytes copied unchanged began
  auto endPlain = [&] {
    if (plain < i) sink.text(in.substr(plain, i - plain));
  };
  while (i < n) {
    const char c = in[i];
    if (c == '"') {
      endPlain();
      // The string's plain runs are passed sixteen bytes at a time.
      size_t j = i + 1;
      for (;;) {
        namespace w = json::words;
        if (j < n) {
          j = static_cast<size_t>(
              w::SkipBlocks(in.data() + j, in.data() + n,
                            [](w::Block b) { return w::BlockOr(w::BlockEq(b, '"'), w::BlockEq(b, '\\')); }) -
              in.data());
        }
        while (j < n && in[j] != '"' && in[j] != '\\') ++j;
        if (j >= n || in[j] == '"') break;
        j += 2;
      }
      j = std::min(j + 1, n);
      size_t k = j;
      while (k < n && (in[k] == ' ' || in[k] == '\t' || in[k] == '\r' || in[k] == '\n')) ++k;
      wrap(k < n && in[k] == ':' ? kColorKey : kColorString, in.substr(i, j - i));
      i = plain = j;
    } else if (in.substr(i, 4) == "true") {
      endPlain();
      wrap(kColorBool, "true");
      i = plain = i + 4;
    } else if (in.substr(i, 5) == "false") {
      endPlain();
      wrap(kColorBool, "false");
      i = plain = i + 5;
    } else if (in.substr(i, 4) == "null") {
      endPlain();
      wrap(kColorNull, "null");
      i = plain = i + 4;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      endPlain();
      size_t j = i + 1;
      while (j < n && ((in[j] >= '0' && in[j] <= '9') || in[j] == '+' || in[j] == '-' || in[j] == '.' || in[j] == 'e' ||
                       in[j] == 'E')) {
        ++j;
      }
      wrap(kColorNumber, in.substr(i, j - i));
      i = plain = j;
    } else {
      ++i;
    }
  }
  endPlain();
}

struct StringSink {
  std::string& out;
  void text(std::string_view t) { out.append(t); }
  void color(std::string_view c) { out.append(c); }
};

// On a terminal: the tokens are the gateway's text, shown escaped; the colours are the form's own.
struct TerminalSink {
  OutputBuffer& out;
  void text(std::string_view t) {
    out.text().append(t);
    out.flushIfFull();
  }
  void color(std::string_view c) { out.own(c); }
};

}  // namespace

Error printJSON(std::ostream& w, std::string_view bytes, bool color) {
  // A body copied as received may hold raw control bytes, and valid JSON holds C1 controls unescaped: on a
  // terminal they are shown escaped. The tokens are those of the bytes as received, each coloured whole with its
  // escapes inside it, so that no part of an escape is taken for a token of its own.
  const bool terminal = IsInteractiveTTY(w);
  if (terminal && color) {
    OutputBuffer out(w, ShownText::kJSON);
    TerminalSink sink{out};
    Colorize(bytes, sink);
    out.text() += '\n';
    return out.flush();
  }
  std::string shown;
  if (terminal) {
    shown = utf8::EscapeControlsInJSON(bytes);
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
  if (!w) return WriteError(w, errno);
  return {};
}

std::string ColorizeJSON(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  StringSink sink{out};
  Colorize(in, sink);
  return out;
}

// The buffer grows to what the text needs: a small one (an event of a stream, written one after another) takes no
// more room than its text.
OutputBuffer::OutputBuffer(std::ostream& w, ShownText kind) : w_(w), escape_(IsInteractiveTTY(w)), kind_(kind) {}

OutputBuffer::~OutputBuffer() { (void)flush(); }

namespace {

// Whether utf8::EscapeControls could change s: it holds a control byte, DEL, or a byte past ASCII (a C1 control
// is two bytes, an invalid byte one).
bool MayNeedEscape(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\n') || c >= 0x7f;
  });
}

}  // namespace

std::string OutputBuffer::escaped(std::string_view text) const { return EscapedForTerminal(text, kind_); }

void OutputBuffer::settle() {
  // A writer that took text back (text().clear()) took the settled part with it.
  settled_ = std::min(settled_, buf_.size());
  if (!escape_ || settled_ == buf_.size()) return;
  const std::string_view raw = std::string_view(buf_).substr(settled_);
  if (MayNeedEscape(raw)) {
    std::string shown = escaped(raw);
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
  if (!escape_ || !MayNeedEscape(text)) return text.size();
  return escaped(text).size();
}

void OutputBuffer::write(size_t n) {
  settled_ = std::min(settled_, buf_.size());
  if (n > 0 && ok_) {
    errno = 0;
    if (escape_ && n > settled_) {
      // The text after the settled part is escaped on its way out.
      std::string shown = buf_.substr(0, settled_);
      shown += escaped(std::string_view(buf_).substr(settled_, n - settled_));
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
  write(escape_ ? std::max(settled_, utf8::WholeCharacters(buf_)) : buf_.size());
}

Error OutputBuffer::flush() {
  write(buf_.size());
  if (!ok_) return WriteError(w_, reason_);
  return {};
}

// ---- YAML ----------------------------------------------------------------------------------------------------

Error WriteYAML(std::ostream& w, const json::Node& generic, bool exactNumbers) {
  OutputBuffer out(w);
  yaml::Write(out.text(), generic, {.quoting = yaml::Quoting::kOutput, .exactNumbers = exactNumbers},
              [&out] { out.flushIfFull(); });
  return out.flush();
}

namespace {

Result<std::string> YAMLText(const json::Node& n, bool exact) {
  std::ostringstream text;
  if (Error err = WriteYAML(text, n, exact)) return Fail(Errorf("failed to marshal response as YAML: %w", err));
  return std::move(text).str();
}

}  // namespace

Result<std::string> marshalYAML(const json::Node& generic) { return YAMLText(generic, true); }
Result<std::string> MarshalYAMLDoubles(const json::Node& generic) { return YAMLText(generic, false); }

}  // namespace vorn::output
