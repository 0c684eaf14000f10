// The one call sequence every operation runs, driven by the operation's row, in two halves with one send between
// them. MakeRequest makes the request: options, server and URL, hook context, body, time limit, fixed headers,
// parameters, security, extra headers and the before-request hooks. ReadAnswer reads what the send brought back:
// the after-error or after-success hooks, then the answer turned into the response record, a stream, a body reader
// or an error value. Call is the two halves and the send; a caller that sends several requests of one operation
// makes and reads each the same way.
#pragma once

#include <functional>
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
#include "sdk/utils/operation.h"
#include "sdk/utils/response.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// The answer of a call: the response record (fields the answer does not fill stay absent) and
// the exchange. A record that is absent means after-error hooks cleared a send failure.
struct OperationResponse {
  Value Record;
  HTTPMetadata HTTPMeta;
};

// A request made and not yet sent, with what reading its answer needs.
struct MadeRequest {
  Options options;                                      // the call's options, applied
  HookContext hookCtx;                                  // what the hooks are given
  std::shared_ptr<http::Request> request;               // what is sent, as the before-request hooks left it
  http::Context callCtx = http::Context::Background();  // the request's context, under the call's time limit
  std::function<void()> cancel;                         // ends that time limit (none without one)
};

// Makes the request of op from the request record; ownSecurity as for Call. The first refusal of a step comes back,
// in the call's words, and the time limit it set (if any) is ended.
Result<MadeRequest> MakeRequest(const SDKConfiguration& config, const Hooks& hooks, const Vorn* sdk,
                                const OperationDesc& op, const http::Context& ctx, const Value& request,
                                std::span<const Option> options = {}, const SecuritySource* ownSecurity = nullptr);

// The values MakeRequest puts into the request's headers from the request record and the credential, put into req
// by the same steps in the same order (the header parameters, then the credential: ownSecurity for an operation
// of its own security, else configured), and nothing else: a check made before any input is read refuses what the
// call would refuse there, in the same words, without making or sending the request.
Result<void> PlaceHeaderValues(const http::Context& ctx, http::Request& req, const OperationDesc& op,
                               const Value& request, const SecuritySource& configured,
                               const SecuritySource* ownSecurity = nullptr);
// The refusal of a header value the call would send (an http::HeaderValueError, in the call's words), found by
// PlaceHeaderValues on a request made for the look alone; none when every value would go, or when placing them failed
// otherwise (the call says that in its own place).
Error RefusedHeaderValue(const OperationDesc& op, const Value& request, const SecuritySource& configured,
                         const SecuritySource* ownSecurity = nullptr);

// Reads the answer to made, which sent brought back (a send that failed is the after-error hooks' to clear: an
// absent record when they do). The time limit goes on with a body or stream of the answer that outlives the call,
// and ends here otherwise.
Result<OperationResponse> ReadAnswer(const Hooks& hooks, const OperationDesc& op, MadeRequest made,
                                     Result<std::shared_ptr<http::Response>> sent);

// Runs the call sequence of op. ownSecurity is the operation's own security source (for
// SecurityKind::Own); the configuration's is used otherwise.
Result<OperationResponse> Call(const Vorn& sdk, const OperationDesc& op, const http::Context& ctx, const Value& request,
                               std::span<const Option> options = {}, const SecuritySource* ownSecurity = nullptr);
Result<OperationResponse> Call(const SDKConfiguration& config, const Hooks& hooks, const Vorn* sdk,
                               const OperationDesc& op, const http::Context& ctx, const Value& request,
                               std::span<const Option> options = {}, const SecuritySource* ownSecurity = nullptr);

// Decodes a JSON answer's body into the field of a response record, as the call sequence decodes a declared JSON
// answer: into a new value of the field's model type, which the field then holds.
Result<void> DecodeAnswerField(const std::shared_ptr<const std::string>& body, Value& record,
                               const TypeDesc& recordType, std::string_view field);

// The objects behind the stream fields of a response record.
std::shared_ptr<http::Body> ByteStreamOf(const Value& field);
std::shared_ptr<types::stream::EventStream> EventStreamOf(const Value& field);

// The model type of op's request body (the body field's, or the whole request's); none without a body.
const TypeDesc* RequestBodyType(const OperationDesc& op);
// The model type a JSON answer of this status and media type decodes into; none when op declares no such answer.
const TypeDesc* AnswerBodyType(const OperationDesc& op, int status, std::string_view contentType);

// Joins a base URL and a path template without placeholders: one slash between them, repeated
// slashes and "." and ".." segments cleaned, a final slash of the template kept, the base URL's
// query and fragment kept.
Result<std::string> JoinURL(std::string_view baseURL, std::string_view pathTemplate);

}  // namespace vorn::sdk::utils
