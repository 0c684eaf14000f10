// Turning any failure into one Classification: type, reason, status, message, hints, body and origin, taken from
// the error chain, the HTTP answer and the error body the server sent.
#include "output/classify.h"

#include <algorithm>
#include <utility>

#include "clierrors/clierrors.h"
#include "json/json.h"
#include "output/result.h"
#include "sdk/models/sdkerrors/sdkerrors.h"

namespace vorn::output {

namespace {

using sdk::sdkerrors::HTTPErrorInfo;
using sdk::sdkerrors::SDKDefaultError;
using sdk::sdkerrors::UndecodedErrorBody;

// The built-in hints of every type, in table order; "%s" in a hint's words is the program name.
struct TypeHintRow {
  std::string_view type;
  std::vector<Hint> hints;
};

const std::vector<TypeHintRow>& BuiltInTypeHints() {
  static const std::vector<TypeHintRow> rows = {
      {kAuthenticationError,
       {{HintKind::kGiveCredential}, Words("Run '%s whoami' to check current authentication status")}},
      {kAuthorizationError,
       {Words("The caller is not permitted to access this resource"),
        Words("Run '%s whoami' to check which credentials are in use")}},
      {kNotFound, {Words("Verify the resource identifier is correct")}},
      {kValidationError, {{HintKind::kPreview}, {HintKind::kExamples}}},
      {kRateLimitError, {Words("Rate limited — retry after a delay")}},
      {kServerError, {Words("The server failed to process the request — retry after a short delay")}},
      {kConnectionError, {Words("Check network connectivity"), Words("Verify the server URL with --server-url")}},
      {kProtocolError,
       {Words("The server responded, but the response could not be decoded against the schema this CLI was built from"),
        Words("Retrying will not help; report the decode error together with the output of '%s version'")}},
      {kAPIError, {{HintKind::kMoreDetail}}},
      {kRuntimeError, {{HintKind::kFailureDetail}}},
      {kUnsupportedError, {{HintKind::kUnavailable}}},
      {kAsyncFailed,
       {Words("The background operation finished with a failure; the message carries the terminal state")}},
      {kAsyncTimeout, {{HintKind::kWaitAgain}}},
      {kAsyncUnknownState,
       {Words("The background operation reported a state this CLI does not understand; inspect it with the raw "
              "operation command")}},
  };
  return rows;
}

// The built-in hints of an error type, program name filled in.
std::vector<Hint> TypeHintList(std::string_view type) {
  std::vector<Hint> out;
  for (const TypeHintRow& row : BuiltInTypeHints()) {
    if (row.type != type) continue;
    for (Hint h : row.hints) {
      if (auto at = h.words.find("%s"); at != std::string::npos) h.words.replace(at, 2, kProgramName);
      out.push_back(std::move(h));
    }
  }
  return out;
}

// The reasons an error may name itself, with the type each one means.
constexpr std::pair<std::string_view, std::string_view> kCLIReasons[] = {
    {"CLI_RUNTIME", kRuntimeError},
    {"CLI_PROTOCOL", kProtocolError},
    {"CLI_CONNECTION", kConnectionError},
    {"CLI_VALIDATION", kValidationError},
    {"CLI_UNAVAILABLE", kUnsupportedError},
    {"CLI_ASYNC_FAILED", kAsyncFailed},
    {"CLI_ASYNC_TIMEOUT", kAsyncTimeout},
    {"CLI_AUTHENTICATION", kAuthenticationError},
    {"CLI_ASYNC_UNKNOWN_STATE", kAsyncUnknownState},
};

// Extension points that hold nothing in this program: hints per reason, hint overrides per type, reason probes.
const std::vector<std::pair<std::string, std::vector<std::string>>> kReasonHints;
const std::vector<std::pair<std::string, std::vector<std::string>>> kTypeHintOverrides;
const std::vector<errorProbe> kReasonProbes;

const std::vector<std::string>* LookupHints(const std::vector<std::pair<std::string, std::vector<std::string>>>& table,
                                            std::string_view key) {
  for (const auto& [k, hints] : table) {
    if (k == key) return &hints;
  }
  return nullptr;
}

// The errors of the single-unwrap link: the error, then what it wraps as long as it wraps exactly one error.
template <typename F>
void WalkSingle(const Error& err, F&& visit) {
  Error cur = err;
  while (cur) {
    if (visit(cur)) return;
    std::vector<Error> next = cur.Unwrap();
    if (next.size() != 1) return;
    cur = next.front();
  }
}

template <typename T>
bool ChainHas(const Error& err) {
  return FindAs<T>(err) != nullptr;
}

// A parsed JSON text; null root when the text is not exactly one JSON value.
struct ParsedJSON {
  std::optional<json::Document> doc;
  const json::Node* root() const { return doc ? &doc->root() : nullptr; }
};

ParsedJSON ParseJSON(std::string_view text) {
  ParsedJSON p;
  if (text.empty()) return p;
  auto doc = json::Document::Parse(text);
  if (doc) p.doc.emplace(std::move(*doc));
  return p;
}

// The same over text that outlives the result, which then holds no copy of it.
ParsedJSON ParseJSONView(std::string_view text) {
  ParsedJSON p;
  if (text.empty()) return p;
  auto doc = json::Document::ParseView(text);
  if (doc) p.doc.emplace(std::move(*doc));
  return p;
}

const json::Node* ObjectOrNull(const json::Node* n) {
  return n != nullptr && n->type == json::Type::Object ? n : nullptr;
}

std::string TextMember(const json::Node* obj, std::string_view key) {
  if (obj == nullptr) return {};
  const json::Node* m = obj->Find(key);
  return m != nullptr && m->type == json::Type::String ? std::string(m->str()) : std::string();
}

std::vector<std::string> TextList(const json::Node* list) {
  std::vector<std::string> out;
  if (list == nullptr || list->type != json::Type::Array) return out;
  for (const json::Node* item : list->items()) {
    if (item->type == json::Type::String && !item->str().empty()) out.emplace_back(item->str());
  }
  return out;
}

// Node-level forms of the pieces below, on one parse of the body.
struct BodyNodes {
  ParsedJSON body;         // the whole body
  ParsedJSON emptyObject;  // "{}" when there is no body object
  const json::Node* bodyObject = nullptr;
  const json::Node* ErrorObject = nullptr;
};

// rawBody must outlive out.
void ParseBodyNodes(std::string_view rawBody, BodyNodes& out) {
  if (!rawBody.empty() && json::Valid(rawBody)) out.body = ParseJSONView(rawBody);
  out.bodyObject = ObjectOrNull(out.body.root());
  if (out.bodyObject != nullptr) {
    const json::Node* e = out.bodyObject->Find("error");
    if (ObjectOrNull(e) != nullptr) {
      out.ErrorObject = e;
    } else if (e != nullptr && e->type == json::Type::Array && e->items().size() == 1 && ObjectOrNull(e->items()[0])) {
      out.ErrorObject = e->items()[0];
    } else {
      out.ErrorObject = out.bodyObject;
    }
    return;
  }
  out.emptyObject = ParseJSON("{}");
  out.ErrorObject = out.emptyObject.root();
}

std::string MessageFrom(const json::Node* bodyObject, const json::Node* ErrorObject, const Error& err,
                        std::string_view rawBody) {
  for (std::string m :
       {TextMember(ErrorObject, "message"), TextMember(bodyObject, "message"), TextMember(bodyObject, "error")}) {
    if (!m.empty()) return m;
  }
  std::string text = err.Text();
  // A stream's error event names its whole text on purpose when it carries no message: the text without it
  // would say nothing.
  if (!rawBody.empty() && text.size() > rawBody.size() && text.ends_with(rawBody) && !ChainHas<StreamEventError>(err)) {
    // The text up to the body, and up to the line break before it when there is one.
    size_t end = text.size() - rawBody.size();
    if (end > 1 && text[end - 1] == '\n') --end;
    return text.substr(0, end);  // not resize: the message would keep the body's room
  }
  return text;
}

std::vector<std::string> ServerHintsFrom(const json::Node* bodyObject, const json::Node* ErrorObject) {
  std::vector<std::string> hints = TextList(ErrorObject != nullptr ? ErrorObject->Find("hints") : nullptr);
  if (hints.empty()) hints = TextList(bodyObject != nullptr ? bodyObject->Find("hints") : nullptr);
  return hints;
}

// The hints in order, each once as the command line words it (none that it words empty): c.Said, and c.Hints
// their command line's words.
void assembleHints(std::string_view commandHints, const Error& err, Classification& c, const json::Node* bodyObject,
                   const json::Node* ErrorObject, const std::vector<std::string>& reasonHints, bool reasonSelected) {
  std::vector<Hint> all;
  auto words = [&all](const std::vector<std::string>& texts) {
    for (const std::string& t : texts) all.push_back(Words(t));
  };
  words(ServerHintsFrom(bodyObject, ErrorObject));
  // A selected reason brings its own hints (a probe rule's, else the reason table's) in place of the type's.
  const std::vector<std::string>* ownHints = nullptr;
  if (reasonSelected) ownHints = !reasonHints.empty() ? &reasonHints : LookupHints(kReasonHints, c.Reason);
  if (ownHints != nullptr) {
    words(*ownHints);
  } else if (const auto* override = LookupHints(kTypeHintOverrides, c.Type)) {
    words(*override);
  } else {
    for (Hint& h : TypeHintList(c.Type)) all.push_back(std::move(h));
  }
  for (Hint& h : ErrorHints(err)) all.push_back(std::move(h));
  if (!c.Reason.empty()) {
    if (auto declared = declaredCommandHints(commandHints)) {
      for (auto& [reason, hints] : *declared) {
        if (reason == c.Reason) words(hints);
      }
    }
  }
  c.Said.clear();
  c.Hints.clear();
  for (Hint& h : all) {
    std::string text = CommandLineWords(h);
    if (text.empty() || std::find(c.Hints.begin(), c.Hints.end(), text) != c.Hints.end()) continue;
    c.Hints.push_back(std::move(text));
    c.Said.push_back(std::move(h));
  }
}

void CollectAlong(const std::vector<reasonCarrierSegment>& path, size_t step, const json::Node* node,
                  std::vector<int>& indexes, std::vector<reasonOccurrence>& out) {
  if (node == nullptr) return;
  if (step == path.size()) {
    if (node->type == json::Type::String && !node->str().empty()) out.push_back({std::string(node->str()), indexes});
    return;
  }
  const reasonCarrierSegment& seg = path[step];
  if (seg.isWild) {
    if (node->type != json::Type::Array) return;
    for (size_t i = 0; i < node->items().size(); ++i) {
      indexes.push_back(static_cast<int>(i));
      CollectAlong(path, step + 1, node->items()[i], indexes, out);
      indexes.pop_back();
    }
    return;
  }
  if (node->type == json::Type::Object) CollectAlong(path, step + 1, node->Find(seg.field), indexes, out);
}

std::vector<reasonOccurrence> OccurrencesIn(const errorProbe& probe, const json::Node* ErrorObject) {
  std::vector<reasonOccurrence> out;
  std::vector<int> indexes;
  CollectAlong(probe.path, 0, ErrorObject, indexes, out);
  return out;
}

}  // namespace

// ---- records ----

SharedText::SharedText(std::string text) {
  auto owned = std::make_shared<const std::string>(std::move(text));
  view_ = *owned;
  owner_ = std::move(owned);
}

Error withErrorOrigin(Error err, std::string_view origin) {
  if (!err) return err;
  return MakeError<errorOriginMarker>(std::move(err), std::string(origin));
}

std::string StreamEventError::Message() const {
  ParsedJSON p = ParseJSON(Body);
  const json::Node* errObj = ObjectOrNull(p.root()) != nullptr ? ObjectOrNull(p.root()->Find("error")) : nullptr;
  std::string message = TextMember(errObj, "message");
  return "stream error event: " + (message.empty() ? Body : message);
}

// ---- chain queries and wrappers ----

std::optional<Classification> ClassificationFrom(const Error& err) {
  if (const auto* c = FindAs<ClassificationCapability>(err)) return c->Classification();
  return std::nullopt;
}

bool IsRendered(const Error& err) {
  return Walk(err, [](const Error& e) { return e.node()->Rendered(); });
}

int ExitCodeFor(std::string_view type) { return clierrors::ErrorTypeExitCode(type); }

int ExitCodeOf(const Error& err, const Classification& c) {
  const int code = ExitCodeFor(c.Type);
  if (code != 2) return code;
  const auto* later = FindAs<LaterCallCapability>(err);
  return later != nullptr && later->AfterOwnCall() ? 1 : code;
}

Error withClassificationExitCode(Error err, const Classification& c) {
  if (!err || c.Type.empty()) return err;
  const int code = ExitCodeOf(err, c);
  return clierrors::WithExitCode(std::move(err), code);
}

Error retainClassification(Error err, const Classification& c) {
  if (!err) return err;
  if (ClassificationFrom(err)) return err;
  return MakeError<classifiedError>(withClassificationExitCode(std::move(err), c), c);
}

Error markRendered(Error err, const Classification& c) {
  if (!err) return err;
  if (IsRendered(err)) return err;
  return MakeError<renderedError>(withClassificationExitCode(std::move(err), c), c);
}

// ---- field extractors ----

int extractErrorStatusCode(const Error& err) {
  int status = 0;
  WalkSingle(err, [&](const Error& e) {
    if (const auto* info = dynamic_cast<const HTTPErrorInfo*>(e.node())) {
      if (auto s = info->Status()) {
        status = *s;
        return true;
      }
    }
    return false;
  });
  return status;
}

SharedText extractErrorBody(const Error& err) {
  std::optional<SharedText> body;
  // A body held by the error is shared with it.
  auto held = [&](const Error& e, const std::string& text) {
    body.emplace(std::shared_ptr<const void>(e.shared(), &text), text);
  };
  WalkSingle(err, [&](const Error& e) {
    if (const auto* d = dynamic_cast<const SDKDefaultError*>(e.node())) {
      held(e, d->Body);
    } else if (const auto* u = dynamic_cast<const UndecodedErrorBody*>(e.node())) {
      held(e, u->Body);
    } else if (const auto* stream = dynamic_cast<const StreamEventError*>(e.node())) {
      held(e, stream->Body);
    } else if (const auto* info = dynamic_cast<const HTTPErrorInfo*>(e.node())) {
      if (std::optional<std::string> text = info->BodyText()) body.emplace(std::move(*text));
    }
    return body.has_value();
  });
  if (body) return *body;
  WalkSingle(err, [&](const Error& e) {
    // The response keeps the same bytes for the next reader.
    std::shared_ptr<http::Response> res = extractHTTPResponse(*e.node());
    if (!res || !res->body) return false;
    Result<std::string> read = http::ReadAll(*res->body, res->contentLength);
    (void)res->body->Close();
    auto bytes = std::make_shared<std::string>(read ? std::move(*read) : std::string());
    res->body = http::MemoryBody(bytes);
    if (read && !bytes->empty()) body.emplace(std::shared_ptr<const void>(bytes), *bytes);
    return body.has_value();
  });
  if (body) return *body;
  std::string text = err.Text();
  return isValidJSON(text) ? SharedText(std::move(text)) : SharedText();
}

std::optional<http::Header> extractErrorResponseHeaders(const Error& err) {
  std::optional<http::Header> headers;
  WalkSingle(err, [&](const Error& e) {
    std::shared_ptr<http::Response> res;
    if (const auto* d = dynamic_cast<const SDKDefaultError*>(e.node())) res = d->RawResponse;
    if (const auto* u = dynamic_cast<const UndecodedErrorBody*>(e.node())) res = u->RawResponse;
    if (res) headers = res->header;
    return headers.has_value();
  });
  return headers;
}

// ---- pieces ----

bool isValidJSON(std::string_view text) { return json::Valid(text); }

ErrorType classifyHTTPStatus(int status) {
  if (status == 401) return ErrorType(kAuthenticationError);
  if (status == 403) return ErrorType(kAuthorizationError);
  if (status == 404) return ErrorType(kNotFound);
  if (status == 400 || status == 422) return ErrorType(kValidationError);
  if (status == 429) return ErrorType(kRateLimitError);
  if (status >= 500) return ErrorType(kServerError);
  return ErrorType(kAPIError);
}

std::string normalizeCLIReason(std::string_view reason) {
  for (const auto& [r, type] : kCLIReasons) {
    if (r == reason) return std::string(r);
  }
  return "CLI_RUNTIME";
}

ErrorType cliReasonErrorType(std::string_view reason) {
  for (const auto& [r, type] : kCLIReasons) {
    if (r == reason) return ErrorType(type);
  }
  return ErrorType(kRuntimeError);
}

std::string exitCodeReason(int code) {
  if (code == 2) return "CLI_VALIDATION";
  if (code == 3) return "CLI_AUTHENTICATION";
  return {};
}

std::string syntheticCLIReason(std::string_view type) {
  for (const auto& [r, t] : kCLIReasons) {
    if (t == type) return std::string(r);
  }
  return {};
}

bool isProtocolError(const Error& err) {
  if (!err) return false;
  // The JSON reader's syntax errors and the decoder's type mismatches, wherever they sit in the chain.
  bool jsonFault = Walk(err, [](const Error& e) {
    std::string text = e.Text();
    return text.starts_with("invalid character ") || text == "unexpected end of JSON input" ||
           text.starts_with("json: cannot unmarshal ");
  });
  return jsonFault || err.Text().find("error unmarshaling json response body:") != std::string::npos;
}

bool isConnectionError(const Error& err) {
  if (!err) return false;
  // A body that could not be read on the way out is the input's fault; the connection was fine.
  if (FindAs<http::BodyReadError>(err) != nullptr) return false;
  // The connection failing in the middle of a streamed answer is one too, not only before the answer.
  if (FindAs<http::NetworkError>(err) != nullptr) return true;
  if (Is(err, http::ErrDeadlineExceeded())) return true;
  return err.Text().starts_with("error sending request:");
}

ErrorType classifyStatuslessError(const Error& err, std::string_view origin) {
  if (ChainHas<StreamEventError>(err)) return ErrorType(kAPIError);
  if (origin != kOriginCLI && isProtocolError(err)) return ErrorType(kProtocolError);
  if (isConnectionError(err)) return ErrorType(kConnectionError);
  return ErrorType(kRuntimeError);
}

std::vector<std::string> errorCLIHints(const Error& err) {
  std::optional<std::vector<std::string>> hints;
  Walk(err, [&](const Error& e) {
    hints = e.node()->CLIHints();
    return hints.has_value();
  });
  return hints ? std::move(*hints) : std::vector<std::string>{};
}

std::vector<Hint> ErrorHints(const Error& err) {
  std::vector<Hint> out;
  Walk(err, [&](const Error& e) {
    if (const auto* kinds = dynamic_cast<const HintsCapability*>(e.node())) {
      out = kinds->Hints();
      return !out.empty();
    }
    std::optional<std::vector<std::string>> hints = e.node()->CLIHints();
    if (!hints) return false;
    for (std::string& h : *hints) out.push_back(Words(std::move(h)));
    return true;
  });
  return out;
}

std::optional<std::vector<std::pair<std::string, std::vector<std::string>>>> declaredCommandHints(
    std::string_view text) {
  if (text.empty()) return std::nullopt;
  ParsedJSON p = ParseJSON(text);
  const json::Node* obj = ObjectOrNull(p.root());
  if (obj == nullptr) return std::nullopt;
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const json::Member& m : obj->members()) {
    if (m.value->type != json::Type::Array) return std::nullopt;
    std::vector<std::string> hints;
    for (const json::Node* item : m.value->items()) {
      if (item->type != json::Type::String) return std::nullopt;
      hints.emplace_back(item->str());
    }
    out.emplace_back(std::string(m.key), std::move(hints));
  }
  return out;
}

std::vector<std::string> TypeHints(std::string_view type) {
  std::vector<std::string> out;
  for (const Hint& h : TypeHintList(type)) out.push_back(CommandLineWords(h));
  return out;
}

const errorRule* errorProbe::rule(std::string_view text) const {
  for (const auto& [t, r] : rules) {
    if (t == text) return &r;
  }
  return nullptr;
}

bool probeSelectsReason(const errorProbe& probe, const std::vector<reasonOccurrence>& occurrences, Classification& c,
                        std::vector<std::string>& reasonHints) {
  const reasonOccurrence* chosen = nullptr;
  for (const auto& o : occurrences) {
    const errorRule* r = probe.rule(o.text);
    if (r != nullptr && !r->Type.empty()) {
      chosen = &o;
      break;
    }
  }
  if (chosen == nullptr) {
    for (const auto& o : occurrences) {
      const errorRule* r = probe.rule(o.text);
      if (r != nullptr && !r->Hints.empty()) {
        chosen = &o;
        break;
      }
    }
  }
  if (chosen == nullptr && probe.anyText) {
    for (const auto& o : occurrences) {
      const errorRule* r = probe.rule(o.text);
      if (r == nullptr || r->Hints.empty()) {
        chosen = &o;
        break;
      }
    }
  }
  if (chosen == nullptr) return false;
  c.Reason = chosen->text;
  c.reasonCarrier = probe.path;
  c.reasonCarrierPath = chosen->indexes;
  if (const errorRule* r = probe.rule(chosen->text)) {
    if (!r->Type.empty()) c.Type = r->Type;
    reasonHints = r->Hints;
  }
  return true;
}

// ---- Classify ----

Classification ClassifyWithProbes(std::string_view commandHints, const Error& err,
                                  const std::vector<errorProbe>& probes) {
  Classification c;
  if (!err) return c;
  if (auto stored = ClassificationFrom(err)) return *stored;

  c.StatusCode = extractErrorStatusCode(err);
  c.RawBody = extractErrorBody(err);
  c.Origin = std::string(kOriginAPI);
  if (const auto* marker = FindAs<ErrorOriginCapability>(err)) c.Origin = marker->ErrorOrigin();
  if (ChainHas<StreamEventError>(err)) c.Origin = std::string(kOriginStream);

  BodyNodes nodes;
  ParseBodyNodes(c.RawBody, nodes);
  if (const json::Node* root = nodes.body.root()) c.Body = c.RawBody.part(root->raw());

  std::optional<std::string> cliReason;
  Walk(err, [&](const Error& e) {
    cliReason = e.node()->CLIReason();
    return cliReason.has_value();
  });
  bool offersExitCode = Walk(err, [](const Error& e) { return e.node()->ExitCode().has_value(); });
  int exitCode = clierrors::ExitCode(err);

  std::vector<std::string> reasonHints;
  bool selected = false;
  if (cliReason) {
    c.Reason = normalizeCLIReason(*cliReason);
    c.Type = cliReasonErrorType(c.Reason);
    c.Origin = std::string(kOriginCLI);
    selected = true;
  } else if (c.StatusCode == 0 && offersExitCode && (exitCode == 2 || exitCode == 3)) {
    c.Reason = exitCodeReason(exitCode);
    c.Type = cliReasonErrorType(c.Reason);
    c.Origin = std::string(kOriginCLI);
    selected = true;
  } else {
    for (const errorProbe& probe : probes) {
      if (probeSelectsReason(probe, OccurrencesIn(probe, nodes.ErrorObject), c, reasonHints)) {
        selected = true;
        break;
      }
    }
    if (selected && c.Type.empty()) {
      for (const errorProbe& probe : probes) {
        for (const reasonOccurrence& o : OccurrencesIn(probe, nodes.ErrorObject)) {
          const errorRule* r = probe.rule(o.text);
          if (r != nullptr && !r->Type.empty()) {
            c.Type = r->Type;
            break;
          }
        }
        if (!c.Type.empty()) break;
      }
    }
    if (c.Type.empty() && c.StatusCode != 0) c.Type = classifyHTTPStatus(c.StatusCode);
    if (c.Type.empty()) c.Type = classifyStatuslessError(err, c.Origin);
    if (c.Reason.empty() && c.StatusCode == 0) c.Reason = syntheticCLIReason(c.Type);
    selected = !c.Reason.empty();
  }

  if (c.StatusCode == 0 && c.Origin == kOriginAPI &&
      (c.Type == kRuntimeError || c.Type == kValidationError || c.Type == kUnsupportedError)) {
    c.Origin = std::string(kOriginCLI);
  }
  c.Message = MessageFrom(nodes.bodyObject, nodes.ErrorObject, err, c.RawBody);
  assembleHints(commandHints, err, c, nodes.bodyObject, nodes.ErrorObject, reasonHints, selected);
  return c;
}

Classification Classify(std::string_view commandHints, const Error& err) {
  return ClassifyWithProbes(commandHints, err, kReasonProbes);
}

}  // namespace vorn::output
