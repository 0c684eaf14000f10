// Writing failures on the command's error stream: the agent envelope, JSON objects and text.
#include "output/errors.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/stdout.h"
#include "base/streams.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "json/json.h"
#include "output/classify.h"
#include "output/encode.h"
#include "output/form.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "settings/settings.h"

namespace vorn::output {

namespace {

std::string JSONText(std::string_view s) { return json::QuoteString(s); }

std::string JSONInt(int64_t v) {
  std::string out;
  json::AppendInt(out, v);
  return out;
}

std::string JSONTexts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    json::AppendString(out, texts[i]);
  }
  return out + "]";
}

bool IsCredentialStatus(int status) { return status == 401 || status == 403; }

// The object indented by two spaces, members sorted at every level, strings HTML-escaped.
Result<std::string> EncodeObject(const ErrorObject& obj) {
  auto compact = json::WriteObject(std::vector<std::pair<std::string, std::string>>(obj.begin(), obj.end()));
  if (!compact) return Fail(compact.error());
  auto doc = json::Document::Parse(*compact);
  if (!doc) return Fail(doc.error());
  return IndentSorted(doc->root());
}

// Write errors are of no interest here: the failure being reported matters more.
void WriteJSON(const Target& target, std::string_view bytes) {
  (void)WriteForm(target.Err(), settings::OutputForm::kJSON, RawJSON{bytes},
                  {.color = target.show.color, .json = JSONLayout::kAsReceived});
}

void AddResponseHeaders(const Target& target, const Error& err, ErrorObject& obj) {
  if (!target.show.headers) return;
  std::optional<http::Header> headers = extractErrorResponseHeaders(err);
  if (!headers || headers->empty()) return;
  auto flat = sdk::utils::MarshalJSON(flattenHeaders(*headers), sdk::utils::kAny);
  if (flat) obj[std::string(kResponseHeadersKey)] = *flat;
}

// How long an error body's text may grow when it is indented: indentation grows with the depth times the size, so
// a body of a few kilobytes nested thousands deep would otherwise come out as hundreds of megabytes. Past this the
// body is written compact. Answers that succeed keep the form asked for; this holds for error texts only.
size_t ErrorTextBudget(size_t bodySize) { return 4 * bodySize + 64 * 1024; }

// The bytes two-space indentation adds to value's compact text when the value starts at depth: before each element
// or member a line break and its indentation, after each member's colon a blank, and before the closing bracket of
// a non-empty container a line break and the container's indentation. The value is a document the reader built
// whole. Walked without recursion and holding one step per level, so any depth the reader allows and any width are
// fine; the count stops once it passes limit.
size_t IndentationBytes(const json::Node& value, size_t depth, size_t limit) {
  auto children = [](const json::Node& n) {
    return n.type == json::Type::Array ? n.items().size() : n.type == json::Type::Object ? n.members().size() : 0;
  };
  auto child = [](const json::Node& n, size_t i) {
    return n.type == json::Type::Array ? n.items()[i] : n.members()[i].value;
  };
  struct step {
    const json::Node* node;
    size_t next;
    size_t depth;
  };
  std::vector<step> open;
  size_t total = 0;
  auto enter = [&](const json::Node& n, size_t d) {
    const size_t count = children(n);
    if (count == 0) return;
    total += count * (1 + 2 * (d + 1)) + 1 + 2 * d + (n.type == json::Type::Object ? count : 0);
    open.push_back({&n, 0, d});
  };
  enter(value, depth);
  while (!open.empty() && total <= limit) {
    step& top = open.back();
    if (top.next == children(*top.node)) {
      open.pop_back();
      continue;
    }
    // enter may grow open: nothing of top is read after it.
    const json::Node* next = child(*top.node, top.next++);
    const size_t below = top.depth + 1;
    enter(*next, below);
  }
  return total;
}

// Counts the bytes written to it and keeps none.
class CountingBuffer : public std::streambuf {
 public:
  size_t count() const { return count_; }

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count_ += static_cast<size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++count_;
    return traits_type::not_eof(c);
  }

 private:
  size_t count_ = 0;
};

// The length of what write puts into an OutputBuffer, found without holding it.
template <typename Write>
size_t WrittenLength(const Write& write) {
  CountingBuffer counter;
  std::ostream sink(&counter);
  {
    OutputBuffer out(sink);
    write(out);
    (void)out.flush();
  }
  return counter.count();
}

// Whether value (numbers as doubles or not, as WriteSorted takes them) indented from depth 0 stays within budget.
bool FitsIndented(const json::Node& value, bool doubles, size_t budget) {
  const size_t spaces = IndentationBytes(value, 0, budget);
  if (spaces > budget) return false;
  const size_t compact = WrittenLength([&](OutputBuffer& out) { (void)WriteSorted(out, value, doubles, -1); });
  return compact + spaces <= budget;
}

// An error object whose members may be too large to copy: a body or an error text that holds one is written
// straight from where it lies, so that writing an error takes about as little memory as writing an answer.
// The texts and nodes viewed must outlive the object.
class StreamedObject {
 public:
  // A member given as its JSON text.
  void set(const std::string& key, std::string value) {
    large_.erase(key);
    small_[key] = std::move(value);
  }
  // A member written as a JSON string holding text.
  void setText(const std::string& key, std::string_view text) { setLarge(key, {text, nullptr, false}); }
  // A member written as a node of a parsed body, its numbers exact or read as doubles.
  void setNode(const std::string& key, const json::Node& node, bool doubles) { setLarge(key, {{}, &node, doubles}); }
  void erase(const std::string& key) {
    small_.erase(key);
    large_.erase(key);
  }
  bool contains(const std::string& key) const { return small_.contains(key) || large_.contains(key); }

  // The sorted text (printJSON's form without its newline) written to out: indented by two spaces, or compact.
  // The small members are checked first, so a failure writes nothing.
  Error write(OutputBuffer& out, bool compact = false) const {
    auto smallDocs = parseSmall();
    if (!smallDocs) return smallDocs.error();
    if (small_.empty() && large_.empty()) {
      out.text() += "{}";
      return {};
    }
    const int depth = compact ? -1 : 1;
    out.text() += '{';
    auto s = small_.begin();
    auto d = smallDocs->begin();
    auto l = large_.begin();
    bool first = true;
    while (s != small_.end() || l != large_.end()) {
      if (compact) {
        if (!first) out.text() += ',';
      } else {
        out.text() += first ? "\n  " : ",\n  ";
      }
      first = false;
      if (l == large_.end() || (s != small_.end() && s->first < l->first)) {
        json::AppendString(out.text(), s->first);
        out.text() += compact ? ":" : ": ";
        if (auto ok = WriteSorted(out, d->root(), false, depth); !ok) return ok.error();
        ++s;
        ++d;
        continue;
      }
      json::AppendString(out.text(), l->first);
      out.text() += compact ? ":" : ": ";
      if (l->second.node != nullptr) {
        if (auto ok = WriteSorted(out, *l->second.node, l->second.doubles, depth); !ok) return ok.error();
      } else {
        AppendStringInPieces(out, l->second.text);
      }
      ++l;
    }
    out.text() += compact ? "}" : "\n}";
    return {};
  }

  // Whether the indented text stays within budget (see ErrorTextBudget); a member that does not encode leaves
  // the choice to write, which fails either way.
  bool fitsIndented(size_t budget) const {
    auto smallDocs = parseSmall();
    if (!smallDocs) return true;
    const size_t members = small_.size() + large_.size();
    // Each member's line break, indentation and blank after its colon, and the closing brace's line break.
    size_t spaces = members == 0 ? 0 : 4 * members + 1;
    for (const json::Document& doc : *smallDocs) spaces += IndentationBytes(doc.root(), 1, budget);
    for (const auto& [key, m] : large_) {
      if (spaces > budget) return false;
      if (m.node != nullptr) spaces += IndentationBytes(*m.node, 1, budget);
    }
    if (spaces > budget) return false;
    return WrittenLength([this](OutputBuffer& out) { (void)write(out, true); }) + spaces <= budget;
  }

 private:
  struct LargeMember {
    std::string_view text;
    const json::Node* node;
    bool doubles;
  };
  void setLarge(const std::string& key, LargeMember m) {
    small_.erase(key);
    large_[key] = m;
  }
  Result<std::vector<json::Document>> parseSmall() const {
    std::vector<json::Document> docs;
    docs.reserve(small_.size());
    for (const auto& [key, text] : small_) {
      auto doc = json::Document::ParseView(text);
      if (!doc) return Fail(doc.error());
      docs.push_back(std::move(*doc));
    }
    return docs;
  }
  ErrorObject small_;
  std::map<std::string, LargeMember> large_;
};

// Writes obj as printJSON would write its text, compact when indenting would pass the budget of a body of
// bodySize bytes; false when it cannot be encoded (nothing is written then).
bool WriteErrorObject(const Target& target, const StreamedObject& obj, size_t bodySize) {
  std::ostream& w = target.Err();
  const bool compact = !obj.fitsIndented(ErrorTextBudget(bodySize));
  if (target.show.color) {
    // The colouriser needs the whole text.
    std::ostringstream text;
    {
      OutputBuffer out(text);
      if (obj.write(out, compact)) return false;
      if (out.flush()) return false;
    }
    WriteJSON(target, text.str());
    return true;
  }
  OutputBuffer out(w, ShownText::kJSON);
  if (obj.write(out, compact)) {
    out.text().clear();
    return false;
  }
  out.text() += '\n';
  (void)out.flush();
  w.flush();
  return true;
}

void MergeMachineFields(StreamedObject& obj, const Error& err) {
  ErrorObject extra;
  mergeMachineErrorFields(extra, err);
  for (auto& [key, value] : extra) obj.set(key, std::move(value));
}

void AddHeaders(const Target& target, const Error& err, StreamedObject& obj) {
  ErrorObject headers;
  AddResponseHeaders(target, err, headers);
  for (auto& [key, value] : headers) obj.set(key, std::move(value));
}

// A failure of a run that a signal then ended: its objects say the signal's exit code.
class SignalEndedNode final : public ErrorNode {
 public:
  SignalEndedNode(Error cause, int signal) : cause_(std::move(cause)), signal_(signal) {}
  std::string Message() const override { return cause_.Text(); }
  std::vector<Error> Unwrap() const override { return {cause_}; }
  std::optional<int> ExitCode() const override { return 128 + signal_; }

 private:
  Error cause_;
  int signal_;
};

// The exit code an error object states: the signal's where one ended the run, else the classification's.
int ObjectExitCode(const Error& err, const Classification& c) {
  if (const auto* ended = FindAs<SignalEndedNode>(err)) return *ended->ExitCode();
  return ExitCodeOf(err, c);
}

// What the classified envelope views: the error's text and the parsed body.
struct EnvelopeSources {
  std::string errorText;
  std::optional<json::Document> body;
};

// The agent envelope (see classifiedErrorEnvelope), viewing src and c.
void ClassifiedEnvelope(const Error& err, const Classification& c, EnvelopeSources& src, StreamedObject& obj) {
  if (c.Body) {
    if (auto doc = json::Document::ParseView(*c.Body)) src.body.emplace(std::move(*doc));
  }
  if (src.body && src.body->root().type == json::Type::Object) {
    for (const json::Member& m : src.body->root().members()) obj.setNode(std::string(m.key), *m.value, false);
  } else {
    src.errorText = err.Text();
    obj.setText("error", src.errorText);
    if (src.body) {
      obj.setNode("body", src.body->root(), false);
    } else if (!c.RawBody.empty()) {
      if (TrimSpace(c.RawBody) == "null") {
        obj.set("body", "null");
      } else {
        obj.setText("body", c.RawBody);
      }
    }
  }
  obj.erase("_hint");
  obj.set("error_type", JSONText(c.Type));
  obj.set("exit_code", JSONInt(ObjectExitCode(err, c)));
  obj.set("message", JSONText(c.Message));
  obj.set("hints", JSONTexts(c.Hints));
  if (!c.Reason.empty()) {
    obj.set("error_reason", JSONText(c.Reason));
  } else {
    obj.erase("error_reason");
  }
  if (c.StatusCode != 0) {
    obj.set("status_code", JSONInt(c.StatusCode));
  } else {
    obj.erase("status_code");
  }
  MergeMachineFields(obj, err);
}

// A text body as it is, a JSON one re-indented by two spaces with sorted keys (numbers as doubles), or compact
// when indenting would pass its budget, written to out as it is produced.
void WriteErrorBody(OutputBuffer& out, std::string_view text) {
  if (isValidJSON(text)) {
    if (auto doc = json::Document::ParseView(text); doc && NumbersFitDoubles(doc->root())) {
      const bool indent = FitsIndented(doc->root(), true, ErrorTextBudget(text.size()));
      (void)WriteSorted(out, doc->root(), true, indent ? 0 : -1);
      return;
    }
  }
  constexpr size_t kPiece = 64 * 1024;
  for (size_t at = 0; at < text.size(); at += kPiece) {
    out.text().append(text.substr(at, kPiece));
    out.flushIfFull();
  }
}

}  // namespace

Error EndedBySignal(Error err, int signal) {
  if (!err || signal == 0) return err;
  return MakeError<SignalEndedNode>(std::move(err), signal);
}

Error RenderError(const Target& target, const Error& err) {
  if (!err) return {};
  Classification c = Classify(target.hints, withErrorOrigin(err, kOriginAPI));
  if (target.show.classifiedErrors) return renderClassifiedError(target, err, c);
  return renderUnclassifiedAPIError(target, err, c, target.show.structuredErrors);
}

Error CLIError(const Target& target, const Error& err) {
  if (!err) return {};
  if (IsRendered(err)) return err;
  Classification c = Classify(target.hints, withErrorOrigin(err, kOriginCLI));
  if (target.show.classifiedErrors) return renderClassifiedError(target, err, c);
  if (target.show.structuredCLIErrors) {
    ErrorObject obj{{"error", JSONText(err.Text())}, {"exit_code", JSONInt(ObjectExitCode(err, c))}};
    mergeMachineErrorFields(obj, err);
    std::vector<std::string> hints = errorCLIHints(err);
    if (!hints.empty()) obj["hints"] = JSONTexts(hints);
    if (auto bytes = EncodeObject(obj)) {
      WriteJSON(target, *bytes);
      return markRendered(err, c);
    }
  }
  return retainClassification(err, c);
}

Error renderClassifiedError(const Target& target, const Error& err, const Classification& c) {
  if (IsRendered(err)) return err;
  renderStructuredError(target, err, c);
  return markRendered(err, c);
}

Error renderUnclassifiedAPIError(const Target& target, const Error& err, const Classification& c, bool structured) {
  if (IsRendered(err)) return err;
  if (structured) {
    renderUnclassifiedStructuredAPIError(target, err, c);
  } else {
    renderUnclassifiedPrettyAPIError(target, err, c);
  }
  return markRendered(err, c);
}

// The hints as the target's front end words them, as a JSON array.
std::string HintsFor(const Target& target, const Classification& c) {
  return JSONTexts(target.hintWording ? target.hintWording(c.Type, c.Said) : c.Hints);
}

void renderStructuredError(const Target& target, const Error& err, const Classification& c) {
  EnvelopeSources src;
  StreamedObject obj;
  ClassifiedEnvelope(err, c, src, obj);
  if (target.hintWording) obj.set("hints", HintsFor(target, c));
  AddHeaders(target, err, obj);
  if (WriteErrorObject(target, obj, c.RawBody.size())) return;
  ErrorObject small{{"error", JSONText(err.Text())},
                    {"error_type", JSONText(c.Type)},
                    {"exit_code", JSONInt(ObjectExitCode(err, c))},
                    {"message", JSONText(c.Message)},
                    {"hints", HintsFor(target, c)}};
  if (auto bytes = EncodeObject(small)) WriteJSON(target, *bytes);
}

void mergeMachineErrorFields(ErrorObject& obj, const Error& err) {
  const auto* extra = FindAs<MachineErrorFieldsCapability>(err);
  if (extra == nullptr) return;
  for (auto& [key, value] : extra->MachineErrorFields()) {
    bool reserved = false;
    for (std::string_view r : kReservedEnvelopeKeys) reserved = reserved || r == key;
    if (!reserved) obj[key] = value;
  }
}

void renderUnclassifiedStructuredAPIError(const Target& target, const Error& err, const Classification& c) {
  const int status = c.StatusCode;
  const std::string_view raw = c.RawBody;
  // The body when it decodes with its numbers as doubles.
  std::optional<json::Document> body;
  if (isValidJSON(raw)) {
    if (auto doc = json::Document::ParseView(raw); doc && NumbersFitDoubles(doc->root())) body.emplace(std::move(*doc));
  }
  StreamedObject obj;
  std::string errorText;
  if (body && body->root().type == json::Type::Object) {
    for (const json::Member& m : body->root().members()) obj.setNode(std::string(m.key), *m.value, true);
    if (status != 0 && !obj.contains("status_code")) obj.set("status_code", JSONInt(status));
  } else {
    errorText = err.Text();
    obj.setText("error", errorText);
    if (status != 0) obj.set("status_code", JSONInt(status));
    if (body) {
      obj.setNode("body", body->root(), true);
    } else if (!raw.empty()) {
      obj.setText("body", raw);
    }
  }
  if (IsCredentialStatus(status)) obj.set("_hint", JSONText(kCredentialHint));
  obj.set("exit_code", JSONInt(ObjectExitCode(err, c)));
  // The way on from a failure (a walk's resume point) stays inside the one object standard error holds.
  if (std::vector<std::string> hints = errorCLIHints(err); !hints.empty() && !obj.contains("hints")) {
    obj.set("hints", JSONTexts(hints));
  }
  AddHeaders(target, err, obj);
  if (WriteErrorObject(target, obj, raw.size())) return;
  if (auto bytes = EncodeObject({{"error", JSONText(err.Text())}, {"exit_code", JSONInt(ObjectExitCode(err, c))}})) {
    WriteJSON(target, *bytes);
  }
}

namespace {

// Why an answer with a success status failed ("unknown content-type received: application/zip"); empty for any
// other status, or when the chain carries no such reason.
std::string SuccessStatusReason(const Error& err, int status) {
  if (status < 200 || status > 299) return {};
  const auto* failed = FindAs<sdk::sdkerrors::SDKDefaultError>(err);
  return failed != nullptr ? failed->MessageText : std::string();
}

// A body that is not text: one holding NUL bytes or bytes that are not UTF-8.
bool IsBinary(std::string_view body) { return body.find('\0') != std::string_view::npos || !utf8::Valid(body); }

// The media type of the failed answer, without its parameters; empty when it has none.
std::string ResponseMediaType(const Error& err) {
  std::optional<http::Header> headers = extractErrorResponseHeaders(err);
  if (!headers) return {};
  std::string type = headers->Get("Content-Type");
  type = type.substr(0, type.find(';'));
  const size_t b = type.find_first_not_of(" \t");
  const size_t e = type.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : type.substr(b, e - b + 1);
}

}  // namespace

void renderUnclassifiedPrettyAPIError(const Target& target, const Error& err, const Classification& c) {
  std::ostream& w = target.Err();
  if (target.show.headers) {
    if (auto headers = extractErrorResponseHeaders(err); headers && !headers->empty()) {
      (void)printResponseHeadersPretty(w, *headers, target.show.color);
    }
  }
  // The body and the message come from the gateway: on a terminal their control characters are shown, not run.
  const bool escape = IsInteractiveTTY(w);
  auto shown = [escape](std::string text) { return escape ? utf8::EscapeControls(text) : text; };
  if (!c.RawBody.empty()) {
    // A success status that still failed says why first: the body alone does not tell.
    if (const std::string reason = SuccessStatusReason(err, c.StatusCode); !reason.empty()) {
      w << "\nError: " << shown(reason) << "\n";
    }
    if (c.StatusCode != 0) {
      w << "\nAPI Error (HTTP " << c.StatusCode << "):\n";
    } else {
      w << "\nAPI Error:\n";
    }
    if (escape && IsBinary(c.RawBody)) {
      // Bytes are no message: a terminal is told what they are instead.
      const std::string type = ResponseMediaType(err);
      w << "<" << c.RawBody.size() << " bytes" << (type.empty() ? "" : " of " + shown(type)) << ">\n";
    } else if (escape) {
      // A JSON body is shown as JSON, with JSON's escapes.
      w << EscapedForTerminal(formatErrorBody(c.RawBody), isValidJSON(c.RawBody) ? ShownText::kJSON : ShownText::kText)
        << "\n";
    } else {
      OutputBuffer out(w);
      WriteErrorBody(out, c.RawBody);
      out.text() += '\n';
      (void)out.flush();
    }
  } else {
    w << "\nError: " << shown(err.Text()) << "\n";
  }
  if (IsCredentialStatus(c.StatusCode)) w << kCredentialHintLine;
  w.flush();
}

std::string formatErrorBody(std::string_view text) {
  std::ostringstream formatted;
  {
    OutputBuffer out(formatted);
    WriteErrorBody(out, text);
  }
  return formatted.str();
}

}  // namespace vorn::output
