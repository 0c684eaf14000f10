// An HTTP client for service tests: answers every request with one canned status and JSON body, and keeps the
// last request with the body it carried.
#pragma once

#include <memory>
#include <string>

#include "http/http.h"

namespace vorn::testing {

class CannedClient final : public http::Client {
 public:
  Result<std::shared_ptr<http::Response>> Do(std::shared_ptr<http::Request> req) override {
    last = req;
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    res->header.Set("Content-Type", "application/json");
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }
  int status = 200;
  std::string body = "{}";
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

}  // namespace vorn::testing
