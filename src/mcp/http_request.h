// What the HTTP transport reads of one POST before its message goes on: the request's head as a gate sees it, and the
// check of the headers that mirror the body (the revision, the method, the name) against the body itself, so that an
// intermediary routing by the headers and the server acting on the body never disagree. Pure: no socket, no clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::mcp {

// The only revision served over HTTP: an earlier client keeps standard input and output.
inline constexpr std::string_view kHttpVersion = "2026-07-28";
// The revision's error of headers that are missing, malformed or disagree with the body.
inline constexpr int kHeaderMismatch = -32020;

// What a gate is shown of a request before its body is read.
struct HttpHead {
  std::string method, path, query, peer;  // path without the query; query raw, after '?'
  std::vector<std::pair<std::string, std::string>> headers;
  // The first header of the name (case-insensitive); empty when absent.
  std::string_view Header(std::string_view name) const;
  // How many headers of the name there are.
  size_t HeaderCount(std::string_view name) const;
};

// A POST's message, checked.
struct CheckedPost {
  enum class Kind : uint8_t {
    kRequest,       // handed on; answered by what the source writes for it
    kNotification,  // handed on; answered 202 once the source is done with it
    kRefused,       // answered at once: status and body
  };
  Kind kind = Kind::kRefused;
  bool progress = false;  // kRequest: it asked for progress, so it is answered by an event stream
  int status = 400;       // kRefused's
  std::string body;       // kRefused's JSON-RPC error
  // What the message says of itself, whatever the check found, for the audit line: its method, the tool a tools/call
  // names, and the client its _meta's clientInfo names.
  std::optional<std::string> method, tool, clientName, clientVersion;
};
CheckedPost CheckPost(const HttpHead& head, std::string_view body);

// The HTTP status a message written as a request's whole answer goes with: its JSON-RPC error's, by one table; 200
// for a result.
int StatusOfAnswer(std::string_view message);

// A header value as the revision encodes it: itself, or the UTF-8 text of its Base64 sentinel form
// (=?base64?…?=); none when it has a character a header may not carry or its encoded form does not decode.
std::optional<std::string> DecodeHeaderValue(std::string_view value);

}  // namespace vorn::mcp
