// The test-run client: every request carries the run's name (and instance, when there is one), and token
// requests of the client-credentials flow get a fixed answer without leaving the process.
#include "testclient/testclient.h"

#include "client/diagnostic.h"
#include "client/redact.h"
#include "http/transport.h"
#include "sdk/sdk.h"

namespace vorn::testclient {

std::shared_ptr<TestHTTPClient> NewTestHTTPClient(const Variables& vars) {
  std::string name = vars.Get("MINTFORGE_TEST_NAME");
  if (name.empty()) return nullptr;
  return std::make_shared<TestHTTPClient>(sdk::NewDefaultClient(http::NetworkSettings::FromProcess(vars)),
                                          std::move(name), vars.Get("MINTFORGE_TEST_INSTANCE_ID"));
}

bool isOAuth2TokenRequest(http::Request& req) {
  if (req.method != "POST") return false;
  if (!req.header.Get("Content-Type").starts_with("application/x-www-form-urlencoded")) return false;
  std::string body;
  if (req.bodyBytes) {
    body = *req.bodyBytes;
  } else {
    client::RestoredBody read = client::readAndRestoreBody(req.body);
    req.body = read.replacement;
    if (read.err) return false;
    body = std::move(read.bytes);
  }
  auto form = client::ParseForm(body);
  if (!form) return false;
  for (const auto& [name, value] : *form) {
    if (name == "grant_type") return value == "client_credentials";
  }
  return false;
}

std::shared_ptr<http::Response> mockTokenResponse() {
  auto res = std::make_shared<http::Response>();
  res->statusCode = 200;
  res->header.Set("Content-Type", "application/json");
  std::string body = R"({"access_token":"fixture_bearer_qwzv_01","expires_in":3600,"token_type":"Bearer"})";
  res->contentLength = static_cast<int64_t>(body.size());
  res->body = http::MemoryBody(std::move(body));
  return res;
}

std::unique_ptr<http::Exchange> TestHTTPClient::Start(std::shared_ptr<http::Request> req, bool whole) {
  if (isOAuth2TokenRequest(*req)) {
    std::shared_ptr<http::Response> res = mockTokenResponse();
    res->request = req;
    return http::Answered(std::move(res));
  }
  req->header.Set("x-mintforge-test-name", testName_);
  if (!instanceID_.empty()) req->header.Set("x-mintforge-test-instance-id", instanceID_);
  return client_->Start(std::move(req), whole);
}

bool TestHTTPClient::Poll(http::Clock::time_point until, std::span<const int> wakeFds) {
  return client_->Poll(until, wakeFds);
}

}  // namespace vorn::testclient
