// The generic call sequence over an operation row.
#include "sdk/utils/call.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/body.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/params.h"
#include "sdk/utils/tags.h"

namespace vorn::sdk::utils {

namespace {

using sdkerrors::SDKDefaultError;

// Cancels the call's time limit when the call returns, unless the cancel function was handed
// to a body or stream that outlives the call.
class DeferredCancel {
 public:
  explicit DeferredCancel(std::function<void()> fn) : fn_(std::move(fn)) {}
  DeferredCancel(const DeferredCancel&) = delete;
  DeferredCancel& operator=(const DeferredCancel&) = delete;
  ~DeferredCancel() {
    if (fn_) fn_();
  }
  bool armed() const { return static_cast<bool>(fn_); }
  std::function<void()> take() { return std::exchange(fn_, nullptr); }

 private:
  std::function<void()> fn_;
};

Error DefaultError(std::string message, const std::shared_ptr<http::Response>& res) {
  Result<std::string> body = ConsumeRawBody(*res);
  if (!body) return body.error();
  return MakeError<SDKDefaultError>(std::move(message), res->statusCode, std::move(*body), res);
}

const ResolvedField& FieldOf(const TypeDesc& recordType, std::string_view name) {
  const ResolvedType& rt = Resolve(recordType);
  int idx = rt.FieldIndex(name);
  if (idx < 0) {
    std::fprintf(stderr, "response type %.*s has no field %.*s\n", static_cast<int>(recordType.name.size()),
                 recordType.name.data(), static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return rt.fields[static_cast<size_t>(idx)];
}

Result<void> DecodeJSONField(http::Response& res, Value& record, const TypeDesc& recordType, std::string_view field) {
  // One buffer serves the decoder and the body put back for the output layer.
  Result<std::shared_ptr<const std::string>> body = ConsumeSharedRawBody(res);
  if (!body) return Fail(body.error());
  return DecodeAnswerField(*body, record, recordType, field);
}

}  // namespace

Result<void> DecodeAnswerField(const std::shared_ptr<const std::string>& body, Value& record,
                               const TypeDesc& recordType, std::string_view field) {
  const ResolvedField& f = FieldOf(recordType, field);
  // The body is decoded into a new value of the referenced model type, which the field then refers to: a body
  // of null leaves that value at zero, so the result is present with every field zero or absent.
  const TypeDesc* held = f.type->kind == Kind::Optional ? f.type->elem : f.type;
  const TypeDesc* model = Deref(held);
  Value v;
  if (model->kind == Kind::Record) v = Value::MakeRecord(*model);
  if (model->kind == Kind::Union) v = Value::MakeUnion(*model);
  if (Result<void> r = UnmarshalAnswer(body, v, v.absent() ? *f.type : *held); !r) return r;
  record.field(field) = std::move(v);
  return {};
}

namespace {

std::string CleanPath(std::string_view path, bool keepTrailingSlash) {
  std::vector<std::string_view> segs;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string_view::npos) next = path.size();
    std::string_view seg = path.substr(pos, next - pos);
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    pos = next + 1;
  }
  std::string out;
  for (std::string_view s : segs) {
    out += '/';
    out += s;
  }
  if (out.empty() || (keepTrailingSlash && out.back() != '/')) out += '/';
  return out;
}

}  // namespace

namespace {

// The type of a record's field; none for no record or no such field.
const TypeDesc* FieldTypeOf(const TypeDesc* record, std::string_view name) {
  if (record == nullptr) return nullptr;
  const ResolvedType& rt = Resolve(*record);
  const int idx = rt.FieldIndex(name);
  return idx < 0 ? nullptr : rt.fields[static_cast<size_t>(idx)].type;
}

}  // namespace

const TypeDesc* RequestBodyType(const OperationDesc& op) {
  if (op.Body == nullptr || op.RequestType == nullptr) return nullptr;
  if (op.Body->Field == "Request") return op.RequestType;
  return FieldTypeOf(op.RequestType, op.Body->Field);
}

const TypeDesc* AnswerBodyType(const OperationDesc& op, int status, std::string_view contentType) {
  for (const SuccessStatus& s : op.Success) {
    if (s.Status != status) continue;
    for (const ResponseContent& c : s.Contents) {
      if (c.Kind == ContentKind::JSON && MatchContentType(contentType, c.MediaType)) {
        return FieldTypeOf(op.ResponseType, c.Field);
      }
    }
    return nullptr;
  }
  for (const ErrorStatus& e : op.Errors) {
    if (e.Status == status) return e.Type;
  }
  if (op.Default != nullptr && op.Default->Kind == ContentKind::JSON) {
    return FieldTypeOf(op.ResponseType, op.Default->Field);
  }
  return nullptr;
}

Result<std::string> JoinURL(std::string_view baseURL, std::string_view pathTemplate) {
  size_t authorityStart = 0;
  if (size_t scheme = baseURL.find("://"); scheme != std::string_view::npos) authorityStart = scheme + 3;
  size_t pathStart = baseURL.find_first_of("/?#", authorityStart);
  if (pathStart == std::string_view::npos) pathStart = baseURL.size();
  size_t pathEnd = baseURL.find_first_of("?#", pathStart);
  if (pathEnd == std::string_view::npos) pathEnd = baseURL.size();
  std::string joined(baseURL.substr(pathStart, pathEnd - pathStart));
  joined += '/';
  joined += pathTemplate;
  std::string out(baseURL.substr(0, pathStart));
  out += CleanPath(joined, pathTemplate.ends_with('/'));
  out += baseURL.substr(pathEnd);
  return out;
}

std::shared_ptr<http::Body> ByteStreamOf(const Value& field) {
  if (field.state() != Value::State::Stream) return nullptr;
  return std::static_pointer_cast<http::Body>(field.asStream().ptr);
}

std::shared_ptr<types::stream::EventStream> EventStreamOf(const Value& field) {
  if (field.state() != Value::State::Stream) return nullptr;
  return std::static_pointer_cast<types::stream::EventStream>(field.asStream().ptr);
}

namespace {

// The answer's headers as the response record's Headers map: every value of each name, in order.
Value HeadersValue(const http::Response& res) {
  MapEntries headers;
  for (const auto& [name, values] : res.header.Fields()) {
    List list;
    for (const std::string& v : values) list.push_back(Value::Text(v));
    headers.emplace_back(name, Value::MakeList(std::move(list)));
  }
  return Value::MakeMap(std::move(headers));
}

// The answer of a declared error status as its typed error.
Error DeclaredError(const ErrorStatus& e, const std::string& contentType, const std::shared_ptr<http::Response>& res,
                    const std::shared_ptr<http::Request>& req) {
  if (!MatchContentType(contentType, "application/json")) {
    return DefaultError("unknown content-type received: " + contentType, res);
  }
  Result<std::string> raw = ConsumeRawBody(*res);
  if (!raw) return raw.error();
  Value errValue;
  if (Result<void> r = UnmarshalJsonFromBytes(*raw, errValue, *e.Type); !r) {
    // The answer's status stays with the error, so an undecodable 401 is still a 401.
    return MakeError<sdkerrors::UndecodedErrorBody>(r.error(), res->statusCode, std::move(*raw), res);
  }
  return MakeError<sdkerrors::TypedError>(*e.Type, std::move(errValue), HTTPMetadata{res, req});
}

// Step 9: the request's header parameters.
Result<void> PlaceHeaderParameters(const http::Context& ctx, http::Request& req, const OperationDesc& op,
                                   const Value& request) {
  if (op.RequestType == nullptr) return {};
  return PopulateHeaders(ctx, req, request, *op.RequestType);
}

// Step 11: the credential, from the operation's own security source or else from the configuration's.
Result<void> PlaceCredential(const http::Context& ctx, http::Request& req, const OperationDesc& op,
                             const SecuritySource& configured, const SecuritySource* ownSecurity) {
  if (op.Security == SecurityKind::Own) {
    if (ownSecurity && *ownSecurity) return PopulateSecurity(ctx, req, *ownSecurity);
    return {};
  }
  if (configured) return PopulateSecurity(ctx, req, configured, op.SecuritySchemes);
  return {};
}

}  // namespace

Result<MadeRequest> MakeRequest(const SDKConfiguration& config, const Hooks& hooks, const Vorn* sdk,
                                const OperationDesc& op, const http::Context& ctx, const Value& request,
                                std::span<const Option> options, const SecuritySource* ownSecurity) {
  MadeRequest made;
  // 1. Options.
  Options& o = made.options;
  for (const Option& opt : options) {
    if (Result<void> r = opt(o, op.SupportedOptions); !r) return Fail(Errorf("error applying option: %w", r.error()));
  }

  // 2–3. Server and URL.
  std::string baseURL = o.ServerURL ? *o.ServerURL : ReplaceParameters(config.GetServerDetails().first);
  Result<std::string> url = op.PathTemplate.find('{') != std::string_view::npos && op.RequestType
                                ? GenerateURL(ctx, baseURL, op.PathTemplate, request, *op.RequestType, nullptr,
                                              op.MultiSegmentPathParams, op.PathQueryParam)
                                : JoinURL(baseURL, op.PathTemplate);
  if (!url) return Fail(Errorf("error generating URL: %w", url.error()));

  // 4. Hook context.
  made.hookCtx = HookContext{sdk,
                             config,
                             baseURL,
                             ctx,
                             std::string(op.OperationID),
                             std::nullopt,
                             op.Security == SecurityKind::Own && ownSecurity ? *ownSecurity : config.Security};

  // 5. Body.
  RequestBody body;
  if (op.Body && op.RequestType) {
    Result<RequestBody> b = SerializeRequestBody(ctx, request, *op.RequestType, false, op.Body->Optional,
                                                 op.Body->Field, op.Body->SerializationMethod, op.Body->Tag);
    if (!b) return Fail(b.error());
    body = std::move(*b);
  }

  // 6. Time limit, ended here when the request is not made.
  std::optional<std::chrono::nanoseconds> timeout = o.Timeout ? o.Timeout : config.Timeout;
  made.callCtx = ctx;
  std::function<void()> cancelFn;
  if (timeout) std::tie(made.callCtx, cancelFn) = ctx.WithTimeout(*timeout);
  DeferredCancel deferred(cancelFn);

  // 7. Request.
  auto req = std::make_shared<http::Request>();
  req->method = std::string(op.HTTPMethod);
  req->url = std::move(*url);
  req->body = body.reader;
  if (body.bytes) {
    req->contentLength = static_cast<int64_t>(body.bytes->size());
    req->bodyBytes = body.bytes;
  } else if (body.length >= 0) {
    req->contentLength = body.length;
  }
  req->context = made.callCtx;
  req->operation = &op;
  req->mayLeaveTwice = o.MayLeaveTwice;

  // 8. Fixed headers.
  if (o.AcceptHeaderOverride && Contains(op.SupportedOptions, SupportedOptionAcceptHeaderOverride)) {
    req->header.Set("Accept", *o.AcceptHeaderOverride);
  } else {
    req->header.Set("Accept", std::string(op.Accept));
  }
  req->header.Set("User-Agent", config.UserAgent);
  if (!body.contentType.empty()) req->header.Set("Content-Type", body.contentType);

  // 9–10. Parameters.
  if (Result<void> r = PlaceHeaderParameters(ctx, *req, op, request); !r) return Fail(r.error());
  if (op.RequestType) {
    if (Result<void> r = PopulateQueryParams(ctx, *req, request, *op.RequestType); !r) {
      return Fail(Errorf("error populating query params: %w", r.error()));
    }
  }

  // 11. Security.
  if (Result<void> r = PlaceCredential(ctx, *req, op, config.Security, ownSecurity); !r) return Fail(r.error());

  // 12. Extra headers, last so that they win over everything set above.
  for (const auto& [name, value] : o.SetHeaders) {
    if (!http::ValidHeaderValue(value)) return Fail(MakeError<HeaderValueError>(name));
    req->header.Set(name, value);
  }

  // 13. Before-request hooks.
  Result<std::shared_ptr<http::Request>> hooked = hooks.BeforeRequest(BeforeRequestContext{made.hookCtx}, req);
  if (!hooked) return Fail(hooked.error());
  made.request = std::move(*hooked);
  made.cancel = deferred.take();
  return made;
}

Result<void> PlaceHeaderValues(const http::Context& ctx, http::Request& req, const OperationDesc& op,
                               const Value& request, const SecuritySource& configured,
                               const SecuritySource* ownSecurity) {
  if (Result<void> r = PlaceHeaderParameters(ctx, req, op, request); !r) return r;
  return PlaceCredential(ctx, req, op, configured, ownSecurity);
}

Error RefusedHeaderValue(const OperationDesc& op, const Value& request, const SecuritySource& configured,
                         const SecuritySource* ownSecurity) {
  http::Request scratch;
  const Result<void> placed =
      PlaceHeaderValues(http::Context::Background(), scratch, op, request, configured, ownSecurity);
  if (placed || FindAs<http::HeaderValueError>(placed.error()) == nullptr) return {};
  return placed.error();
}

Result<OperationResponse> ReadAnswer(const Hooks& hooks, const OperationDesc& op, MadeRequest made,
                                     Result<std::shared_ptr<http::Response>> sent) {
  DeferredCancel deferred(std::move(made.cancel));
  const std::shared_ptr<http::Request>& req = made.request;

  // 14. What the one send brought; a failure is the after-error hooks' to clear.
  if (!sent || !*sent) {
    Error err =
        !sent ? Errorf("error sending request: %w", sent.error()) : NewError("error sending request: no response");
    auto [ignored, hookErr] = hooks.AfterError(AfterErrorContext{made.hookCtx}, nullptr, err);
    if (hookErr) return Fail(hookErr);
    return OperationResponse{};
  }
  std::shared_ptr<http::Response> res = std::move(*sent);
  if (!res->body) res->body = http::MemoryBody("");

  // 15. Status classes.
  if (MatchStatusCodes({"4XX", "5XX"}, res->statusCode)) {
    auto [hookRes, hookErr] = hooks.AfterError(AfterErrorContext{made.hookCtx}, res, Error());
    if (hookErr) return Fail(hookErr);
    if (hookRes) res = std::move(hookRes);
  } else {
    Result<std::shared_ptr<http::Response>> r = hooks.AfterSuccess(AfterSuccessContext{made.hookCtx}, res);
    if (!r) return Fail(r.error());
    res = std::move(*r);
  }

  // 16. Response record.
  OperationResponse out;
  out.Record = op.ResponseType ? Value::MakeRecord(*op.ResponseType) : Value();
  out.HTTPMeta = HTTPMetadata{res, req};
  const int status = res->statusCode;
  const std::string contentType = res->header.Get("Content-Type");
  const bool skip = made.options.SkipDeserialization.value_or(false);
  auto handOver = [&](std::shared_ptr<http::Body> b) -> std::shared_ptr<http::Body> {
    if (!deferred.armed()) return b;
    return std::make_shared<bodyWithCancel>(std::move(b), deferred.take());
  };

  auto deliver = [&](const ResponseContent& c) -> Result<void> {
    switch (c.Kind) {
      case ContentKind::JSON:
        if (skip) {
          res->body = handOver(res->body);
          return {};
        }
        return DecodeJSONField(*res, out.Record, *op.ResponseType, c.Field);
      case ContentKind::EventStream: {
        types::stream::EventType events;
        if (c.EventEncoding) events.GetEventEncoding = c.EventEncoding;
        auto stream =
            types::stream::NewEventStream(&made.callCtx, res->body, types::stream::DescriptorUnmarshaller(*c.EventType),
                                          "", std::move(events), {types::stream::WithCancel(deferred.take())});
        out.Record.field(c.Field) = Value::Stream(StreamHandle{stream});
        return {};
      }
      case ContentKind::Binary:
        out.Record.field(c.Field) = Value::Stream(StreamHandle{handOver(res->body)});
        return {};
      case ContentKind::Text: {
        Result<std::string> text = ConsumeRawBody(*res);
        if (!text) return Fail(text.error());
        out.Record.field(c.Field) = Value::Text(std::move(*text));
        return {};
      }
      case ContentKind::None:
        if (!skip) DrainBody(*res);
        return {};
    }
    return {};
  };

  // 17a. A declared success status.
  for (const SuccessStatus& s : op.Success) {
    if (s.Status != status) continue;
    if (s.StoreHeaders) out.Record.field("Headers") = HeadersValue(*res);
    if (s.Contents.empty()) {
      if (!skip) DrainBody(*res);
      return out;
    }
    for (const ResponseContent& c : s.Contents) {
      if (!MatchContentType(contentType, c.MediaType)) continue;
      if (Result<void> r = deliver(c); !r) return Fail(r.error());
      return out;
    }
    return Fail(DefaultError("unknown content-type received: " + contentType, res));
  }

  // 17b. A declared error status.
  for (const ErrorStatus& e : op.Errors) {
    if (e.Status == status) return Fail(DeclaredError(e, contentType, res, req));
  }

  // 17c. Any other error status.
  if (status >= 400 && status <= 599) return Fail(DefaultError("API error occurred", res));

  // 17d. The default answer of the operations that declare one.
  if (op.Default) {
    if (!MatchContentType(contentType, op.Default->MediaType)) {
      return Fail(DefaultError("unknown content-type received: " + contentType, res));
    }
    if (Result<void> r = DecodeJSONField(*res, out.Record, *op.ResponseType, op.Default->Field); !r) {
      return Fail(r.error());
    }
    return out;
  }

  // 17e. An answer outside every declared status is an error, never a silent success.
  return Fail(DefaultError("unknown status code returned", res));
}

Result<OperationResponse> Call(const Vorn& sdk, const OperationDesc& op, const http::Context& ctx, const Value& request,
                               std::span<const Option> options, const SecuritySource* ownSecurity) {
  return Call(sdk.sdkConfiguration(), sdk.hooks(), &sdk, op, ctx, request, options, ownSecurity);
}

Result<OperationResponse> Call(const SDKConfiguration& config, const Hooks& hooks, const Vorn* sdk,
                               const OperationDesc& op, const http::Context& ctx, const Value& request,
                               std::span<const Option> options, const SecuritySource* ownSecurity) {
  Result<MadeRequest> made = MakeRequest(config, hooks, sdk, op, ctx, request, options, ownSecurity);
  if (!made) return Fail(made.error());
  // 14. One send; nothing is retried.
  Result<std::shared_ptr<http::Response>> sent = config.Client->Do(made->request);
  return ReadAnswer(hooks, op, std::move(*made), std::move(sent));
}

}  // namespace vorn::sdk::utils
