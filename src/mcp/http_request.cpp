// The check of a POST's mirrored headers against its body.
#include "mcp/http_request.h"

#include <strings.h>

#include "base/base64.h"
#include "base/gofmt.h"
#include "mcp/jsonrpc.h"
#include "mcp/revision.h"
#include "mcp/tasks.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kVersionHeader = "MCP-Protocol-Version";
constexpr std::string_view kMethodHeader = "Mcp-Method";
constexpr std::string_view kNameHeader = "Mcp-Name";
constexpr std::string_view kSentinelPrefix = "=?base64?";
constexpr std::string_view kSentinelSuffix = "?=";

// The methods whose request names what it acts on in a header too, and the member of params it mirrors.
constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
    {"tools/call", "name"},     {"prompts/get", "name"},     {"resources/read", "uri"},
    {"tasks/get", "taskId"},    {"tasks/update", "taskId"},  {"tasks/cancel", "taskId"},
};

// The HTTP status of each JSON-RPC error a whole answer may carry; any other error, and a result, go with 200 (an
// error of a call's arguments is the call's result, not a JSON-RPC error). Invalid params is the request's own
// fault (its _meta, its cursor, its tool's name), as the revision answers a request missing its _meta.
constexpr std::pair<int, int> kStatusOfError[] = {
    {kHeaderMismatch, 400}, {kMissingCapability, 400}, {kUnsupportedVersion, 400}, {kInvalidRequest, 400},
    {kInvalidParams, 400},  {kParseError, 400},        {kMethodNotFound, 404},
};

CheckedPost RefusedPost(std::string_view id, int code, std::string_view message, std::string_view data = {}) {
  CheckedPost out;
  out.kind = CheckedPost::Kind::kRefused;
  for (const auto& [error, status] : kStatusOfError) {
    if (error == code) out.status = status;
  }
  out.body = ErrorMessage(id, code, message, data);
  return out;
}

// A header of the three the body is checked against: at most one of it, of characters a header may carry.
std::optional<CheckedPost> Malformed(const HttpHead& head, std::string_view name, std::string_view id) {
  if (head.HeaderCount(name) > 1) return RefusedPost(id, kHeaderMismatch, Format("Header mismatch: more than one %s header", name));
  if (head.HeaderCount(name) == 1 && !DecodeHeaderValue(head.Header(name))) {
    return RefusedPost(id, kHeaderMismatch, Format("Header mismatch: the %s header has characters a header may not carry", name));
  }
  return std::nullopt;
}

// The revision the body's _meta names: none when it names none; a value that is no string is its raw text.
std::optional<std::string> MetaVersion(const Incoming& in, bool* notString) {
  const json::Node* meta = in.Param("_meta");
  if (meta == nullptr || meta->type != json::Type::Object) return std::nullopt;
  const json::Node* version = meta->Find(kProtocolVersionKey);
  if (version == nullptr) return std::nullopt;
  *notString = version->type != json::Type::String;
  return *notString ? std::string(version->raw()) : std::string(version->str());
}

// The revision: the header and the body's _meta name the same one, and it is the one served. A request naming none
// (an initialize of an earlier revision) is told which is served, as one naming another is.
std::optional<CheckedPost> CheckVersion(const HttpHead& head, const Incoming& in, bool required) {
  const bool hasHeader = head.HeaderCount(kVersionHeader) > 0;
  const std::string_view header = head.Header(kVersionHeader);
  bool notString = false;
  const std::optional<std::string> meta = MetaVersion(in, &notString);
  if (notString) return RefusedPost(in.id, kHeaderMismatch, Format("Header mismatch: _meta[%q] is a string", kProtocolVersionKey));
  if (hasHeader && meta && header != *meta) {
    return RefusedPost(in.id, kHeaderMismatch,
                   Format("Header mismatch: %s header value %s does not match body value %s", kVersionHeader,
                          QuoteEchoed(header), QuoteEchoed(*meta)));
  }
  if (!required && !hasHeader && !meta) return std::nullopt;
  std::string asked = hasHeader ? std::string(header) : meta.value_or("");
  if (!hasHeader && !meta) {
    if (const json::Node* v = in.Param("protocolVersion"); v != nullptr && v->type == json::Type::String) {
      asked = std::string(v->str());
    }
  }
  if (asked != kHttpVersion || (!hasHeader && !meta)) {
    return RefusedPost(in.id, kUnsupportedVersion, "Unsupported protocol version",
                   UnsupportedData(asked, json::List().String(kHttpVersion).Done()));
  }
  if (!hasHeader && required) return RefusedPost(in.id, kHeaderMismatch, Format("Header mismatch: the %s header is missing", kVersionHeader));
  // The revision asks every request to name itself in its _meta: one that does not is invalid, whatever its headers.
  if (!meta && required) {
    return RefusedPost(in.id, kInvalidParams,
                       Format("Invalid params: the request's _meta does not name its revision (%s)", kProtocolVersionKey));
  }
  return std::nullopt;
}

std::optional<CheckedPost> CheckMethod(const HttpHead& head, const Incoming& in, bool required) {
  if (head.HeaderCount(kMethodHeader) == 0) {
    if (!required) return std::nullopt;
    return RefusedPost(in.id, kHeaderMismatch, Format("Header mismatch: the %s header is missing", kMethodHeader));
  }
  const std::string_view header = head.Header(kMethodHeader);
  if (header == in.method) return std::nullopt;
  return RefusedPost(in.id, kHeaderMismatch,
                 Format("Header mismatch: %s header value %s does not match body value %s", kMethodHeader,
                        QuoteEchoed(header), QuoteEchoed(in.method)));
}

// The name: present exactly when the body's member it mirrors is a string, and that string once decoded.
std::optional<CheckedPost> CheckName(const HttpHead& head, const Incoming& in) {
  std::string_view member;
  for (const auto& [method, field] : kNamed) {
    if (method == in.method) member = field;
  }
  const bool hasHeader = head.HeaderCount(kNameHeader) > 0;
  const json::Node* value = member.empty() ? nullptr : in.Param(member);
  const bool named = value != nullptr && value->type == json::Type::String;
  if (!named) {
    if (!hasHeader || member.empty()) return std::nullopt;
    return RefusedPost(in.id, kHeaderMismatch,
                   Format("Header mismatch: an %s header is given but params.%s is no string", kNameHeader, member));
  }
  if (!hasHeader) return RefusedPost(in.id, kHeaderMismatch, Format("Header mismatch: the %s header is missing", kNameHeader));
  const std::optional<std::string> decoded = DecodeHeaderValue(head.Header(kNameHeader));
  if (decoded && *decoded == value->str()) return std::nullopt;
  return RefusedPost(in.id, kHeaderMismatch,
                 Format("Header mismatch: %s header value %s does not match body value %s", kNameHeader,
                        QuoteEchoed(decoded.value_or(std::string(head.Header(kNameHeader)))),
                        QuoteEchoed(value->str())));
}

// The methods of a session's revisions that 2026-07-28 has no more (a request stands alone, and says its own log
// level and subscriptions): over HTTP, where only 2026-07-28 is served, they are methods not found.
constexpr std::string_view kSessionOnlyMethods[] = {"initialize", "ping", "logging/setLevel", "resources/subscribe",
                                                    "resources/unsubscribe"};

std::optional<CheckedPost> CheckServed(const Incoming& in) {
  for (std::string_view method : kSessionOnlyMethods) {
    if (in.method == method) {
      return RefusedPost(in.id, kMethodNotFound,
                         Format("Method not found: %s is not a method of revision %s", in.method, kStandaloneVersion));
    }
  }
  return std::nullopt;
}

bool AskedProgress(const Incoming& in) {
  const json::Node* meta = in.Param("_meta");
  return meta != nullptr && meta->type == json::Type::Object && meta->Find("progressToken") != nullptr;
}

}  // namespace

std::string_view HttpHead::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // A field's value is read without the white space around it (RFC 9110, 5.5).
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
      std::string_view v = value;
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      return v;
    }
  }
  return {};
}

size_t HttpHead::HeaderCount(std::string_view name) const {
  size_t n = 0;
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) ++n;
  }
  return n;
}

std::optional<std::string> DecodeHeaderValue(std::string_view value) {
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u != '\t' && (u < 0x20 || u > 0x7e)) return std::nullopt;
  }
  if (value.size() < kSentinelPrefix.size() + kSentinelSuffix.size() || !value.starts_with(kSentinelPrefix) ||
      !value.ends_with(kSentinelSuffix)) {
    return std::string(value);
  }
  const std::string_view encoded =
      value.substr(kSentinelPrefix.size(), value.size() - kSentinelPrefix.size() - kSentinelSuffix.size());
  Result<std::string> decoded = base64::Decode(encoded);
  if (!decoded) return std::nullopt;
  return std::move(*decoded);
}

namespace {

CheckedPost CheckRead(const HttpHead& head, const Incoming& in) {
  switch (in.kind) {
    case Incoming::Kind::kParseError:
      return RefusedPost("null", kParseError, Format("Parse error: %s", in.why));
    case Incoming::Kind::kResponse:
      return RefusedPost(in.id, kInvalidRequest, "the server asks the client nothing: a response is not taken");
    case Incoming::Kind::kInvalid:
      if (in.doc && in.doc->root().type == json::Type::Array) {
        return RefusedPost("null", kInvalidRequest, "a batch of messages is not taken: one message a POST");
      }
      return RefusedPost(in.id, kInvalidRequest, in.why);
    case Incoming::Kind::kRequest:
    case Incoming::Kind::kNotification:
      break;
  }
  const bool request = in.kind == Incoming::Kind::kRequest;
  for (std::string_view name : {kVersionHeader, kMethodHeader, kNameHeader}) {
    if (std::optional<CheckedPost> bad = Malformed(head, name, in.id)) return std::move(*bad);
  }
  if (std::optional<CheckedPost> bad = CheckVersion(head, in, request)) return std::move(*bad);
  if (std::optional<CheckedPost> bad = CheckMethod(head, in, request)) return std::move(*bad);
  if (request) {
    if (std::optional<CheckedPost> bad = CheckName(head, in)) return std::move(*bad);
    if (std::optional<CheckedPost> bad = CheckServed(in)) return std::move(*bad);
  }
  CheckedPost out;
  out.kind = request ? CheckedPost::Kind::kRequest : CheckedPost::Kind::kNotification;
  out.status = request ? 200 : 202;
  out.progress = request && AskedProgress(in);
  return out;
}

// What a message says of itself: its method, the tool it calls, and its client as it names itself.
void DescribeMessage(const Incoming& in, CheckedPost& out) {
  if (!in.method.empty()) out.method = in.method;
  const auto text = [](const json::Node* node) -> std::optional<std::string> {
    if (node == nullptr || node->type != json::Type::String) return std::nullopt;
    return std::string(node->str());
  };
  if (in.method == "tools/call") out.tool = text(in.Param("name"));
  const json::Node* meta = in.Param("_meta");
  const json::Node* client = meta != nullptr && meta->type == json::Type::Object ? meta->Find(kClientInfoKey) : nullptr;
  if (client == nullptr || client->type != json::Type::Object) return;
  out.clientName = text(client->Find("name"));
  out.clientVersion = text(client->Find("version"));
}

}  // namespace

CheckedPost CheckPost(const HttpHead& head, std::string_view body) {
  const Incoming in = ReadMessage(body);
  CheckedPost out = CheckRead(head, in);
  DescribeMessage(in, out);
  return out;
}

int StatusOfAnswer(std::string_view message) {
  if (message.find("\"error\"") == std::string_view::npos) return 200;
  auto doc = json::Document::Parse(message);
  if (!doc || doc->root().type != json::Type::Object) return 200;
  const json::Node* error = doc->root().Find("error");
  const json::Node* code = error != nullptr && error->type == json::Type::Object ? error->Find("code") : nullptr;
  if (code == nullptr || code->type != json::Type::Number) return 200;
  for (const auto& [known, status] : kStatusOfError) {
    if (std::to_string(known) == code->raw()) return status;
  }
  return 200;
}

}  // namespace vorn::mcp
