// The MCP vault records as the gateway and the commands exchange them: the allowed-tools union chosen by the
// shape of the JSON with its raw slot, the credential list's filter union, open enumerations, constants,
// date-times, and the stored request-body schemas.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/mcpvault/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/value.h"
#include "support/union_state.h"
#include "support/values.h"

namespace vorn::sdk::components {
namespace {

using utils::TypeDesc;
using utils::Value;

Value Fresh(const TypeDesc& t) { return t.kind == utils::Kind::Union ? Value::MakeUnion(t) : Value::MakeRecord(t); }

// Decodes input as t and encodes it again; empty when decoding or encoding fails (the error in err).
std::string RoundTrip(const TypeDesc& t, std::string_view input, Value& v, std::string& err) {
  v = Fresh(t);
  if (auto r = utils::UnmarshalJSON(input, v, t, {}, true); !r) {
    err = r.error().Text();
    return {};
  }
  auto encoded = utils::MarshalJSON(v, t);
  if (!encoded) {
    err = encoded.error().Text();
    return {};
  }
  return *encoded;
}

TEST(McpVaultRecords, AllowedToolsByShapeAndRawOtherwise) {
  struct Case {
    std::string_view input;
    std::string_view label;  // "" for raw input
    std::string_view output;
  };
  const Case kCases[] = {
      {R"(["search","fetch"])", "arrayOfStr", R"(["search","fetch"])"},
      {"[]", "arrayOfStr", "[]"},
      {R"({"read_only":true})", "MCPAllowedTools", R"({"read_only":true})"},
      {"{}", "MCPAllowedTools", "{}"},
      {R"({"other":1,"tool_names":["a"]})", "MCPAllowedTools", R"({"tool_names":["a"]})"},
      // Both members take null and score alike; the tie keeps the first.
      {"null", "arrayOfStr", "null"},
      // Input no member takes is kept as it came and written back (compact, as every JSON value in a body).
      {R"("all")", "", R"("all")"},
      {"5", "", "5"},
      {"true", "", "true"},
      {"[1,2]", "", "[1,2]"},
      {"[1, 2]", "", "[1,2]"},
      {R"({"read_only":"yes"})", "", R"({"read_only":"yes"})"},
  };
  for (const Case& c : kCases) {
    Value v;
    std::string err;
    EXPECT_EQ(RoundTrip(MCPAllowedToolsUnion, c.input, v, err), c.output) << c.input << ": " << err;
    EXPECT_EQ(testing::IsUnknownUnion(v), c.label.empty()) << c.input;
    if (c.label.empty()) {
      EXPECT_EQ(testing::RawSlot(v), c.input);
    } else {
      EXPECT_EQ(v.asUnion().label, c.label) << c.input;
      EXPECT_EQ(testing::RawSlot(v), "") << c.input;
    }
  }
  auto empty = utils::MarshalJSON(Value::MakeUnion(MCPAllowedToolsUnion), MCPAllowedToolsUnion);
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.error().Text().ends_with("could not marshal union type MCPAllowedToolsUnion: all fields are null"))
      << empty.error().Text();
}

TEST(McpVaultRecords, AnswersKeepWhatTheyAreSent) {
  struct Case {
    const TypeDesc* type;
    std::string_view input;
    std::string_view output;  // empty: decoding fails with error
    std::string_view error;
  };
  const Case kCases[] = {
      // A server without tools writes them as null; an unknown approval is kept.
      {&McpServer, R"({"object":"mcp.server","id":"s","require_approval":"sometimes","allowed_tools":null})",
       R"({"allowed_tools":null,"created_at":"0001-01-01T00:00:00Z","id":"s","metadata":null,"name":"",)"
       R"("object":"mcp.server","require_approval":"sometimes","server_description":null,"server_label":"",)"
       R"("server_url":"","updated_at":"0001-01-01T00:00:00Z"})",
       ""},
      {&McpServer, R"({"object":"mcp.credential"})", "",
       "const field `object` does not match expected value `mcp.server` got `mcp.credential`"},
      {&McpCredential, R"({"auth_type":"oauth","Name":"x","expires_at":"2024-05-01T10:00:00.500+02:00"})",
       R"({"auth_type":"oauth","authorization_preview":null,"created_at":"0001-01-01T00:00:00Z",)"
       R"("expires_at":"2024-05-01T10:00:00.5+02:00","header_names":null,"id":"","last_used_at":null,"name":null,)"
       R"("object":"mcp.credential","revoked_at":null,"server_id":"","updated_at":"0001-01-01T00:00:00Z"})",
       ""},
      {&McpCredential, R"({"expires_at":"soon"})", "", "failed to parse string as time.Time: "},
      {&McpServerTest, R"({"tool_count":"2"})", "", "cannot unmarshal string"},
      {&McpDeleted, R"({"id":"c","object":"mcp.credential.deleted"})",
       R"({"deleted":true,"id":"c","object":"mcp.credential.deleted"})", ""},
      {&McpDeleted, R"({"deleted":false})", "",
       "const field `deleted` does not match expected value `true` got `false`"},
      {&McpServerList, R"({"object":"list","data":[{"object":"mcp.server","allowed_tools":"all"}]})", "", ""},
      // The bodies: an empty header map is written, a set empty token too.
      {&CreateMcpCredentialRequest, R"({"headers":{},"bearer_token":"","name":null})",
       R"({"bearer_token":"","headers":{},"name":null})", ""},
      {&UpdateMcpServerRequest, R"({"allowed_tools":null,"metadata":null})", R"({"allowed_tools":null})", ""},
  };
  for (const Case& c : kCases) {
    Value v;
    std::string err;
    const std::string out = RoundTrip(*c.type, c.input, v, err);
    if (c.error.empty()) {
      EXPECT_TRUE(err.empty()) << c.input << ": " << err;
      if (!c.output.empty()) {
        EXPECT_EQ(out, c.output) << c.input;
      }
    } else {
      EXPECT_NE(err.find(c.error), std::string::npos) << c.input << ": " << err;
    }
  }
  // An open enumeration keeps a value outside its list and tells so.
  Value credential = Value::MakeRecord(McpCredential);
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"auth_type":"oauth"})", credential, McpCredential, {}, true));
  EXPECT_FALSE(utils::isExact(&MCPAuthType, credential.field("AuthType")));
  EXPECT_TRUE(utils::isExact(&MCPAuthType, Value::Text("headers")));
}

}  // namespace
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {
namespace {

using utils::Value;

TEST(McpVaultRecords, IncludeRevokedTakesABooleanOrAText) {
  struct Case {
    std::string_view input;
    std::string_view label;  // empty: decoding fails
    std::string_view output;
  };
  const Case kCases[] = {
      {"true", "boolean", "true"},
      {"false", "boolean", "false"},
      {R"("yes")", "str", R"("yes")"},
      {R"("true")", "str", R"("true")"},
      {"null", "boolean", "false"},
      {"1", "", ""},
      {"{}", "", ""},
      {"[]", "", ""},
  };
  for (const Case& c : kCases) {
    Value v = Value::MakeUnion(IncludeRevoked);
    ASSERT_TRUE(utils::UnmarshalJSON("true", v, IncludeRevoked, {}, true));
    const Value before = v;
    auto r = utils::UnmarshalJSON(c.input, v, IncludeRevoked, {}, true);
    if (c.label.empty()) {
      ASSERT_FALSE(r) << c.input;
      EXPECT_EQ(r.error().Text(),
                "could not unmarshal `" + std::string(c.input) + "` into any supported union types for IncludeRevoked");
      EXPECT_EQ(v, before) << c.input;
      continue;
    }
    ASSERT_TRUE(r) << c.input << ": " << r.error().Text();
    EXPECT_EQ(v.asUnion().label, c.label) << c.input;
    auto encoded = utils::MarshalJSON(v, IncludeRevoked);
    ASSERT_TRUE(encoded) << c.input;
    EXPECT_EQ(*encoded, c.output) << c.input;
  }
}

// The request-body schemas are stored as the one-line texts --schema prints.
TEST(McpVaultRecords, StoredBodySchemas) {
  EXPECT_EQ(utils::BodySchema("createMcpServer").size(), 1091u);
  EXPECT_EQ(utils::BodySchema("updateMcpServer").size(), 1011u);
  const std::string_view credential = utils::BodySchema("createMcpCredential");
  EXPECT_EQ(credential.size(), 894u);
  EXPECT_NE(credential.find(R"("pattern":"^[!#$%\u0026'*+.^_`|~0-9A-Za-z-]+$")"), std::string_view::npos);
  EXPECT_NE(credential.find(R"("pattern":"^[^\\r\\n]*$")"), std::string_view::npos);
}

}  // namespace
}  // namespace vorn::sdk::operations
