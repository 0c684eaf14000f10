// Texts and accessors of the SDK's error values.
#include "sdk/models/sdkerrors/sdkerrors.h"

#include <utility>

#include "base/gofmt.h"
#include "sdk/utils/codec.h"

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

SDKDefaultError::SDKDefaultError(std::string message, int statusCode, std::string body,
                                 std::shared_ptr<http::Response> rawResponse)
    : MessageText(std::move(message)),
      StatusCode(statusCode),
      Body(std::move(body)),
      RawResponse(std::move(rawResponse)) {}

std::string SDKDefaultError::Message() const {
  std::string text = Format("%s: Status %d", MessageText, StatusCode);
  if (!Body.empty()) {
    text += '\n';
    text += Body;
  }
  return text;
}

TypedError::TypedError(const utils::TypeDesc& type, utils::Value record, utils::HTTPMetadata meta)
    : Type(&type), Record(std::move(record)), HTTPMeta(std::move(meta)) {}

std::string TypedError::Message() const {
  // The standalone form writes a record without JSON operations of its own in declaration order,
  // which is the order the error text promises.
  Result<std::string> text = utils::MarshalStandaloneJSON(Record, *Type);
  return text ? *text : std::string();
}

std::optional<int> TypedError::Status() const {
  if (HTTPMeta.Response) return HTTPMeta.Response->statusCode;
  return std::nullopt;
}

UndecodedErrorBody::UndecodedErrorBody(Error cause, int statusCode, std::string body,
                                       std::shared_ptr<http::Response> rawResponse)
    : Cause(std::move(cause)), StatusCode(statusCode), Body(std::move(body)), RawResponse(std::move(rawResponse)) {}

}  // namespace vorn::sdk::sdkerrors
