// The check of a POST's mirrored headers against its body: the one revision served, its version header equal to the
// body's _meta, the method and the name headers equal to the body's (the name's Base64 form decoded), and every other
// shape of body refused with the error its kind takes; the HTTP status of a whole answer by its error.
#include "mcp/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::mcp {
namespace {

constexpr std::string_view kPostMeta =
    R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}})";

std::string PostBody(std::string_view method, std::string_view params = "", std::string_view id = "1") {
  std::string body = R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":")" + std::string(method) +
                     R"(","params":{)" + std::string(params);
  if (!params.empty()) body += ",";
  return body + std::string(kPostMeta) + "}}";
}

using PostHeaders = std::vector<std::pair<std::string, std::string>>;

PostHeaders ServedHeaders(std::string_view method, std::string_view name = "") {
  PostHeaders h = {{"MCP-Protocol-Version", "2026-07-28"}, {"Mcp-Method", std::string(method)}};
  if (!name.empty()) h.emplace_back("Mcp-Name", std::string(name));
  return h;
}

struct PostCase {
  std::string what;
  PostHeaders headers;
  std::string body;
  CheckedPost::Kind kind;
  int code = 0;  // kRefused's JSON-RPC error
  std::string id = "1";
  bool progress = false;
  std::string data = "";  // the error's data, compact, when it has one to check
};

TEST(CheckPost, TellsEachShapeOfPost) {
  using K = CheckedPost::Kind;
  const std::string call = PostBody("tools/call", R"("name":"files_list","arguments":{})");
  const std::string read = PostBody("resources/read", R"("uri":"vorn://tools/files_list")");
  const std::string unicode = PostBody("tools/call", R"("name":"Hello, 世界")");
  const PostCase cases[] = {
      {"a request whose headers match", ServedHeaders("tools/call", "files_list"), call, K::kRequest},
      {"header names are case-insensitive",
       {{"mcp-protocol-version", "2026-07-28"}, {"MCP-METHOD", "tools/call"}, {"mcp-name", "files_list"}}, call,
       K::kRequest},
      {"a list of tools names nothing", ServedHeaders("tools/list"), PostBody("tools/list"), K::kRequest},
      {"a resource is named by its URI", ServedHeaders("resources/read", "vorn://tools/files_list"), read, K::kRequest},
      {"a task is named by its id", ServedHeaders("tasks/get", "t-1"), PostBody("tasks/get", R"("taskId":"t-1")"),
       K::kRequest},
      {"a name in its Base64 form", ServedHeaders("tools/call", "=?base64?SGVsbG8sIOS4lueVjA==?="), unicode, K::kRequest},
      {"a name in Base64 that decodes to another", ServedHeaders("tools/call", "=?base64?SGVsbG8=?="), unicode, K::kRefused,
       -32020},
      {"a name in Base64 that does not decode", ServedHeaders("tools/call", "=?base64?***?="), unicode, K::kRefused, -32020},
      {"a name with a character no header carries", ServedHeaders("tools/call", "files\x01list"), call, K::kRefused, -32020},
      {"progress asked", ServedHeaders("tools/call", "files_list"),
       R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"files_list","_meta":{"progressToken":7,)"
       R"("io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}}}})",
       K::kRequest, 0, "1", true},
      {"no version header", {{"Mcp-Method", "tools/call"}, {"Mcp-Name", "files_list"}}, call, K::kRefused, -32020},
      {"no method header", {{"MCP-Protocol-Version", "2026-07-28"}, {"Mcp-Name", "files_list"}}, call, K::kRefused,
       -32020},
      {"no name header", ServedHeaders("tools/call"), call, K::kRefused, -32020},
      {"a method header of another method", ServedHeaders("tools/list", "files_list"), call, K::kRefused, -32020},
      {"a name header of another tool", ServedHeaders("tools/call", "files_get"), call, K::kRefused, -32020},
      {"a name header where the body names nothing", ServedHeaders("tools/call", "files_list"), PostBody("tools/call"),
       K::kRefused, -32020},
      {"two method headers", [] {
         PostHeaders h = ServedHeaders("tools/call", "files_list");
         h.emplace_back("Mcp-Method", "tools/call");
         return h;
       }(),
       call, K::kRefused, -32020},
      {"a version header of another revision than _meta's",
       {{"MCP-Protocol-Version", "2025-11-25"}, {"Mcp-Method", "tools/call"}, {"Mcp-Name", "files_list"}}, call,
       K::kRefused, -32020},
      {"a version header of the revision over a body of an earlier one", ServedHeaders("tools/list"),
       R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-11-25"}}})",
       K::kRefused, -32020, "2"},
      {"both naming a revision not served",
       {{"MCP-Protocol-Version", "2025-11-25"}, {"Mcp-Method", "tools/list"}},
       R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-11-25"}}})",
       K::kRefused, -32022, "2", false, R"({"supported":["2026-07-28"],"requested":"2025-11-25"})"},
      {"an initialize of an earlier revision", {},
       R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{}}})",
       K::kRefused, -32022, "0", false, R"({"supported":["2026-07-28"],"requested":"2025-06-18"})"},
      {"initialize is no method of the revision", ServedHeaders("initialize"), PostBody("initialize"), K::kRefused,
       -32601},
      {"nor is ping", ServedHeaders("ping"), PostBody("ping"), K::kRefused, -32601},
      {"nor logging/setLevel", ServedHeaders("logging/setLevel"), PostBody("logging/setLevel", R"("level":"info")"),
       K::kRefused, -32601},
      {"a version header of a revision to come", {{"MCP-Protocol-Version", "2027-01-01"}}, PostBody("tools/list"),
       K::kRefused, -32020},
      {"a version header with no _meta", ServedHeaders("tools/list"), R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})",
       K::kRefused, -32602, "3"},
      {"a name header with white space around it", ServedHeaders("tools/call", " files_list\t"), call, K::kRequest},
      {"a notification", {}, R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})",
       K::kNotification},
      {"a notification naming an earlier revision", {{"MCP-Protocol-Version", "2025-11-25"}},
       R"({"jsonrpc":"2.0","method":"notifications/cancelled"})", K::kRefused, -32022, "null"},
      {"a response", ServedHeaders("x"), R"({"jsonrpc":"2.0","id":4,"result":{}})", K::kRefused, -32600, "4"},
      {"a batch", ServedHeaders("tools/list"), "[" + PostBody("tools/list") + "]", K::kRefused, -32600, "null"},
      {"not JSON", ServedHeaders("tools/list"), "{\"jsonrpc\":", K::kRefused, -32700, "null"},
      {"no message", ServedHeaders("tools/list"), R"({"jsonrpc":"2.0","id":5})", K::kRefused, -32600, "5"},
      {"_meta's version not a string", ServedHeaders("tools/list"),
       R"({"jsonrpc":"2.0","id":6,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":7}}})",
       K::kRefused, -32020, "6"},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.what);
    HttpHead head;
    head.headers = c.headers;
    const CheckedPost got = CheckPost(head, c.body);
    EXPECT_EQ(got.kind, c.kind) << got.body;
    EXPECT_EQ(got.progress, c.progress);
    if (c.kind != CheckedPost::Kind::kRefused) continue;
    EXPECT_EQ(got.status, c.code == -32601 ? 404 : 400) << c.what;
    auto doc = json::Document::Parse(got.body);
    ASSERT_TRUE(doc.has_value()) << got.body;
    const json::Node* error = doc->root().Find("error");
    ASSERT_NE(error, nullptr) << got.body;
    EXPECT_EQ(error->Find("code")->raw(), std::to_string(c.code)) << got.body;
    EXPECT_EQ(doc->root().Find("id")->raw(), c.id) << got.body;
    if (!c.data.empty()) {
      ASSERT_NE(error->Find("data"), nullptr) << got.body;
      EXPECT_EQ(error->Find("data")->raw(), c.data);
    }
  }
}

TEST(DecodeHeaderValue, TakesPlainAndSentinelForms) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"us-west1", "us-west1"},
      {"=?base64?SGVsbG8sIOS4lueVjA==?=", "Hello, 世界"},
      {"=?base64?IHBhZGRlZCA=?=", " padded "},
      {"=?base64?bGluZTEKbGluZTI=?=", "line1\nline2"},
      {"=?base64?PT9iYXNlNjQ/bGl0ZXJhbD89?=", "=?base64?literal?="},
      {"=?base64?" "?=", ""},
      {"=?BASE64?SGk=?=", "=?BASE64?SGk=?="},  // the markers are lowercase: this is a plain value
      {"tab\tinside", "tab\tinside"},
      {"new\nline", std::nullopt},
      {"caf\xc3\xa9", std::nullopt},
      {"=?base64?S!?=", std::nullopt},
  };
  for (const auto& [value, want] : cases) {
    EXPECT_EQ(DecodeHeaderValue(value), want) << value;
  }
}

TEST(StatusOfAnswer, MapsTheErrorsOfTheRequestsForm) {
  const std::pair<std::string, int> cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"result":{"error":{"code":-32601}}})", 200},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"m"}})", 404},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"m"}})", 400},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32600,"message":"m"}})", 400},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32700,"message":"m"}})", 400},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32020,"message":"m"}})", 400},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32021,"message":"m"}})", 400},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32022,"message":"m"}})", 400},
      {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32603,"message":"m"}})", 200},
      {"not json \"error\"", 200},
  };
  for (const auto& [message, status] : cases) EXPECT_EQ(StatusOfAnswer(message), status) << message;
}

}  // namespace
}  // namespace vorn::mcp
