// The operation rows: one constant OperationDesc per REST operation, naming its method, path, request and
// response types, body, security, declared answers and request-body schema. Table files include only this.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk {

// Names of the per-call options a method supports.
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

struct OperationDesc {
  std::string_view Service;
  std::string_view Method;
  std::string_view OperationID;
  std::string_view HTTPMethod;
  std::string_view PathTemplate;
  const TypeDesc* RequestType = nullptr;  // none for an operation without inputs
  const BodyDesc* Body = nullptr;
  std::string_view Accept;
  std::span<const std::string_view> SupportedOptions;
  SecurityKind Security = SecurityKind::Global;
  // SecurityKind::Own: the record the call is given; a command fills it from flags named after its fields.
  const TypeDesc* SecurityType = nullptr;
  std::span<const std::string_view> SecuritySchemes;  // empty for operations declaring no security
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
  // The JSON Schema of the request body (one line of canonical JSON); empty when the body has none.
  std::string_view BodySchema;
};

// An API tag: the operations its service object offers, in the order the service lists them.
struct ServiceDesc {
  std::string_view Name;
  std::span<const OperationDesc* const> Operations;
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

}  // namespace vorn::sdk::utils
