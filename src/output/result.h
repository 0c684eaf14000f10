// Rendering a command's result on standard output in the chosen format, and the helpers the file, stream and
// error renderers share: the value to show inside a response, the raw body, and the response-header forms.
//
// Note: this namespace declares the function output::RenderResult; write Result and Error here.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "base/error.h"
#include "http/http.h"
#include "output/encode.h"
#include "output/target.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "settings/settings.h"

namespace vorn::output {

// Envelope keys of machine output with response headers.
inline constexpr std::string_view kResponseHeadersKey = "_response_headers";
inline constexpr std::string_view kResultKey = "_result";
inline constexpr std::string_view kResultRawKey = "_result_raw";

// The value inside a response that is to be shown. It points into the value it was found in, which must
// outlive it; a byte stream is shared.
struct ResultContent {
  enum class Kind : uint8_t {
    Absent,
    Bytes,   // value holds the bytes as text
    Stream,  // stream is a readable, closable byte stream
    Value,   // any other value: a record, a list, a map, a string, a number
  };
  Kind kind = Kind::Absent;
  const sdk::utils::Value* value = nullptr;
  const sdk::utils::TypeDesc* type = nullptr;  // the declared type of value
  std::shared_ptr<http::Body> stream;

  bool present() const { return kind != Kind::Absent; }
};

// Renders an operation's response (or, for LocalResult, a value a local command built) on the command's
// standard output; the first error met, or none.
Error RenderResult(const Target& target, const sdk::utils::OperationResponse& response);
// The same for an answer the caller gives up: forms that re-encode the typed value drop the value and the
// body as soon as they are encoded, so a large answer is not held in three forms at once.
Error RenderResult(const Target& target, sdk::utils::OperationResponse&& response);
Error LocalResult(const Target& target, const sdk::utils::Value& value, const sdk::utils::TypeDesc& type);

// The first shown field of a response record (byte arrays, byte streams and other values; HTTP metadata,
// header maps, event streams and unset fields skipped), or the value itself when it is not a record.
ResultContent extractResultContent(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type);
ResultContent extractResultContent(const sdk::utils::OperationResponse& response);

// The document the text forms show of a decoded answer: that of its shown value (extractResultContent), which must
// be a value; the document reads from the response, which must outlive it.
Result<OutputDocument> ShownDocument(const sdk::utils::OperationResponse& response);

// Whether the value of that declared type is an event stream.
bool isStreamResultValue(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type);
// The record behind one level of reference, or nullptr when the value is not a record (or an unset one).
const sdk::utils::Value* derefToStruct(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type);
// Whether a record field is left out of the result: Headers, HTTPMeta, StatusCode, ContentType.
bool isEnvelopeField(std::string_view fieldName);

// The HTTP response of a response record or of an SDK error node (HTTPMeta's, else RawResponse); may be null.
std::shared_ptr<http::Response> extractHTTPResponse(const sdk::utils::OperationResponse& response);
std::shared_ptr<http::Response> extractHTTPResponse(const ErrorNode& err);
// The response's header map; empty when there is no response.
http::Header extractResponseHeaders(const sdk::utils::OperationResponse& response);

// Reads and closes the response's body: the bytes ("" when empty or when there is no response), or
// "reading response body: %w".
Result<std::string> tryReadRawBody(const std::shared_ptr<http::Response>& res);
Result<std::string> tryReadRawBody(const sdk::utils::OperationResponse& response);

// ---- header forms ----
// Generic JSON values here are sdk Values read as `any` (sdk::utils::kAny): maps, lists, texts, numbers,
// booleans, null; encode them with sdk::utils::MarshalJSON(v, sdk::utils::kAny).

// A header with one value becomes that string, any other count the list of its values in received order.
sdk::utils::Value flattenHeaders(const http::Header& headers);
// Adds "_response_headers" to an object, or wraps anything else as {"_result", "_response_headers"} (an absent
// or null value gets no "_result"); with no headers the value comes back unchanged.
sdk::utils::Value injectHeaders(sdk::utils::Value value, const http::Header& headers);
// The content (absent allowed) with the headers injected, in the machine format or through jq (whose program's
// own messages go to errOut).
Error outputWithHeaders(std::ostream& w, const ResultContent& content, const http::Header& headers,
                        settings::OutputForm form, std::string_view jqExpr, bool color, bool rawOutput,
                        std::ostream& errOut);
// The "Response Headers" block of the text forms; nothing when there are no headers.
Error printResponseHeadersPretty(std::ostream& w, const http::Header& headers, bool color);

// Copies a byte stream to w through a fixed buffer, closing the stream on every path.
Error CopyStream(std::ostream& w, http::Body& stream);

}  // namespace vorn::output
