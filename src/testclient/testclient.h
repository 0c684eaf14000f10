// The HTTP client of generator test runs: tags every request with the test's name and instance and answers
// OAuth2 client-credentials token requests itself.
#pragma once

#include <memory>
#include <string>

#include "base/error.h"
#include "base/process.h"
#include "http/http.h"

namespace vorn::testclient {

class TestHTTPClient final : public http::Client {
 public:
  TestHTTPClient(std::shared_ptr<http::Client> client, std::string testName, std::string instanceID)
      : client_(std::move(client)), testName_(std::move(testName)), instanceID_(std::move(instanceID)) {}
  std::unique_ptr<http::Exchange> Start(std::shared_ptr<http::Request> req, bool whole) override;
  bool Poll(http::Clock::time_point until, std::span<const int> wakeFds) override;

  const std::string& testName() const { return testName_; }
  const std::string& instanceID() const { return instanceID_; }

 private:
  std::shared_ptr<http::Client> client_;  // 60-second limit per exchange
  std::string testName_;                  // never empty
  std::string instanceID_;                // may be empty
};

// A test client when the variable MINTFORGE_TEST_NAME is set and non-empty; none otherwise.
std::shared_ptr<TestHTTPClient> NewTestHTTPClient(const Variables& vars);
// A form-encoded POST whose first grant_type is client_credentials; the body is replaced by an in-memory copy.
bool isOAuth2TokenRequest(http::Request& req);
std::shared_ptr<http::Response> mockTokenResponse();

}  // namespace vorn::testclient
