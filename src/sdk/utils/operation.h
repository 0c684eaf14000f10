// The operation rows: one constant OperationDesc per REST operation, naming its id, HTTP method, path, request and
// response types, body, security, declared answers and request-body schema. Table files include only this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk {

// Names of the per-call options an operation supports.
inline constexpr std::string_view SupportedOptionTimeout = "timeout";
inline constexpr std::string_view SupportedOptionSkipDeserialization = "skipDeserialization";
inline constexpr std::string_view SupportedOptionAcceptHeaderOverride = "acceptHeaderOverride";

}  // namespace vorn::sdk

namespace vorn::sdk::utils {

// How one declared content of a success (or default) answer is delivered.
enum class ContentKind : uint8_t {
  JSON,         // decoded into Field (left unread under skip-decoding)
  EventStream,  // an EventStream over the body, events of EventType
  Binary,       // the body itself as a byte stream in Field
  Text,         // the whole body as text in Field
  None,         // no content: the body is drained
};

struct ResponseContent {
  std::string_view MediaType;  // pattern for MatchContentType
  ContentKind Kind = ContentKind::JSON;
  std::string_view Field;               // response record field it fills; empty for None
  const TypeDesc* EventType = nullptr;  // EventStream: the type of one event
  // EventStream: the event type's GetEventEncoding, when it has one.
  std::string_view (*EventEncoding)(std::string_view eventName) = nullptr;
};

struct SuccessStatus {
  int Status = 200;
  std::span<const ResponseContent> Contents;
  bool StoreHeaders = false;  // fills the record's Headers field
};

// A declared error status; its JSON body decodes into Type.
struct ErrorStatus {
  int Status = 0;
  const TypeDesc* Type = nullptr;
};

struct BodyDesc {
  std::string_view Field;                // "Body", or "Request" for the whole request record
  std::string_view SerializationMethod;  // "json", "multipart", "raw"
  std::string_view Tag;                  // the body field's request tag text
  bool Optional = false;
};

enum class SecurityKind : uint8_t {
  Global,  // the configuration's source with Schemes
  Own,     // the operation's own record, passed to the call
};

// Values most operation rows share.
inline constexpr std::string_view kJSONAccept = "application/json";
inline constexpr std::string_view kDefaultOptions[] = {SupportedOptionTimeout, SupportedOptionSkipDeserialization};
inline constexpr std::string_view kBearerAuth[] = {"BearerAuth"};
// A JSON body in the request's Body field, or the whole request record as the JSON body.
inline constexpr BodyDesc kJSONBodyField{"Body", "json", R"(request:"mediaType=application/json")", false};
inline constexpr BodyDesc kJSONWholeRequest{"Request", "json", R"(request:"mediaType=application/json")", false};
// A multipart form body made of the request's Body field, or of the whole request record.
inline constexpr BodyDesc kMultipartBodyField{"Body", "multipart", R"(request:"mediaType=multipart/form-data")", false};
inline constexpr BodyDesc kMultipartWholeRequest{"Request", "multipart", R"(request:"mediaType=multipart/form-data")",
                                                 false};

// An operation row. Accept, the per-call options and the security schemes default to what most operations
// have (JSON, timeout and skip-decoding, the bearer credential); a row states them only where it differs, and
// an operation without security states empty schemes.
struct OperationDesc {
  std::string_view OperationID;
  std::string_view HTTPMethod;
  std::string_view PathTemplate;
  const TypeDesc* RequestType = nullptr;  // none for an operation without inputs
  const BodyDesc* Body = nullptr;
  std::string_view Accept = kJSONAccept;
  std::span<const std::string_view> SupportedOptions = kDefaultOptions;
  SecurityKind Security = SecurityKind::Global;
  // SecurityKind::Own: the record the call is given; a command fills it from flags named after its fields.
  const TypeDesc* SecurityType = nullptr;
  std::span<const std::string_view> SecuritySchemes = kBearerAuth;  // empty for operations declaring no security
  const TypeDesc* ResponseType = nullptr;
  std::span<const SuccessStatus> Success;
  std::span<const ErrorStatus> Errors;
  const ResponseContent* Default = nullptr;  // the default answer of the operations that have one
  // Path parameters that hold a path of several segments (a workspace file path): "/" stays the
  // separator and each segment is escaped and checked on its own.
  std::span<const std::string_view> MultiSegmentPathParams;
  // A path parameter whose first "?" starts a query of its own (a proxied request's): the text before it is the
  // path, the text after it joins the URL's query, before the operation's query parameters.
  std::string_view PathQueryParam;
};

// The stored schema of an operation's request body; empty when it has none. The API data has one schema file per
// operation whose JSON body has a schema, stored as its canonical text (compact, members sorted by key, <, > and &
// escaped), the one line --schema prints.
std::string_view BodySchema(std::string_view operationID);
// A property of a request body as its schema describes it: where it is (a JSON pointer from the body, through
// definitions and nullable alternatives: "/text/format/type") and its description, empty when it has none.
struct BodyProperty {
  std::string_view OperationID;
  std::string_view Pointer;
  std::string_view Description;
};
const BodyProperty* FindBodyProperty(std::string_view operationID, std::string_view pointer);

// ---- Row helpers for the common answers ---------------------------------------------------

// A text given as a template argument ("Agent"), for the helpers below.
template <size_t N>
struct Literal {
  char text[N];
  consteval Literal(const char (&s)[N]) {  // NOLINT: written as a plain literal
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Literal Field>
inline constexpr ResponseContent kJSONContentOf[] = {{kJSONAccept, ContentKind::JSON, Field.view()}};
// The common answer: one status whose JSON body decodes into the response field Field.
template <Literal Field, int Status = 200>
inline constexpr SuccessStatus JSONAnswer[] = {{Status, kJSONContentOf<Field>}};
// Declared error statuses whose bodies all decode into one error type.
template <const TypeDesc* Type, int... Statuses>
inline constexpr ErrorStatus Errors[] = {{Statuses, Type}...};

template <Literal Field, TypeRef Type>
inline constexpr FieldDesc kBodyResponseFields[] = {{"HTTPMeta", kAny, R"(json:"-")"}, {Field.view(), Ptr(Type)}};
// The common response record: the HTTP metadata and one body field Field holding a *Type.
template <Literal Field, TypeRef Type>
consteval TypeDesc BodyResponse(std::string_view pkg, std::string_view name) {
  return Record(pkg, name, kBodyResponseFields<Field, Type>);
}
// The common response record NAME, named once: VORN_BODY_RESPONSE(GetAgentResponse, "Agent", components::Agent).
#define VORN_BODY_RESPONSE(NAME, FIELD, TYPE) \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = ::vorn::sdk::utils::BodyResponse<FIELD, TYPE>(kPkg, #NAME)

}  // namespace vorn::sdk::utils
