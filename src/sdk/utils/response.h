// Helpers the call sequence uses around the HTTP answer: reading a body whole and putting it
// back re-readable, draining a body, the body that ends a call's time limit, JSON decoding of
// answers.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/error.h"
#include "http/http.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// The exchange behind a response record or a typed error: the request as sent and the response as
// received (after the hooks). Never part of any JSON form.
struct HTTPMetadata {
  std::shared_ptr<http::Response> Response;
  std::shared_ptr<const http::Request> Request;
};

// Reads the whole body and closes it on every path. On success the body is replaced by an
// in-memory one over the same bytes, so whoever keeps the response can still read it; a read
// failure gives "error reading response body: %w" and leaves the body as it was.
Result<std::string> ConsumeRawBody(http::Response& res);
// The same, with one buffer for the bytes returned and the body put back instead of two: for callers that only
// look at the bytes (decoding), so that a large answer is held once. Never null on success.
Result<std::shared_ptr<const std::string>> ConsumeSharedRawBody(http::Response& res);

// Reads the body to its end ignoring errors, closes it, and leaves an empty body in its place.
void DrainBody(http::Response& res);

// A body that owns the cancel function of a call's time limit: the limit ends when a read reports
// an error or the end of the data, or when the body is closed, whichever comes first. The cancel
// function runs at most once, also when a reader and a closer race on two threads.
class bodyWithCancel final : public http::Body {
 public:
  bodyWithCancel(std::shared_ptr<http::Body> body, std::function<void()> cancel);
  Result<size_t> Read(char* buf, size_t n) override;
  Result<void> Close() override;

 private:
  void release();
  std::shared_ptr<http::Body> body_;
  std::function<void()> cancel_;
  std::once_flag once_;
};

}  // namespace vorn::sdk::utils
