// Result rendering: the pipeline from a response (or a local value) to text on standard output, the search for
// the value to show, raw-body reads and the response-header envelopes.
#include "output/result.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "json/json.h"
#include "output/color.h"
#include "output/encode.h"
#include "output/form.h"
#include "output/jq.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/codec.h"
#include "settings/settings.h"

namespace vorn::output {

using settings::OutputForm;

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;
using State = sdk::utils::Value::State;

constexpr size_t kDownloadCopyPiece = 32 * 1024;

// A generic value as compact JSON with sorted members (numbers as the value holds them).
Result<std::string> GenericJSON(const Value& v) { return sdk::utils::MarshalJSON(v, sdk::utils::kAny); }

// Reads a JSON text as a generic value with double numbers.
Result<Value> DecodeGeneric(std::string_view text) {
  Value v;
  if (auto r = sdk::utils::UnmarshalJSON(text, v, sdk::utils::kAny, {}, true); !r) return Fail(r.error());
  return v;
}

// The response-header envelope (a generic value as compact JSON text, given up by the caller): through jq, or in
// the form. It is JSON, indented with its members sorted, in every form but TOON and YAML, and its YAML numbers are
// doubles, as the envelope's were decoded.
Error WriteEnvelope(std::ostream& w, std::string&& compact, settings::OutputForm form, std::string_view jq, bool color,
                    bool rawOutput, std::ostream& errOut) {
  if (!jq.empty()) return applyJqToTyped(w, std::move(compact), jq, color, rawOutput, errOut);
  auto doc = json::Document::ParseView(compact);
  if (!doc) return doc.error();
  const OutputForm shown = form == OutputForm::kTOON || form == OutputForm::kYAML ? form : OutputForm::kJSON;
  return WriteForm(w, shown, &doc->root(), {.color = color, .exactYAMLNumbers = false});
}

// A field name the generated records keep to themselves (lower-case first letter).
bool IsPublicName(std::string_view name) { return !name.empty() && !(name.front() >= 'a' && name.front() <= 'z'); }

ResultContent ContentOf(const Value& v, const TypeDesc& type) {
  ResultContent c;
  if (v.absent()) return c;
  const TypeDesc* t = sdk::utils::Deref(&type);
  c.value = &v;
  c.type = &type;
  if (t->kind == Kind::Bytes && v.state() == State::Text) {
    c.kind = ResultContent::Kind::Bytes;
  } else if (t->kind == Kind::ByteStream && v.state() == State::Stream) {
    c.kind = ResultContent::Kind::Stream;
    c.stream = sdk::utils::ByteStreamOf(v);
    if (!c.stream) return ResultContent{};
  } else {
    c.kind = ResultContent::Kind::Value;
  }
  return c;
}

// Whether a record slot counts as unset: no value, or an any-value holding nothing.
bool IsUnsetSlot(const Value& v, const TypeDesc& type) {
  if (v.absent()) return true;
  const TypeDesc* t = sdk::utils::Deref(&type);
  return t->kind == Kind::Any && v.isNull();
}

// What the caller of Result gives up, dropped as soon as the chosen output form no longer needs it.
struct Release {
  std::function<void()> body;   // the answer's bytes: forms that re-encode the typed value never read them
  std::function<void()> value;  // the typed value: once it is encoded
  size_t bodySize = 0;          // how long the answer was
};

http::Header HeadersOf(const sdk::utils::OperationResponse* response) {
  return response != nullptr ? extractResponseHeaders(*response) : http::Header{};
}

// The header envelope of a body as received (given up by the caller): the body's JSON with the headers injected,
// or the body kept as text beside them when it is no JSON; as compact JSON text.
Result<std::string> ReceivedEnvelope(std::string body, const http::Header& headers) {
  Value envelope;
  if (auto decoded = DecodeGeneric(body); decoded) {
    envelope = injectHeaders(std::move(*decoded), headers);
  } else {
    Value flat = flattenHeaders(headers);
    envelope = Value::MakeMap({{std::string(kResultRawKey), Value::Text(body)},
                               {std::string(kResponseHeadersKey), flat.asMap().empty() ? Value::Null() : flat}});
  }
  return GenericJSON(envelope);
}

// A body as received, which the JSON form and jq read: as it stands, through jq, or in the header envelope.
Error ReceivedResult(const Target& target, std::string&& body, const sdk::utils::OperationResponse* response) {
  const Presentation& show = target.show;
  std::ostream& w = target.Out();
  if (show.headers) {
    auto text = ReceivedEnvelope(std::move(body), HeadersOf(response));
    if (!text) return text.error();
    // jq reads the text alone: the answer's other forms do not stand beside its tree.
    return WriteEnvelope(w, std::move(*text), OutputForm::kJSON, show.jq, show.color, show.rawOutput, target.Err());
  }
  if (!show.jq.empty()) return applyJqToRawJSON(w, std::move(body), show.jq, show.color, show.rawOutput, target.Err());
  return WriteForm(w, OutputForm::kJSON, RawJSON{body}, {.color = show.color, .json = JSONLayout::kAsReceived});
}

// The value shown with the response's headers: the envelope in the machine forms and through jq, else the pretty
// tree (WriteForm's rule for a document in the table form) with the headers in a block after it.
Error HeadersResult(const Target& target, const ResultContent& content, const sdk::utils::OperationResponse* response) {
  const Presentation& show = target.show;
  std::ostream& w = target.Out();
  const http::Header headers = HeadersOf(response);
  const OutputForm form = show.form;
  if (form == OutputForm::kJSON || form == OutputForm::kYAML || form == OutputForm::kTOON || !show.jq.empty()) {
    return outputWithHeaders(w, content, headers, form, show.jq, show.color, show.rawOutput, target.Err());
  }
  if (content.present()) {
    auto doc = normalizeForOutput(*content.value, *content.type);
    if (!doc) return doc.error();
    if (Error err = WriteForm(w, form, &doc->root(), {.color = show.color})) return err;
  }
  return printResponseHeadersPretty(w, headers, show.color);
}

// The value shown alone: through jq, or in the form.
Error ValueResult(const Target& target, const ResultContent& content, const Release& release) {
  const Presentation& show = target.show;
  std::ostream& w = target.Out();
  const Value& v = *content.value;
  const TypeDesc& t = *content.type;
  if (!show.jq.empty()) return applyJqToTyped(w, v, t, show.jq, show.color, show.rawOutput, target.Err());
  if (show.form == OutputForm::kJSON) {
    auto text = marshalJSON(v, t);
    if (!text) return text.error();
    return WriteForm(w, show.form, RawJSON{*text}, {.color = show.color, .json = JSONLayout::kAsReceived});
  }
  if (release.body) release.body();
  if (show.form == OutputForm::kTable) return WriteForm(w, show.form, TypedValue{&v, &t}, {});
  // v may be gone once the document is made (release.value), unless the document reads its lists from it.
  auto doc = MakeOutputDocument(v, t, release.value, release.bodySize);
  if (!doc) return doc.error();
  Error err = WriteForm(w, show.form, &doc->root(), {.color = show.color});
  if (Error encoding = doc->error()) return encoding;
  return err;
}

Error result(const Target& target, const Value& value, const TypeDesc& type,
             const sdk::utils::OperationResponse* response, const Release& release = {}) {
  std::ostream& w = target.Out();
  ResultContent content = extractResultContent(value, type);
  if (content.kind == ResultContent::Kind::Stream) return CopyStream(w, *content.stream);
  if (content.kind == ResultContent::Kind::Bytes) return WriteBuffered(w, content.value->asText());

  if (response != nullptr && (target.show.form == OutputForm::kJSON || !target.show.jq.empty())) {
    auto body = tryReadRawBody(*response);
    if (!body) return body.error();
    if (!body->empty()) return ReceivedResult(target, std::move(*body), response);
  }
  if (target.show.headers) return HeadersResult(target, content, response);
  if (!content.present()) return {};
  return ValueResult(target, content, release);
}

// The type a response record was decoded as; kAny for what is not a record.
const TypeDesc& RecordType(const Value& record) {
  return record.state() == State::Record ? *record.asRecord().type : sdk::utils::kAny;
}

Error ResponseResult(const Target& target, const sdk::utils::OperationResponse& response, const Release& release) {
  return result(target, response.Record, RecordType(response.Record), &response, release);
}

}  // namespace

Error RenderResult(const Target& target, const sdk::utils::OperationResponse& response) {
  return ResponseResult(target, response, {});
}

Error RenderResult(const Target& target, sdk::utils::OperationResponse&& response) {
  Release release;
  if (const auto& res = response.HTTPMeta.Response) {
    release.bodySize = res->contentLength > 0 ? static_cast<size_t>(res->contentLength) : 0;
    release.body = [res] { res->body = http::MemoryBody(""); };
  }
  release.value = [&response] { response.Record = Value(); };
  return ResponseResult(target, response, release);
}

Error LocalResult(const Target& target, const Value& value, const TypeDesc& type) {
  return result(target, value, type, nullptr);
}

ResultContent extractResultContent(const Value& value, const TypeDesc& type) {
  if (value.absent() || isStreamResultValue(value, type)) return {};
  const Value* record = derefToStruct(value, type);
  if (record == nullptr) return ContentOf(value, type);
  const TypeDesc* recordType = record->asRecord().type;
  if (recordType == nullptr) return {};
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*recordType);
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const sdk::utils::ResolvedField& f = rt.fields[i];
    if (!IsPublicName(f.name) || isEnvelopeField(f.name)) continue;
    const Value& slot = record->slot(i);
    if (IsUnsetSlot(slot, *f.type) || isStreamResultValue(slot, *f.type)) continue;
    return ContentOf(slot, *f.type);
  }
  return {};
}

Result<OutputDocument> ShownDocument(const sdk::utils::OperationResponse& response) {
  const ResultContent content = extractResultContent(response);
  if (content.kind != ResultContent::Kind::Value) return vorn::Fail(NewError("the answer holds no document"));
  return MakeOutputDocument(*content.value, *content.type);
}

ResultContent extractResultContent(const sdk::utils::OperationResponse& response) {
  return extractResultContent(response.Record, RecordType(response.Record));
}

bool isStreamResultValue(const Value& value, const TypeDesc& type) {
  return value.state() == State::Stream && sdk::utils::Deref(&type)->kind == Kind::EventStream &&
         sdk::utils::EventStreamOf(value) != nullptr;
}

const Value* derefToStruct(const Value& value, const TypeDesc& /*type*/) {
  if (value.state() != State::Record || value.asRecord().type == nullptr) return nullptr;
  return &value;
}

bool isEnvelopeField(std::string_view fieldName) {
  return fieldName == "Headers" || fieldName == "HTTPMeta" || fieldName == "StatusCode" || fieldName == "ContentType";
}

std::shared_ptr<http::Response> extractHTTPResponse(const sdk::utils::OperationResponse& response) {
  return response.HTTPMeta.Response;
}

std::shared_ptr<http::Response> extractHTTPResponse(const ErrorNode& err) {
  if (const auto* info = dynamic_cast<const sdk::sdkerrors::HTTPErrorInfo*>(&err)) return info->HTTPResponse();
  return nullptr;
}

http::Header extractResponseHeaders(const sdk::utils::OperationResponse& response) {
  if (const auto& res = extractHTTPResponse(response)) return res->header;
  return {};
}

Result<std::string> tryReadRawBody(const std::shared_ptr<http::Response>& res) {
  if (!res || !res->body) return std::string();
  auto bytes = http::ReadAll(*res->body, res->contentLength);
  (void)res->body->Close();
  if (!bytes) return Fail(Errorf("reading response body: %w", bytes.error()));
  return std::move(*bytes);
}

Result<std::string> tryReadRawBody(const sdk::utils::OperationResponse& response) {
  return tryReadRawBody(extractHTTPResponse(response));
}

Value flattenHeaders(const http::Header& headers) {
  sdk::utils::MapEntries entries;
  for (const auto& [name, values] : headers.Fields()) {
    if (values.size() == 1) {
      entries.emplace_back(name, Value::Text(values.front()));
      continue;
    }
    sdk::utils::List list;
    for (const std::string& v : values) list.push_back(Value::Text(v));
    entries.emplace_back(name, Value::MakeList(std::move(list)));
  }
  return Value::MakeMap(std::move(entries));
}

Value injectHeaders(Value value, const http::Header& headers) {
  Value flat = flattenHeaders(headers);
  if (flat.asMap().empty()) return value;
  if (value.state() == State::Map) {
    value.set(std::string(kResponseHeadersKey), std::move(flat));
    return value;
  }
  if (value.absent() || value.isNull()) return Value::MakeMap({{std::string(kResponseHeadersKey), std::move(flat)}});
  return Value::MakeMap(
      {{std::string(kResultKey), std::move(value)}, {std::string(kResponseHeadersKey), std::move(flat)}});
}

Error outputWithHeaders(std::ostream& w, const ResultContent& content, const http::Header& headers,
                        settings::OutputForm form, std::string_view jqExpr, bool color, bool rawOutput,
                        std::ostream& errOut) {
  Value generic;
  if (content.present()) {
    auto text = marshalJSON(*content.value, *content.type);
    if (!text) return text.error();
    auto decoded = DecodeGeneric(*text);
    if (!decoded) return decoded.error();
    generic = std::move(*decoded);
  }
  auto text = GenericJSON(injectHeaders(std::move(generic), headers));
  if (!text) return text.error();
  return WriteEnvelope(w, std::move(*text), form, jqExpr, color, rawOutput, errOut);
}

Error printResponseHeadersPretty(std::ostream& w, const http::Header& headers, bool color) {
  if (headers.empty()) return {};
  std::vector<const std::pair<std::string, std::vector<std::string>>*> fields;
  for (const auto& f : headers.Fields()) fields.push_back(&f);
  std::sort(fields.begin(), fields.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  // Names and values are the gateway's: on a terminal they are shown escaped, and the names line up as shown.
  const bool escape = IsInteractiveTTY(w);
  std::vector<std::string> names;
  size_t width = 0;
  for (const auto* f : fields) {
    names.push_back(escape ? utf8::EscapeControls(f->first) : f->first);
    width = std::max(width, names.back().size());
  }
  std::string out = "\n";
  out += colorStr("Response Headers", kColorKey, color);
  out += ":\n";
  for (size_t n = 0; n < fields.size(); ++n) {
    const auto* f = fields[n];
    std::string joined;
    for (size_t i = 0; i < f->second.size(); ++i) {
      if (i > 0) joined += ", ";
      joined += f->second[i];
    }
    out += "  ";
    out += colorStr(names[n], kColorKey, color);
    out += ':';
    out.append(width - names[n].size(), ' ');
    out += "  ";
    out += colorStr(escape ? utf8::EscapeControls(joined) : joined, kColorString, color);
    out += '\n';
  }
  return WriteBuffered(w, out);
}

Error CopyStream(std::ostream& w, http::Body& stream) {
  std::vector<char> buf(kDownloadCopyPiece);
  Error err;
  for (;;) {
    auto n = stream.Read(buf.data(), buf.size());
    if (!n) {
      err = n.error();
      break;
    }
    if (*n == 0) break;
    // Passed on as it arrives, not held in the output's buffer: audio plays while it is made.
    if ((err = WriteNow(w, std::string_view(buf.data(), *n)))) break;
  }
  (void)stream.Close();
  return err;
}

}  // namespace vorn::output
