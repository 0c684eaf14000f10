// Following the gateway's redirects on the command's client, hop by hop over the client below, so that every hop
// passes the debug log and one time limit bounds the whole chain.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "http/http.h"

namespace vorn::client {

// The most requests one call sends: the tenth redirect answer in a row ends it with "stopped after 10 redirects".
inline constexpr int kMaxRedirectRequests = 10;

// Sends each request through Inner and follows the redirects it answers with (301, 302, 303, 307, 308, with a
// Location): 303 turns any method but HEAD into a GET, 301 and 302 a POST, each without the body and its
// Content-Type and Content-Length; every other method is sent again as it was, with its body (an in-memory body, a
// file on disk, a multipart body of texts and files; a body read as it was sent, such as a pipe, is refused). Each
// hop carries the first request's headers and context, except that the credential, cookies and every secret header
// (the -H masking rule) are dropped for good once a hop leaves the first request's scheme, host and port. The user
// information of a hop's URL goes out as a Basic credential in the hop's own headers, unless it carries one. Only
// http and https are followed. The answers of the hops left behind are drained a little and closed.
class RedirectClient final : public http::Client {
 public:
  explicit RedirectClient(std::shared_ptr<http::Client> inner) : Inner(std::move(inner)) {}
  // Each hop's exchange starts when the one before it ended.
  std::unique_ptr<http::Exchange> Start(std::shared_ptr<http::Request> req, bool whole) override;
  bool Poll(http::Clock::time_point until, std::span<const int> wakeFds) override;

  std::shared_ptr<http::Client> Inner;
};

}  // namespace vorn::client
