// The error values a call returns for an error answer: the default API error and the
// typed errors decoded from a declared error body, all answering one accessor interface so the
// error classifier can read status, body and response without knowing the concrete type.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "http/http.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/response.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::sdkerrors {

// What an error of an HTTP answer can tell about it. The classifier walks the chain for the first
// node that is one of these.
class HTTPErrorInfo : public ErrorNode {
 public:
  // StatusCode of the error, else the status of its response.
  virtual std::optional<int> Status() const = 0;
  // The Body field when the error has one; none otherwise (read the response body instead).
  virtual std::optional<std::string> BodyText() const = 0;
  // RawResponse, else HTTPMeta's Response; may be null.
  virtual std::shared_ptr<http::Response> HTTPResponse() const = 0;
};

// The default API error: an error answer without a typed form, an unexpected status or an
// unexpected content type.
class SDKDefaultError final : public HTTPErrorInfo {
 public:
  SDKDefaultError(std::string message, int statusCode, std::string body, std::shared_ptr<http::Response> rawResponse);
  // "%s: Status %d" and, when the body is not empty, a line feed and the body.
  std::string Message() const override;
  std::optional<int> Status() const override { return StatusCode; }
  std::optional<std::string> BodyText() const override { return Body; }
  std::shared_ptr<http::Response> HTTPResponse() const override { return RawResponse; }

  std::string MessageText;
  int StatusCode = 0;
  std::string Body;
  std::shared_ptr<http::Response> RawResponse;
};

// A typed error: the decoded error body (a record of `type`, whose fields are written in
// declaration order) and the exchange it came from.
class TypedError final : public HTTPErrorInfo {
 public:
  TypedError(const utils::TypeDesc& type, utils::Value record, utils::HTTPMetadata meta);
  // The record as compact JSON, fields in declaration order; empty when it cannot be encoded.
  std::string Message() const override;
  std::optional<int> Status() const override;
  std::optional<std::string> BodyText() const override { return std::nullopt; }
  std::shared_ptr<http::Response> HTTPResponse() const override { return HTTPMeta.Response; }

  const utils::TypeDesc* Type;  // the error body's record type, never null
  utils::Value Record;          // the decoded error body
  utils::HTTPMetadata HTTPMeta;
};

// A declared error answer whose body does not decode into its error type. Its text is the
// decoding error's; it keeps the answer's status, body and response, so a 401 or 403 is still
// classified by its status.
class UndecodedErrorBody final : public HTTPErrorInfo {
 public:
  UndecodedErrorBody(Error cause, int statusCode, std::string body, std::shared_ptr<http::Response> rawResponse);
  std::string Message() const override { return Cause.Text(); }
  std::vector<Error> Unwrap() const override { return {Cause}; }
  std::optional<int> Status() const override { return StatusCode; }
  std::optional<std::string> BodyText() const override { return Body; }
  std::shared_ptr<http::Response> HTTPResponse() const override { return RawResponse; }

  Error Cause;
  int StatusCode = 0;
  std::string Body;
  std::shared_ptr<http::Response> RawResponse;
};

}  // namespace vorn::sdk::sdkerrors
