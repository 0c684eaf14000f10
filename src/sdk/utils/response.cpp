// Reading, draining and wrapping response bodies, and decoding JSON answers.
#include "sdk/utils/response.h"

#include <utility>

#include "base/gofmt.h"
#include "sdk/utils/codec.h"

namespace vorn::sdk::utils {

Result<std::string> ConsumeRawBody(http::Response& res) {
  if (!res.body) {
    res.body = http::MemoryBody("");
    return std::string();
  }
  Result<std::string> bytes = http::ReadAll(*res.body, res.contentLength);
  (void)res.body->Close();
  if (!bytes) return Fail(Errorf("error reading response body: %w", bytes.error()));
  // The caller owns what it gets (it may move it into an error or a value), so the body gets its own copy.
  res.body = http::MemoryBody(*bytes);
  return bytes;
}

Result<std::shared_ptr<const std::string>> ConsumeSharedRawBody(http::Response& res) {
  if (!res.body) {
    auto empty = std::make_shared<std::string>();
    res.body = http::MemoryBody(empty);
    return std::shared_ptr<const std::string>(std::move(empty));
  }
  Result<std::string> bytes = http::ReadAll(*res.body, res.contentLength);
  (void)res.body->Close();
  if (!bytes) return Fail(Errorf("error reading response body: %w", bytes.error()));
  auto shared = std::make_shared<std::string>(std::move(*bytes));
  res.body = http::MemoryBody(shared);
  return std::shared_ptr<const std::string>(std::move(shared));
}

void DrainBody(http::Response& res) {
  if (res.body) {
    char buf[16384];
    for (;;) {
      Result<size_t> n = res.body->Read(buf, sizeof buf);
      if (!n || *n == 0) break;
    }
    (void)res.body->Close();
  }
  res.body = http::MemoryBody("");
}

bodyWithCancel::bodyWithCancel(std::shared_ptr<http::Body> body, std::function<void()> cancel)
    : body_(std::move(body)), cancel_(std::move(cancel)) {}

void bodyWithCancel::release() {
  std::call_once(once_, [this] {
    if (cancel_) cancel_();
  });
}

Result<size_t> bodyWithCancel::Read(char* buf, size_t n) {
  Result<size_t> r = body_->Read(buf, n);
  // The end of the data counts as an error here: the exchange is over either way.
  if (!r || (*r == 0 && n > 0)) release();
  return r;
}

Result<void> bodyWithCancel::Close() {
  Result<void> r = body_->Close();
  release();
  return r;
}

}  // namespace vorn::sdk::utils
