// The one call sequence every operation runs, driven by the operation's row: options,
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

// The model type of op's request body (the body field's, or the whole request's); none without a body.
const TypeDesc* RequestBodyType(const OperationDesc& op);
// The model type a JSON answer of this status and media type decodes into; none when op declares no such answer.
const TypeDesc* AnswerBodyType(const OperationDesc& op, int status, std::string_view contentType);

// Joins a base URL and a path template without placeholders: one slash between them, repeated
// slashes and "." and ".." segments cleaned, a final slash of the template kept, the base URL's
// query and fragment kept.
Result<std::string> JoinURL(std::string_view baseURL, std::string_view pathTemplate);

}  // namespace vorn::sdk::utils
