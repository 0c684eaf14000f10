// The one call sequence every service method runs, driven by the operation's row: options,
// server and URL, body, time limit, headers, parameters, security, hooks, one send, and the
// answer turned into the response record, a stream, a body reader or an error value.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "http/http.h"
#include "sdk/sdk.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/response.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"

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
  std::string (*EventEncoding)(std::string_view eventName) = nullptr;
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
  std::span<const std::string_view> SecuritySchemes;  // empty for operations declaring no security
  const TypeDesc* ResponseType = nullptr;
  std::span<const SuccessStatus> Success;
  std::span<const ErrorStatus> Errors;
  const ResponseContent* Default = nullptr;  // the default answer of the operations that have one
  // Path parameters that hold a path of several segments (a workspace file path): "/" stays the
  // separator and each segment is escaped and checked on its own.
  std::span<const std::string_view> MultiSegmentPathParams;
};

// The answer of a call: the response record (fields the answer does not fill stay absent) and
// the exchange. A record that is absent means after-error hooks cleared a send failure.
struct OperationResponse {
  Value Record;
  HTTPMetadata HTTPMeta;
};

// Runs the call sequence of op. ownSecurity is the operation's own security source (for
// SecurityKind::Own); the configuration's is used otherwise.
Result<OperationResponse> Call(const Vorn& sdk, const OperationDesc& op, const http::Context& ctx, const Value& request,
                               std::span<const Option> options = {}, const SecuritySource* ownSecurity = nullptr);
Result<OperationResponse> Call(const SDKConfiguration& config, const Hooks& hooks, const Vorn* sdk,
                               const OperationDesc& op, const http::Context& ctx, const Value& request,
                               std::span<const Option> options = {}, const SecuritySource* ownSecurity = nullptr);

// The objects behind the stream fields of a response record.
std::shared_ptr<http::Body> ByteStreamOf(const Value& field);
std::shared_ptr<types::stream::EventStream> EventStreamOf(const Value& field);

// Joins a base URL and a path template without placeholders: one slash between them, repeated
// slashes and "." and ".." segments cleaned, a final slash of the template kept, the base URL's
// query and fragment kept.
Result<std::string> JoinURL(std::string_view baseURL, std::string_view pathTemplate);

}  // namespace vorn::sdk::utils
