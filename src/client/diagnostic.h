// The HTTP clients behind --debug and --dry-run: one logs each exchange with credentials redacted, the other
// previews each request and sends nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "http/http.h"

namespace vorn::client {

// Passes every request on to Inner and writes request and response to Stderr ("[DEBUG] " lines).
class DebugClient final : public http::Client {
 public:
  DebugClient(std::shared_ptr<http::Client> inner, std::ostream* stderrOut)
      : Inner(std::move(inner)), Stderr(stderrOut) {}
  // The request is logged when it starts, its answer when it ended.
  std::unique_ptr<http::Exchange> Start(std::shared_ptr<http::Request> req, bool whole) override;
  bool Poll(http::Clock::time_point until, std::span<const int> wakeFds) override;

  std::shared_ptr<http::Client> Inner;
  std::ostream* Stderr = nullptr;  // none: discarded

 private:
  friend class DebugExchange;
  // Logs the request and hands the transport's own lines to the log; the refusal when there is nothing to send on.
  Error Sending(http::Request& req);
  // Logs what the send brought.
  Result<std::shared_ptr<http::Response>> Sent(http::Request& req, Result<std::shared_ptr<http::Response>> sent);
};

// Sends nothing: previews the request (JSON on Stdout, or "[DRY-RUN] " lines on Stderr) and answers with a
// made-up 200 marked as previewed.
class DryRunClient final : public http::AnsweringClient {
 public:
  DryRunClient() = default;
  DryRunClient(std::ostream* stderrOut, std::ostream* stdoutOut, bool json)
      : Stderr(stderrOut), Stdout(stdoutOut), JSON(json) {}

  std::ostream* Stderr = nullptr;  // none: discarded
  std::ostream* Stdout = nullptr;  // none: discarded
  bool JSON = false;

 protected:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override;
};

// A request body known only by its length: previewed as "<bytes:N>" and never read.
class dryRunBody final : public http::Body {
 public:
  explicit dryRunBody(int64_t length) : length(length) {}
  Result<size_t> Read(char*, size_t) override { return size_t{0}; }
  Result<void> Close() override { return {}; }
  int64_t length;
};

struct RestoredBody {
  std::string_view bytes;                   // what was read, held by `held` (or by the request it came from)
  std::shared_ptr<http::Body> replacement;  // yields bytes again; none for no body
  Error err;                                // the read error; bytes then hold what was read
  std::shared_ptr<const std::string> held;  // the bytes, shared with the replacement rather than copied into it
};
// Reads body to its end and closes it; the replacement is set also after a read error. sizeHint, when not
// negative, is the size the body is expected to have (a Content-Length), reserved up front.
RestoredBody readAndRestoreBody(const std::shared_ptr<http::Body>& body, int64_t sizeHint = -1);

// "    Name: v1, v2\n" per name in ascending byte order; "    (none)\n" for no headers.
std::string formatHeaders(const http::Header& headers);
bool isStreamingResponse(const http::Response& res);
// The media type and body of the made-up answer to a request with this Accept header.
std::pair<std::string, std::string> dryRunResponseShape(std::string_view accept);
// Whether a request is a token exchange: a POST to a path ending in /token, or a body naming a grant type.
// bodyHoldsGrantType, where known, is whether the body's first value holds a member isGrantTypeKey takes (a preview's
// keyFound), in place of reading the body again.
bool isTokenExchange(const http::Request* req, std::string_view body,
                     std::optional<bool> bodyHoldsGrantType = std::nullopt);
// Whether a member name, normalised, is "granttype".
bool isGrantTypeKey(std::string_view name);
// Whether the JSON value that value begins with (anything after it is ignored) is well formed and has, at any depth,
// an object member whose name, normalised, equals key. Of a name given twice in one object only the last value is
// looked into, as a parsed document keeps it.
bool containsJSONKey(std::string_view value, std::string_view key);

}  // namespace vorn::client
