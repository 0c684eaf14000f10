// What a request's _meta says of its revision: none or a session's belongs to the session; 2026-07-28 with the
// client's capabilities stands alone, its log level its own; another revision is one not spoken; 2026-07-28 without
// what it asks of every request is invalid. A standalone result says it is complete and names the server.
#include "mcp/revision.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json.h"

namespace vorn::mcp {
namespace {

struct Case {
  std::string params;  // the request's params, JSON text; none when empty
  Asked::Kind kind;
  std::string clientCapabilities = "{}";
  std::optional<size_t> logLevel = std::nullopt;
  std::string requested = "";
};

TEST(AskedRevision, TellsTheRevisionARequestNames) {
  const Case cases[] = {
      {"", Asked::Kind::kSession},
      {R"({"_meta":{"progressToken":1}})", Asked::Kind::kSession},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}})", Asked::Kind::kSession},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
       R"("io.modelcontextprotocol/clientCapabilities":{"elicitation":{"form":{}}}}})",
       Asked::Kind::kStandalone, R"({"elicitation":{"form":{}}})"},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
       R"("io.modelcontextprotocol/clientCapabilities":{},"io.modelcontextprotocol/logLevel":"info"}})",
       Asked::Kind::kStandalone, "{}", 1},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2027-01-01"}})", Asked::Kind::kUnsupported, "{}",
       std::nullopt, "2027-01-01"},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}})", Asked::Kind::kInvalid},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
       R"("io.modelcontextprotocol/clientCapabilities":[]}})",
       Asked::Kind::kInvalid},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
       R"("io.modelcontextprotocol/clientCapabilities":{},"io.modelcontextprotocol/logLevel":3}})",
       Asked::Kind::kInvalid},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":null}})", Asked::Kind::kInvalid},
  };
  for (const Case& c : cases) {
    const std::string line = R"({"jsonrpc":"2.0","id":1,"method":"tools/list")" +
                             (c.params.empty() ? std::string() : ",\"params\":" + c.params) + "}";
    const Incoming in = ReadMessage(line);
    ASSERT_EQ(in.kind, Incoming::Kind::kRequest) << line;
    const Asked asked = AskedRevision(in);
    EXPECT_EQ(asked.kind, c.kind) << line;
    EXPECT_EQ(asked.requested, c.requested) << line;
    EXPECT_EQ(asked.why.empty(), c.kind != Asked::Kind::kInvalid) << line;
    if (c.kind != Asked::Kind::kStandalone) continue;
    EXPECT_TRUE(asked.revision.standalone) << line;
    EXPECT_EQ(asked.revision.version, "2026-07-28") << line;
    EXPECT_EQ(asked.revision.clientCapabilities, c.clientCapabilities) << line;
    EXPECT_EQ(asked.revision.logLevel, c.logLevel) << line;
  }
}

TEST(StandaloneResult, SaysItIsCompleteAndNamesTheServer) {
  for (const std::string& result : {std::string("{}"), std::string(R"({"tools":[],"nextCursor":"p2"})")}) {
    const std::string shaped = StandaloneResult(result, "1.2.3");
    auto doc = json::Document::Parse(shaped);
    ASSERT_TRUE(doc) << shaped;
    EXPECT_EQ(shaped.rfind(R"({"resultType":"complete")", 0), 0u) << shaped;
    const json::Node* meta = doc->root().Find("_meta");
    ASSERT_NE(meta, nullptr) << shaped;
    const json::Node* server = meta->Find("io.modelcontextprotocol/serverInfo");
    ASSERT_NE(server, nullptr) << shaped;
    EXPECT_EQ(server->Find("name")->str(), "vorn");
    EXPECT_EQ(server->Find("version")->str(), "1.2.3");
    EXPECT_EQ(doc->root().members().size(), result == "{}" ? 2u : 4u) << shaped;
  }
  EXPECT_EQ(UnsupportedData("1900-01-01"),
            R"({"supported":["2026-07-28","2025-11-25","2025-06-18"],"requested":"1900-01-01"})");
}

}  // namespace
}  // namespace vorn::mcp
