// libFuzzer target for the HTTP transport's reader of a POST: its head's lines ("Name: value") up to a blank line,
// then its body. Whatever they hold, a refusal is a JSON-RPC error whose code gives its status, and a message handed
// on carries the headers its revision requires, equal to its body's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/json.h"
#include "mcp/http_request.h"
#include "mcp/jsonrpc.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

// Splits leniently so that most inputs reach CheckPost: "A: 1", a blank line and "x" give the
// header A with value 1 and the body x. Without a blank line the body is empty. The body is a view
// into text, so the input must outlive it.
mcp::HttpHead HeadOf(std::string_view text, std::string_view* body) {
  mcp::HttpHead head;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Only a bare newline ends the head. A line holding just a carriage return is not empty, has
    // no colon and is skipped.
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // A repeated name is kept as an entry of its own, which lets HeaderCount see duplicates.
    head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  *body = text;
  return head;
}

// Ties three things together: the JSON-RPC error in the body, the status 400, and the status that
// StatusOfAnswer works out from that same body.
void CheckRefusal(const mcp::CheckedPost& checked) {
  auto doc = json::Document::Parse(checked.body);
  Require(doc.has_value(), "a refusal is JSON");
  const json::Node* error = doc->root().Find("error");
  Require(error != nullptr && error->type == json::Type::Object, "a refusal is a JSON-RPC error");
  const json::Node* code = error->Find("code");
  Require(code != nullptr && code->type == json::Type::Number, "a refusal's error has a code");
  Require(checked.status == 400, "a refusal of a POST's form is 400");
  Require(mcp::StatusOfAnswer(checked.body) == checked.status, "a refusal's status is its code's");
}

void CheckHandedOn(const mcp::HttpHead& head, std::string_view body, const mcp::CheckedPost& checked) {
  // Reads the body afresh, so the kind and method compared below do not come from CheckPost's own
  // result.
  const mcp::Incoming in = mcp::ReadMessage(body);
  // Notifications return here, before the header checks, which apply to requests only.
  if (checked.kind == mcp::CheckedPost::Kind::kNotification) {
    Require(in.kind == mcp::Incoming::Kind::kNotification, "a notification handed on is one");
    return;
  }
  Require(in.kind == mcp::Incoming::Kind::kRequest, "a request handed on is one");
  // The count matters as well as the value: a second header of the same name could disagree with
  // the first.
  Require(head.HeaderCount("MCP-Protocol-Version") == 1 && head.Header("MCP-Protocol-Version") == mcp::kHttpVersion,
          "a request handed on names the revision served");
  Require(head.HeaderCount("Mcp-Method") == 1 && head.Header("Mcp-Method") == in.method,
          "a request handed on names its method in its header");
}

int Run(const uint8_t* data, size_t size) {
  std::string_view body;
  const mcp::HttpHead head = HeadOf(std::string_view(reinterpret_cast<const char*>(data), size), &body);
  for (const auto& [name, value] : head.headers) {
    // A value that DecodeHeaderValue refuses passes, and one with the base64 prefix is left out
    // because its decoded text may differ from what was sent.
    if (const auto decoded = mcp::DecodeHeaderValue(value); decoded && !value.starts_with("=?base64?")) {
      Require(*decoded == value, "a plain header value is itself");
    }
  }
  const mcp::CheckedPost checked = mcp::CheckPost(head, body);
  // Every kind other than a refusal goes to CheckHandedOn, which accepts a notification or a
  // request and nothing else.
  if (checked.kind == mcp::CheckedPost::Kind::kRefused) {
    CheckRefusal(checked);
  } else {
    CheckHandedOn(head, body, checked);
  }
  return 0;
}

}  // namespace

int McpHttpRequestOneInput(const uint8_t* data, size_t size) { return Run(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::McpHttpRequestOneInput)
