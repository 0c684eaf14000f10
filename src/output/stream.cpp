// Stream output: each server-sent event printed the moment it is decoded, error events and stream failures
// rendered as classified errors, and the optional projection of one string member per event.
#include "output/stream.h"

#include <cerrno>
#include <charconv>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "json/json.h"
#include "output/classify.h"
#include "output/encode.h"
#include "output/errors.h"
#include "output/form.h"
#include "output/jq.h"
#include "output/result.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/transcode.h"
#include "sdk/utils/union.h"
#include "settings/settings.h"

namespace vorn::output {

using settings::OutputForm;

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;
using State = sdk::utils::Value::State;

// The type a decoded event carries itself (records and unions know theirs).
const TypeDesc& TypeOf(const Value& v) {
  if (v.state() == State::Record && v.asRecord().type != nullptr) return *v.asRecord().type;
  if (v.state() == State::Union && v.asUnion().type != nullptr) return *v.asUnion().type;
  return sdk::utils::kAny;
}

// The union an error event is made of: the event itself, or its Data member.
const Value* errorUnionValue(const Value& event) {
  if (event.state() == State::Union) {
    return isErrorDiscriminator(event.asUnion().label) ? &event : nullptr;
  }
  if (event.state() != State::Record || event.asRecord().type == nullptr) return nullptr;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*event.asRecord().type);
  int data = rt.FieldIndex("Data");
  if (data < 0) return nullptr;
  const Value& d = event.slot(static_cast<size_t>(data));
  if (d.state() == State::Union && isErrorDiscriminator(d.asUnion().label)) return &d;
  return nullptr;
}

const json::Node* walkJSONPointer(const json::Node& root, const std::vector<std::string>& tokens) {
  const json::Node* n = &root;
  for (const std::string& tok : tokens) {
    if (n->type == json::Type::Object) {
      n = n->Find(tok);
    } else if (n->type == json::Type::Array) {
      size_t i = 0;
      auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), i);
      if (tok.empty() || ec != std::errc() || end != tok.data() + tok.size() || i >= n->items().size()) return nullptr;
      n = n->items()[i];
    } else {
      return nullptr;
    }
    if (n == nullptr) return nullptr;
  }
  return n;
}

// An event's compact JSON line, the JSON form of an event, appended to out. The codec's text is compact already,
// so it is not compacted again; only the fallback text is.
Error AppendJSONLine(std::string& out, const Value& event, const TypeDesc& type) {
  const size_t mark = out.size();
  {
    const sdk::utils::EncodeOptions shown{.emptyUnionsAsNull = true};
    if (sdk::utils::AppendMarshalJSON(out, event, type, {}, true, shown)) {
      out += '\n';
      return {};
    }
  }
  out.resize(mark);
  auto text = marshalJSON(event, type);
  if (!text) return text.error();
  if (!json::AppendCompact(out, *text)) {
    out.resize(mark);
    out += *text;
  }
  out += '\n';
  return {};
}

// What the printer has made and not yet handed on: compact JSON lines gathered in memory, and whatever the other
// forms left in the output stream's own buffer. Handed on before each read of the body, which may wait for the
// network, so every event printed so far reaches the reader before the next is awaited, in one write per read.
class HeldOutput {
 public:
  explicit HeldOutput(std::ostream& w) : w_(w), escape_(IsInteractiveTTY(w)) {}
  std::string& lines() { return lines_; }
  // A terminal is written as each form writes, so that the forms show its text escaped their own way.
  bool direct() const { return escape_; }
  // Writes the lines and flushes the stream; false once a write failed: the first failure is kept, and nothing
  // is written after it. The lines are the gateway's text (JSON leaves DEL and C1 controls as they are): on a
  // terminal they are shown with JSON's escapes.
  bool Flush() {
    if (err_) return false;
    err_ = escape_ ? WriteNow(w_, utf8::EscapeControlsInJSON(lines_)) : WriteNow(w_, lines_);
    lines_.clear();
    // One large event's line is not kept for the rest of the stream.
    if (lines_.capacity() > kKeptCapacity) std::string().swap(lines_);
    return !err_;
  }
  const Error& err() const { return err_; }

 private:
  static constexpr size_t kKeptCapacity = 1024 * 1024;
  std::ostream& w_;
  bool escape_;
  std::string lines_;
  Error err_;
};

// A stream that appends to a string: off a terminal the forms write each event's text there, and it goes out with
// what was held before, in one write before each read, rather than a write whenever a stream's buffer fills.
class AppendingStream final : public std::ostream {
 public:
  explicit AppendingStream(std::string& out) : std::ostream(nullptr), buf_(out) { rdbuf(&buf_); }

 private:
  class Buf final : public std::streambuf {
   public:
    explicit Buf(std::string& out) : out_(out) {}

   protected:
    int_type overflow(int_type ch) override {
      if (!traits_type::eq_int_type(ch, traits_type::eof())) out_ += traits_type::to_char_type(ch);
      return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      out_.append(s, static_cast<size_t>(n));
      return n;
    }

   private:
    std::string& out_;
  };
  Buf buf_;
};

// Joins a step's error with the projector's final one.
Error JoinErrors(Error a, Error b) {
  if (!a) return b;
  if (!b) return a;
  return WrapWithText(a.Text() + "\n" + b.Text(), {a, b});
}

}  // namespace

Error StreamResult(const Target& target, const sdk::utils::OperationResponse& response, std::string_view fieldName) {
  std::ostream& w = target.Out();
  const settings::OutputForm form = target.show.form;
  const bool color = target.show.color;
  const std::string& jq = target.show.jq;
  const bool rawOutput = target.show.rawOutput;

  const Value& record = response.Record;
  if (record.absent()) return {};
  if (record.state() != State::Record || record.asRecord().type == nullptr) return RenderResult(target, response);
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*record.asRecord().type);
  int index = rt.FieldIndex(fieldName);
  if (index < 0) return RenderResult(target, response);
  const Value& field = record.slot(static_cast<size_t>(index));
  if (field.absent() || field.isNull() || sdk::utils::Deref(rt.fields[index].type)->kind != Kind::EventStream) {
    return RenderResult(target, response);
  }
  std::shared_ptr<sdk::types::stream::EventStream> stream = sdk::utils::EventStreamOf(field);
  if (!stream) return RenderResult(target, response);
  HeldOutput held(w);
  AppendingStream gathered(held.lines());
  std::ostream& out = held.direct() ? w : gathered;
  stream->setBeforeRead([&held] { return held.Flush(); });
  struct Closer {
    sdk::types::stream::EventStream& s;
    ~Closer() {
      // The hook refers to this call's output; the stream may outlive the call.
      s.setBeforeRead(nullptr);
      (void)s.Close();
    }
  } closer{*stream};

  std::optional<streamProjector> projector = newStreamProjector(target);
  // Compact JSON lines straight from the typed event, gathered until the stream reads more.
  const bool lines = !projector && jq.empty() && form == OutputForm::kJSON && !color;

  // Every way out: what was printed goes out before an error is rendered on standard error.
  auto done = [&](Error err, bool render) -> Error {
    held.Flush();
    if (render) err = output::RenderError(target, err);
    if (projector) err = JoinErrors(std::move(err), projector->finish(w));
    held.Flush();
    if (!err) return held.err();
    return err;
  };

  // An event the one-pass writer takes is printed from its text, never decoded: its compact line is the codec's,
  // and the other forms read that text as they read the codec's. The rest are decoded and printed as before.
  const TypeDesc* textType = projector ? nullptr : stream->DecodedType();
  const sdk::utils::TranscodeOptions transcoding{.refuseLabel = isErrorDiscriminator};
  std::string encoded;

  bool first = true;
  for (;;) {
    bool more = false;
    if (textType != nullptr) {
      more = stream->NextUndecoded();
      if (held.err()) return held.err();
      if (more && lines) {
        if (sdk::utils::TranscodeMembers(held.lines(), stream->EventMembers(), *textType, transcoding)) {
          held.lines() += '\n';
          first = false;
          continue;
        }
      } else if (more) {
        encoded.clear();
        if (sdk::utils::TranscodeMembers(encoded, stream->EventMembers(), *textType, transcoding)) {
          errno = 0;
          bool halted = false;
          Error err =
              outputEncodedItem(out, std::move(encoded), form, jq, color, rawOutput, first, target.Err(), halted);
          if (err) {
            if (!w && errno != 0) err = WriteError(w, errno);
            return done(std::move(err), false);
          }
          if (halted) return done({}, false);
          first = false;
          continue;
        }
      }
      if (more) more = stream->DecodeCurrent();
    } else {
      more = stream->Next();
    }
    // A failed write while the stream read on ends it; nothing more can be shown.
    if (held.err()) return held.err();
    if (!more) {
      Error err = stream->Err();
      return done(err, static_cast<bool>(err));
    }
    const Value& event = stream->Value();
    if (event.absent()) continue;
    const TypeDesc& type = TypeOf(event);
    if (std::optional<std::string> body = streamErrorEvent(event, type)) {
      return done(MakeError<StreamEventError>(std::move(*body)), true);
    }
    if (lines) {
      if (Error err = AppendJSONLine(held.lines(), event, type)) return done(std::move(err), false);
      first = false;
      continue;
    }
    errno = 0;
    bool halted = false;
    Error err = projector ? projector->emit(w, event, type)
                          : outputOneItem(out, event, type, form, jq, color, rawOutput, first, target.Err(), halted);
    if (err) {
      if (!w && errno != 0) err = WriteError(w, errno);
      return done(std::move(err), false);
    }
    if (halted) return done({}, false);
    first = false;
  }
}

namespace {

// A jq program's results for one event, one line per result as the events are; a halt ends the stream's output.
Error WriteJqOutput(std::ostream& w, Result<JqOutput> results, settings::OutputForm form, bool color, bool rawOutput,
                    std::ostream& errOut, bool& halted) {
  if (!results) return results.error();
  const FormWriting how{.color = color, .json = JSONLayout::kAsReceived, .rawStrings = rawOutput};
  if (Error err = WriteForm(w, form, JqResults{&results->results}, how)) return err;
  if (!results->halt) return {};
  halted = true;
  return WriteJqHalt(w, errOut, *results->halt);
}

}  // namespace

Error outputOneItem(std::ostream& w, const Value& event, const TypeDesc& type, settings::OutputForm form,
                    std::string_view jqExpr, bool color, bool rawOutput, bool first, std::ostream& errOut,
                    bool& halted) {
  if (!jqExpr.empty()) {
    return WriteJqOutput(w, ApplyJqFilter(event, type, jqExpr, errOut), form, color, rawOutput, errOut, halted);
  }
  if (form == OutputForm::kJSON) {
    // Straight from the decoded event: its compact line, coloured when asked for.
    std::string line;
    if (Error err = AppendJSONLine(line, event, type)) return err;
    line.pop_back();
    return WriteForm(w, form, RawJSON{line}, {.color = color, .json = JSONLayout::kAsReceived});
  }
  // The event is encoded before its separator is written, so a failure leaves no dangling separator.
  auto doc = normalizeForOutput(event, type);
  if (!doc) return doc.error();
  return WriteForm(w, form, &doc->root(), {.color = color, .separated = !first});
}

Error outputEncodedItem(std::ostream& w, std::string&& encoded, settings::OutputForm form, std::string_view jqExpr,
                        bool color, bool rawOutput, bool first, std::ostream& errOut, bool& halted) {
  if (!jqExpr.empty()) {
    return WriteJqOutput(w, ApplyJqFilterToEncoded(std::move(encoded), jqExpr, errOut), form, color, rawOutput, errOut,
                         halted);
  }
  if (form == OutputForm::kJSON) {
    return WriteForm(w, form, RawJSON{encoded}, {.color = color, .json = JSONLayout::kAsReceived});
  }
  auto doc = json::Document::ParseOwned(std::move(encoded));
  if (!doc) return Errorf("failed to decode marshalled response: %w", doc.error());
  return WriteForm(w, form, &doc->root(), {.color = color, .separated = !first});
}

std::optional<std::string> streamErrorEvent(const Value& event, const TypeDesc& /*type*/) {
  const Value* u = errorUnionValue(event);
  if (u == nullptr) return std::nullopt;
  auto text = marshalJSON(*u, TypeOf(*u));
  if (!text) return std::nullopt;
  return std::move(*text);
}

bool isErrorDiscriminator(std::string_view name) {
  return name == "error" || name.ends_with(".error") || name.ends_with("_error") || name.ends_with("-error");
}

// ---- projection ----

std::optional<streamProjector> newStreamProjector(const Target& target) {
  const std::string& select = target.streamSelect;
  if (select.empty()) return std::nullopt;
  if (!target.show.jq.empty() || target.show.formExplicit) return std::nullopt;
  if (target.rawResponse) return std::nullopt;
  return streamProjector(splitJSONPointer(select), select);
}

std::vector<std::string> splitJSONPointer(std::string_view pointer) {
  std::vector<std::string> tokens;
  if (pointer.empty()) return tokens;
  if (pointer.front() == '/') pointer.remove_prefix(1);
  for (;;) {
    size_t slash = pointer.find('/');
    std::string tok(pointer.substr(0, slash));
    for (size_t i = 0; (i = tok.find("~1", i)) != std::string::npos; ++i) tok.replace(i, 2, "/");
    for (size_t i = 0; (i = tok.find("~0", i)) != std::string::npos; ++i) tok.replace(i, 2, "~");
    tokens.push_back(std::move(tok));
    if (slash == std::string_view::npos) break;
    pointer.remove_prefix(slash + 1);
  }
  return tokens;
}

Error streamProjector::emit(std::ostream& w, const Value& event, const TypeDesc& type) {
  auto text = marshalJSON(event, type);
  if (!text) return text.error();
  auto doc = json::Document::Parse(*text);
  if (!doc) return Errorf("stream projection: decode event: %w", doc.error());
  const json::Node* n = walkJSONPointer(doc->root(), pointer_);
  if (n == nullptr || n->IsNull()) return {};
  if (n->type != json::Type::String) {
    return Errorf(
        "stream projection %s selected %s, not a string; the selected field must be a string in every event kind "
        "that carries it",
        select_, json::KindPhrase(n->type));
  }
  return write(w, n->str());
}

Error streamProjector::write(std::ostream& w, std::string_view bytes) {
  if (bytes.empty()) return {};
  // Each piece is a whole decoded JSON string, so escaping piece by piece splits no character.
  if (Error err = WriteShown(w, bytes)) return err;
  wrote_ = true;
  lastByte_ = bytes.back();
  errno = 0;
  w.flush();
  if (!w) return WriteError(w, errno);
  return {};
}

Error streamProjector::finish(std::ostream& w) {
  if (wrote_ && lastByte_ != '\n') return WriteBuffered(w, "\n");
  return {};
}

}  // namespace vorn::output
