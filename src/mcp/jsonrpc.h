// JSON-RPC 2.0 as the tool server speaks it over standard input and output: one message a line read and told apart,
// and the messages it writes built compact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "json/ordered.h"

namespace vorn::mcp {

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;

// One line read, told apart.
struct Incoming {
  enum class Kind : uint8_t {
    kRequest,       // a method and an id: it gets one answer
    kNotification,  // a method and no id: it never gets one
    kResponse,      // an answer of the client's (a result or an error): the server asks nothing, so none is awaited
    kParseError,    // not JSON
    kInvalid,       // JSON, but no message: answered -32600 with the id when it has one it can echo, else null
  };
  Kind kind = Kind::kInvalid;
  std::string id = "null";  // the id as received, its JSON text compact
  std::string method;
  std::string why;  // kParseError's and kInvalid's, for the answer's message
  std::optional<json::Document> doc;
  const json::Node* params = nullptr;  // into doc; none when the message has none

  // A member of params, when params is an object; none else.
  const json::Node* Param(std::string_view key) const;
};

// The message a line holds (its line end taken off).
Incoming ReadMessage(std::string_view line);

// Whether two ids as received (compact JSON texts) are one id: the same text, or two numbers of the same value, as a
// client that reads ids as numbers (1, 1.0 and 1e0 alike) takes them.
bool SameId(std::string_view a, std::string_view b);

// The messages, compact JSON text without a line end. id and result are JSON texts; data, when not empty, too.
std::string ResultMessage(std::string_view id, std::string_view result);
std::string ErrorMessage(std::string_view id, int code, std::string_view message, std::string_view data = {});
std::string NotificationMessage(std::string_view method, std::string_view params);

// A JSON string of text, as the messages write text (not escaping <, > and &).
std::string JSONString(std::string_view text);

// The notifications/progress params of a call that asked for progress: token as the request gave it (JSON text), the
// call's count so far (strictly increasing, from 1) and what it says. {"progressToken":TOKEN,"progress":N,"message":M}
std::string ProgressParams(std::string_view token, int64_t progress, std::string_view message);

// A JSON text made compact, its numbers and strings as they stand (big numbers keep their digits); none when it is no
// JSON.
std::optional<std::string> Compact(std::string_view text);

}  // namespace vorn::mcp
