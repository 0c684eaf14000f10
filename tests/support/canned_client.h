// An HTTP client for service tests: answers every request with one canned status, headers and body (JSON unless
// told otherwise), and keeps the last request with the body it carried.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "http/http.h"

namespace vorn::testing {

class CannedClient final : public http::Client {
 public:
  Result<std::shared_ptr<http::Response>> Do(std::shared_ptr<http::Request> req) override {
    last = req;
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    res->header.Set("Content-Type", contentType);
    for (const auto& [name, value] : headers) res->header.Add(name, value);
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }
  int status = 200;
  std::string body = "{}";
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

}  // namespace vorn::testing
