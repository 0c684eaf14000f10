// Decoding and encoding of saved agents and their create and update bodies, the MCP tool filter,
// the records inside the shared error bodies, and the stored body schemas.
#include "api/shared/agents.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/shared/errors.h"
#include "api/shared/mcptoolfilter.h"
#include "api/shared/tools.h"
#include "json/json.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/value.h"
#include "support/union_state.h"
#include "support/values.h"

namespace vorn::sdk::components {
namespace {

using utils::TypeDesc;
using utils::Value;

// Decoding and encoding failures land in different fields. `error` is filled only by a failed
// decode, which leaves `output` empty; a failed encode leaves `error` empty and puts its message
// in `output`. Tests that expect success therefore look at `error` first and then compare
// `output`.
struct RoundTrip {
  std::string error;   // decoding failure, else empty
  std::string output;  // the value encoded again, or "error: ..." when that fails
  Value v;
};

RoundTrip DecodeAgain(std::string_view input, const TypeDesc& t) {
  RoundTrip r;
  // The early return keeps a value that failed to decode from being encoded, so a test can require
  // an empty `output` along with the error.
  if (auto d = utils::UnmarshalJSON(input, r.v, t, "", true); !d) {
    r.error = d.error().Text();
    return r;
  }
  auto out = utils::MarshalJSON(r.v, t);
  r.output = out ? *out : "error: " + out.error().Text();
  return r;
}

// This serves values built by hand, which have no decoding step. It marks a failure with the same
// "error: " prefix as `DecodeAgain`, so a failed encode can't pass for JSON in a comparison.
std::string Encode(const Value& v, const TypeDesc& t) {
  auto out = utils::MarshalJSON(v, t);
  return out ? *out : "error: " + out.error().Text();
}

// One agent with a tool of every kind, members out of order.
constexpr std::string_view kAgentInput =
    R"({"version":3,"updated_at":"2026-01-02T03:04:05.5Z","tools":[)"
    R"({"type":"web_search_preview","search_context_size":"low"},)"
    R"({"type":"function","name":"lookup","parameters":{"type":"object"}},)"
    R"({"type":"mcp","server_label":"docs","allowed_tools":["search"],"require_approval":"never"},)"
    R"({"type":"file_search","vector_store_ids":["vs_1"],"filters":{"type":"eq","key":"lang","value":"en"}},)"
    R"({"type":"code_interpreter"},{"type":"sleep"},)"
    R"({"type":"shell","environment":{"type":"container_reference","container_id":"c_1"}},)"
    R"(17],)"
    R"("tool_choice":"auto","text":{"verbosity":"high","format":{"type":"text"}},"reasoning":{"effort":"low"},)"
    R"("parallel_tool_calls":true,"object":"agent","name":"a","model":"m","metadata":{"z":"1","a":"2"},)"
    R"("max_tool_calls":null,"instructions":"be brief","id":"ag_1","description":null,"deleted_at":null,)"
    R"("created_at":"2026-01-01T00:00:00+02:00","unknown_member":1})";
// Compared with the input, members are sorted at every depth (`a` before `z` in the metadata) and
// `unknown_member` is gone. List order is untouched, the number 17 among the tools survives, and
// times keep their offset and fraction as given.
constexpr std::string_view kAgentOutput =
    R"({"created_at":"2026-01-01T00:00:00+02:00","deleted_at":null,"description":null,"id":"ag_1",)"
    R"("instructions":"be brief","max_tool_calls":null,"metadata":{"a":"2","z":"1"},"model":"m","name":"a",)"
    R"("object":"agent","parallel_tool_calls":true,"reasoning":{"effort":"low"},)"
    R"("text":{"format":{"type":"text"},"verbosity":"high"},"tool_choice":"auto","tools":[)"
    R"({"search_context_size":"low","type":"web_search_preview"},)"
    R"({"name":"lookup","parameters":{"type":"object"},"type":"function"},)"
    R"({"allowed_tools":["search"],"require_approval":"never","server_label":"docs","type":"mcp"},)"
    R"({"filters":{"key":"lang","type":"eq","value":"en"},"type":"file_search","vector_store_ids":["vs_1"]},)"
    R"({"type":"code_interpreter"},{"type":"sleep"},)"
    R"({"environment":{"container_id":"c_1","type":"container_reference"},"type":"shell"},)"
    R"(17],"updated_at":"2026-01-02T03:04:05.5Z","version":3})";

TEST(AgentRecord, EveryToolKindRoundTripsWithSortedMembers) {
  RoundTrip r = DecodeAgain(kAgentInput, Agent);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.output, kAgentOutput);
  // Labels stand in the order of the tools in the input. `ToolDefinition_union_1` appears twice,
  // for the `mcp` tool at index 2 and for the bare 17 at index 7, so the label alone can't tell
  // the two apart.
  const char* kLabels[] = {"ToolDefinition_1",          "ToolDefinition_Function", "ToolDefinition_union_1",
                           "ToolDefinition_FileSearch", "ToolDefinition_2",        "ToolDefinition_Sleep",
                           "ToolDefinition_Shell",      "ToolDefinition_union_1"};
  const auto& tools = r.v.field("Tools").asList();
  // The sizes must match before the loop, which uses the index of one list to read the other.
  ASSERT_EQ(tools.size(), std::size(kLabels));
  for (size_t i = 0; i < tools.size(); ++i) EXPECT_EQ(tools[i].asUnion().label, kLabels[i]) << i;
  // This separates the last tool from the `mcp` one with the same label: its inner union holds a
  // value of no known kind.
  EXPECT_TRUE(testing::IsUnknownUnion(*tools[7].asUnion().value));
}

// The agent's `object` may be missing, which leaves it empty, but when it is present it has to be
// the expected word; a null is refused just like a wrong word.
TEST(AgentRecord, DecodingAndEncodingEdges) {
  struct Case {
    std::string_view input;
    std::string_view error;
    std::string_view output;
  };
  const Case kCases[] = {
      // Every member is written; what is missing comes out zero or null.
      {R"({})", "",
       R"({"created_at":"0001-01-01T00:00:00Z","deleted_at":null,"description":null,"id":"","instructions":null,)"
       R"("max_tool_calls":null,"metadata":null,"model":"","name":"","object":"","parallel_tool_calls":false,)"
       R"("reasoning":null,"text":null,"tool_choice":null,"tools":null,"updated_at":"0001-01-01T00:00:00Z",)"
       R"("version":0})"},
      {R"({"object":"agents"})", "invalid value for AgentObject: agents", ""},
      {R"({"object":null})", "invalid value for AgentObject: ", ""},
      {R"({"created_at":"yesterday"})", "failed to parse string as time.Time: ", ""},
  };
  for (const auto& c : kCases) {
    RoundTrip r = DecodeAgain(c.input, Agent);
    // Only the start of the message is compared, cut to the length of the expected text, because
    // the time error goes on with details of the parse. For a row that expects no error this
    // compares two empty strings and proves nothing, so the next check is needed to catch an
    // unexpected failure.
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << c.input;
    EXPECT_EQ(r.error.empty(), c.error.empty()) << c.input << ": " << r.error;
    // Failure rows expect an empty output, which holds because `DecodeAgain` returns before
    // encoding.
    EXPECT_EQ(r.output, c.output) << c.input;
  }
  // Metadata values have to be text, so the number 1 fails the whole agent.
  EXPECT_NE(DecodeAgain(R"({"metadata":{"a":1}})", Agent).error, "");
  EXPECT_EQ(DecodeAgain(R"({"object":"page"})", AgentList).error, "invalid value for AgentListObject: page");
  // The missing `first_id` and `last_id` are written as null, while the empty `data` list stays a
  // list and does not turn into null.
  EXPECT_EQ(DecodeAgain(R"({"object":"list","has_more":true,"data":[]})", AgentList).output,
            R"({"data":[],"first_id":null,"has_more":true,"last_id":null,"object":"list"})");
}

// Unlike `object`, these settings accept words outside their list when decoding.
TEST(AgentRecord, OpenSettingsKeepUnknownValues) {
  RoundTrip r =
      DecodeAgain(R"({"text":{"format":{"type":"xml"},"verbosity":"extreme"},"reasoning":{"effort":"low"}})", Agent);
  ASSERT_EQ(r.error, "");
  const Value& text = r.v.field("Text");
  // `isExact` is how a caller tells a listed word from one that was merely let through: `xml` and
  // `extreme` are not listed, `low` is.
  EXPECT_FALSE(utils::isExact(&AgentTextConfigurationType, text.field("Format").field("Type")));
  EXPECT_FALSE(utils::isExact(&AgentTextConfigurationVerbosity, text.field("Verbosity")));
  EXPECT_TRUE(utils::isExact(&AgentReasoningConfigurationEffort, r.v.field("Reasoning").field("Effort")));
}

TEST(AgentBodies, OmittedNullAndSetMembers) {
  struct Case {
    const TypeDesc* type;
    std::string_view input;
    std::string_view output;
  };
  // The rows separate missing, null and set members. In the update body a null `description` is
  // written again, but a null `tool_choice`, `tools` or `metadata` is dropped as if it had not
  // been given. Empty text, an empty list, an empty object and `false` count as set and are kept.
  // The create body fills a missing `parallel_tool_calls` with true, and a given `false` wins over
  // that default.
  const Case kCases[] = {
      {&CreateAgentRequest, R"({"name":"a","model":"m"})", R"({"model":"m","name":"a","parallel_tool_calls":true})"},
      {&CreateAgentRequest, R"({})", R"({"model":"","name":"","parallel_tool_calls":true})"},
      {&CreateAgentRequest, R"({"name":"a","model":"m","parallel_tool_calls":false})",
       R"({"model":"m","name":"a","parallel_tool_calls":false})"},
      {&CreateAgentRequest, R"({"name":"a","model":"m","tools":[],"metadata":{}})",
       R"({"metadata":{},"model":"m","name":"a","parallel_tool_calls":true,"tools":[]})"},
      // Explicit nulls of the optional-nullable members are sent again; missing members are not.
      {&CreateAgentRequest,
       R"({"name":"a","model":"m","description":null,"instructions":null,"max_tool_calls":null,"text":null,)"
       R"("reasoning":null})",
       R"({"description":null,"instructions":null,"max_tool_calls":null,"model":"m","name":"a",)"
       R"("parallel_tool_calls":true,"reasoning":null,"text":null})"},
      {&CreateAgentRequest,
       R"({"name":"a","model":"m","description":"d","instructions":"i","max_tool_calls":3,)"
       R"("text":{"verbosity":"low","format":{"type":"json_object"}},"reasoning":{"effort":"high"},)"
       R"("tool_choice":{"type":"auto"}})",
       R"({"description":"d","instructions":"i","max_tool_calls":3,"model":"m","name":"a","parallel_tool_calls":true,)"
       R"("reasoning":{"effort":"high"},"text":{"format":{"type":"json_object"},"verbosity":"low"},)"
       R"("tool_choice":{"type":"auto"}})"},
      {&UpdateAgentRequest, R"({})", R"({})"},
      {&UpdateAgentRequest, R"({"description":null})", R"({"description":null})"},
      {&UpdateAgentRequest, R"({"tool_choice":null,"tools":null,"metadata":null})", R"({})"},
      {&UpdateAgentRequest, R"({"parallel_tool_calls":false,"name":"","max_tool_calls":null})",
       R"({"max_tool_calls":null,"name":"","parallel_tool_calls":false})"},
  };
  for (const auto& c : kCases) {
    RoundTrip r = DecodeAgain(c.input, *c.type);
    ASSERT_EQ(r.error, "") << c.input;
    EXPECT_EQ(r.output, c.output) << c.type->name << " " << c.input;
  }

  // A body built from nothing: the create body still carries its default.
  EXPECT_EQ(Encode(Value::MakeRecord(CreateAgentRequest), CreateAgentRequest),
            R"({"model":"","name":"","parallel_tool_calls":true})");
  // The update body has no default and no member that is written regardless, so an empty one stays
  // `{}` and changes nothing by accident.
  EXPECT_EQ(Encode(Value::MakeRecord(UpdateAgentRequest), UpdateAgentRequest), "{}");
  RoundTrip decoded = DecodeAgain("{}", CreateAgentRequest);
  // The default is already in the decoded value, not only added when the body is written, so code
  // that reads the field sees true.
  EXPECT_EQ(decoded.v.field("ParallelToolCalls"), Value::Bool(true));
  // A missing member is told apart from a null one in the value itself; that difference is what
  // lets the encoder leave it out.
  EXPECT_TRUE(decoded.v.field("Description").absent());
}

TEST(AgentBodies, AToolWithNothingSetFailsTheBody) {
  Value body = Value::MakeRecord(CreateAgentRequest);
  // The list has one entry, a union with no member chosen. Its failure must reach the top and fail
  // the body instead of dropping the tool or writing a null in its place.
  body.field("Tools") = Value::MakeList({Value::MakeUnion(ToolDefinitionUnion)});
  std::string out = Encode(body, CreateAgentRequest);
  constexpr std::string_view kTail = "could not marshal union type ToolDefinitionUnion: all fields are null";
  // Without this check a shorter text would make the unsigned subtraction below wrap to a huge
  // position, and `substr` would throw instead of the test failing cleanly.
  ASSERT_GE(out.size(), kTail.size());
  // Only the end is compared, so text put in front of the message on its way out through the list
  // and the body does not matter.
  EXPECT_EQ(out.substr(out.size() - kTail.size()), kTail);
}

TEST(SharedRecords, FilterAndErrorPayloads) {
  struct Case {
    const TypeDesc* type;
    std::string_view input;
    std::string_view output;
  };
  // Lists keep their order (`b` before `a`) even though object members are sorted, and the unknown
  // `x` is dropped. A null `details` stays apart from a missing one. The `ctx` object loses its
  // unlisted member and comes out as `{}`, while `loc` carries text, numbers and booleans side by
  // side; when missing, `loc` is written as null but `ctx` is left out.
  const Case kCases[] = {
      {&MCPToolFilter, R"({})", R"({})"},
      {&MCPToolFilter, R"({"tool_names":["b","a"],"read_only":false,"x":1})",
       R"({"read_only":false,"tool_names":["b","a"]})"},
      {&ErrorEnvelopeError, R"({"message":"m","details":null})", R"({"details":null,"message":"m"})"},
      {&ErrorEnvelopeError, R"({"message":"m"})", R"({"message":"m"})"},
      {&ValidationError, R"({"type":"missing","msg":"required","loc":["body",0,true],"ctx":{"a":1}})",
       R"({"ctx":{},"loc":["body",0,true],"msg":"required","type":"missing"})"},
      {&ValidationError, R"({})", R"({"loc":null,"msg":"","type":""})"},
  };
  for (const auto& c : kCases) {
    RoundTrip r = DecodeAgain(c.input, *c.type);
    ASSERT_EQ(r.error, "") << c.input;
    EXPECT_EQ(r.output, c.output) << c.type->name << " " << c.input;
  }
  // Text is not turned into a boolean, so "yes" fails.
  EXPECT_NE(DecodeAgain(R"({"read_only":"yes"})", MCPToolFilter).error, "");

  // The error text writes the envelope's payload in declaration order: it has no JSON operations of its own.
  RoundTrip envelope = DecodeAgain(R"({"details":{"b":1},"message":"m"})", ErrorEnvelopeError);
  // The input gives `details` first and sorting would also put it first, so `message` in front can
  // only come from the declaration order.
  EXPECT_EQ(utils::MarshalStandaloneJSON(envelope.v, ErrorEnvelopeError), R"({"message":"m","details":{"b":1}})");
}

// Whether every object of a document lists its members in ascending byte order.
bool Sorted(const json::Node& n) {
  // The check goes down into each member's value, so one unsorted object at any depth makes the
  // whole document fail.
  for (size_t i = 0; i < n.members().size(); ++i) {
    // The comparison is strict, so a repeated key fails as well as one out of order.
    if (i > 0 && !(n.members()[i - 1].key < n.members()[i].key)) return false;
    if (!Sorted(*n.members()[i].value)) return false;
  }
  // The order of list items themselves is not checked, only the objects inside them. That is why
  // `["name","model"]` is accepted in a sorted document.
  for (const json::Node* item : n.items()) {
    if (!Sorted(*item)) return false;
  }
  return true;
}

TEST(BodySchemas, CanonicalDocumentsOfTheTwoBodies) {
  struct Case {
    std::string_view text;
    std::string_view body;
    std::string_view defs;
  };
  // The `defs` texts end in a space because the loop below adds one after each name. They pin the
  // exact set of definitions as well as their order, so a type added to or dropped from a body's
  // schema has to be changed here too.
  const Case kCases[] = {
      {sdk::utils::BodySchema("createAgent"), "CreateAgentRequest",
       "AgentReasoningConfiguration AgentTextConfiguration CreateAgentRequest FileSearchComparisonFilter "
       "FileSearchCompoundFilter JsonValue MCPToolFilter ToolDefinition "},
      {sdk::utils::BodySchema("updateAgent"), "UpdateAgentRequest",
       "AgentReasoningConfiguration AgentTextConfiguration FileSearchComparisonFilter FileSearchCompoundFilter "
       "JsonValue MCPToolFilter ToolDefinition UpdateAgentRequest "},
  };
  for (const auto& c : kCases) {
    auto doc = json::Document::Parse(c.text);
    // The document must have parsed before its root is read, so this is an ASSERT that ends the
    // test.
    ASSERT_TRUE(doc) << c.body;
    const json::Node& root = doc->root();
    EXPECT_TRUE(Sorted(root)) << c.body;
    std::string compact;
    // Compacting the stored text must give back the very same bytes, which shows it was already in
    // compact form.
    ASSERT_TRUE(json::AppendCompact(compact, c.text));
    EXPECT_EQ(compact, c.text) << c.body;  // one line, no white space, <, > and & escaped
    EXPECT_EQ(root.Find("$schema")->str(), "https://json-schema.org/draft/2020-12/schema");
    // The root only points at the body's definition, so the named entry has to be among the
    // `$defs` collected below.
    EXPECT_EQ(root.Find("$ref")->str(), "#/$defs/" + std::string(c.body));
    std::string defs;
    for (const auto& m : root.Find("$defs")->members()) defs += std::string(m.key) + " ";
    EXPECT_EQ(defs, c.defs);
  }
  // Only the create body requires members and defaults parallel_tool_calls.
  auto create = json::Document::Parse(sdk::utils::BodySchema("createAgent"));
  auto update = json::Document::Parse(sdk::utils::BodySchema("updateAgent"));
  const json::Node* c = create->root().Find("$defs")->Find("CreateAgentRequest");
  const json::Node* u = update->root().Find("$defs")->Find("UpdateAgentRequest");
  // `raw()` compares the JSON text itself, which works because the stored documents are compact
  // and sorted: `default` comes before `type`, with no spaces.
  EXPECT_EQ(c->Find("required")->raw(), R"(["name","model"])");
  // `Find` gives a null pointer for a missing member, so this asks for `required` to be absent,
  // not merely empty.
  EXPECT_EQ(u->Find("required"), nullptr);
  EXPECT_EQ(c->Find("properties")->Find("parallel_tool_calls")->raw(), R"({"default":true,"type":"boolean"})");
  // The missing default matches the encoding of the update body, where an omitted
  // `parallel_tool_calls` is left out and not sent as true.
  EXPECT_EQ(u->Find("properties")->Find("parallel_tool_calls")->raw(), R"({"type":"boolean"})");
}

}  // namespace
}  // namespace vorn::sdk::components
