// A transport for SDK tests: answers every request with one canned reply (status, headers and body) and keeps what
// was sent.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "http/http.h"

namespace vorn::testing {

class CannedClient final : public http::AnsweringClient {
 public:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    last = req;
    ++sent;
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    if (!contentType.empty()) res->header.Set("Content-Type", contentType);
    for (const auto& [name, value] : headers) res->header.Add(name, value);
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }

  // The reply; an empty content type sends none.
  int status = 200;
  std::string contentType = "application/json";
  std::string body = "{}";
  std::vector<std::pair<std::string, std::string>> headers;
  // What was sent: the last request with its body, and how many.
  std::shared_ptr<http::Request> last;
  std::string sentBody;
  int sent = 0;
};

}  // namespace vorn::testing
