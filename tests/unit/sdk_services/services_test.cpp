// The saved-agent, version and connector operations over an in-memory client: each call's exact request, its
// decoded result, and which answers become error envelopes, default errors or unknown statuses.
#include <gtest/gtest.h>

#include <set>

#include "api/agentconnectors/model.h"
#include "api/agents/model.h"
#include "api/agentversions/model.h"
#include "api/shared/agents.h"
#include "api/shared/sdkerrors.h"
#include "base/gofmt.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "support/typeexpr.h"
#include "support/values.h"

namespace vorn::sdk {

using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::Ptr;
namespace {

using namespace std::literals;
using utils::OperationDesc;
using utils::OperationResponse;
using utils::Value;

// The tag describes the scheme to the SDK. With the token "tok" set in the fixture, it must lead
// to the header "Authorization: Bearer tok", which the request test checks for each operation.
constexpr utils::FieldDesc kSecurityFields[] = {
    {"BearerAuth"sv, Ptr(kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
constinit const utils::TypeDesc Security = utils::Record("servicestest"sv, "Security"sv, kSecurityFields);
// The fixture registers this list before it builds the SDK with a Security record.
constexpr const utils::TypeDesc* kTestTypes[] = {&Security};

// Stands in for the network. A test sets the answer in the public fields, makes a call, then reads
// back what was sent; one object serves many calls, and each call overwrites the record of the one
// before.
class FakeClient final : public http::AnsweringClient {
 public:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    last = req;
    // The body is read to its end here and kept as text, so tests can compare it after the call. A
    // request without a body leaves "", which also clears the text of an earlier call.
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    // An empty contentType means that the header is left out altogether, as the 204 and 302 rows
    // need.
    if (!contentType.empty()) res->header.Set("Content-Type", contentType);
    // Two values under one name, so that the header test can tell whether both survive and in
    // which order.
    res->header.Add("X-Trace", "t1");
    res->header.Add("X-Trace", "t2");
    // A new body is made for each answer, so reading one response does not use up the next.
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }

  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  // Null until a request arrives. Tests that expect a refusal before sending set it to null and
  // check that it stays so.
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

using Request = Value (*)();

// Fields that are not listed stay as MakeRecord left them, so a call made with the result still
// gets its defaults, such as limit=20.
Value Record(const utils::TypeDesc& t, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Value v = Value::MakeRecord(t);
  for (const auto& [name, value] : fields) v.field(name) = value;
  return v;
}

// Goes through the decoder so that "provider" selects the form, as in real use. The constant
// drop_pending_updates is left out here, yet the expected request body contains it as true.
Value TelegramBody() {
  Value u = Value::MakeUnion(components::CreateAgentConnectorRequest);
  auto r = utils::UnmarshalJSON(
      R"({"provider":"telegram","credentials":{"bot_token":"t"},"access":{"mode":"allowlist","chat_ids":[7]}})", u,
      components::CreateAgentConnectorRequest, {}, true);
  // EXPECT is used because the ASSERT macros return without a value and so cannot appear in a
  // function that returns one.
  EXPECT_TRUE(r) << r.error().Text();
  return u;
}

const http::Context& Ctx() {
  static const http::Context ctx = http::Context::Background();
  return ctx;
}

// One row describes a call from both sides: the request to make with what must be sent for it, and
// the answer to give with what must be decoded from it.
struct Operation {
  const char* name;
  const OperationDesc* row;
  Request request;
  // An empty xOnBehalfOf expects no header value. An empty body expects no request body and also
  // no Content-Type.
  std::string method, url, xOnBehalfOf, body;
  int success;
  std::string resultField, object;  // the decoded result field and its "object" member
  std::set<int> envelopes;          // declared error statuses
};

// Tests below refer to rows by index (0, 2, 3, 5, 8 and 12), so adding or moving a row in the
// middle means updating those numbers. New rows are simplest to add at the end.
const Operation kOperations[] = {
    {"ListAgents",
     &operations::kListAgents,
     [] {
       // Limit and Order are not set, so limit=20 and order=desc in the expected URL come from the
       // defaults.
       return Record(operations::ListAgentsRequest, {{"XOnBehalfOf", Value::Text("u1")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents?limit=20&order=desc",
     "u1",
     "",
     200,
     "AgentList",
     "list",
     {401}},
    {"ListAgents with limit 0",
     &operations::kListAgents,
     [] {
       // A limit of 0 that was set on purpose must be sent as limit=0. Treating zero as unset
       // would turn it into the default 20.
       return Record(operations::ListAgentsRequest, {{"Limit", Value::Int(0)}, {"Order", Value::Text("asc")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents?limit=0&order=asc",
     "",
     "",
     200,
     "AgentList",
     "list",
     {401}},
    {"CreateAgent",
     &operations::kCreateAgent,
     [] {
       // The caller sets only name and model; parallel_tool_calls is added with its default, true.
       // Success is 201 for this operation, and 200 counts as an unknown status.
       return Record(operations::CreateAgentRequest,
                     {{"XOnBehalfOf", Value::Text("u1")},
                      {"Body", Record(components::CreateAgentRequest,
                                      {{"Name", Value::Text("n")}, {"Model", Value::Text("m")}})}});
     },
     "POST",
     "https://api.test/base/api/v1/agents",
     "u1",
     R"({"model":"m","name":"n","parallel_tool_calls":true})",
     201,
     "Agent",
     "agent",
     {400, 401}},
    {"GetAgent",
     &operations::kGetAgent,
     [] {
       // Each reserved character must be escaped to keep the id within one path segment: / becomes
       // %2F, ? becomes %3F, % becomes %25 and # becomes %23. Unescaped, the ? would start a query
       // and the # a fragment.
       return Record(operations::GetAgentRequest,
                     {{"AgentID", Value::Text("a/b?c%d#e")}, {"XOnBehalfOf", Value::Text("")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents/a%2Fb%3Fc%25d%23e",
     "",
     "",
     200,
     "Agent",
     "agent",
     {401, 404}},
    {"UpdateAgent",
     &operations::kUpdateAgent,
     [] {
       // An update sends only what was set, so no parallel_tool_calls default appears, unlike in a
       // create. The header value keeps its space, since escaping applies to the URL and not to
       // headers.
       return Record(operations::UpdateAgentRequest,
                     {{"AgentID", Value::Text("a1")},
                      {"XOnBehalfOf", Value::Text("u 2")},
                      {"Body", Record(components::UpdateAgentRequest, {{"Name", Value::Text("n2")}})}});
     },
     "POST",
     "https://api.test/base/api/v1/agents/a1",
     "u 2",
     R"({"name":"n2"})",
     200,
     "Agent",
     "agent",
     {400, 401, 404}},
    {"DeleteAgent",
     &operations::kDeleteAgent,
     [] {
       // A space in a path becomes %20, not the + known from form encoding.
       return Record(operations::DeleteAgentRequest, {{"AgentID", Value::Text("a 1")}});
     },
     "DELETE",
     "https://api.test/base/api/v1/agents/a%201",
     "",
     "",
     200,
     "Object",
     "agent.deleted",
     {401, 404, 409}},
    {"ListAgentVersions",
     &operations::kListAgentVersions,
     [] {
       return Record(operations::ListAgentVersionsRequest,
                     {{"AgentID", Value::Text("a1")}, {"XOnBehalfOf", Value::Text("u1")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents/a1/versions?limit=20&order=desc",
     "u1",
     "",
     200,
     "AgentVersionList",
     "list",
     {401, 404}},
    {"ListAgentVersions with limit and order",
     &operations::kListAgentVersions,
     [] {
       // Values that are set replace both defaults: limit=5 and order=asc.
       return Record(operations::ListAgentVersionsRequest,
                     {{"AgentID", Value::Text("a1")}, {"Limit", Value::Int(5)}, {"Order", Value::Text("asc")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents/a1/versions?limit=5&order=asc",
     "",
     "",
     200,
     "AgentVersionList",
     "list",
     {401, 404}},
    {"GetAgentVersion",
     &operations::kGetAgentVersion,
     [] {
       // An integer path parameter is written in decimal as its own segment.
       return Record(operations::GetAgentVersionRequest, {{"AgentID", Value::Text("a1")}, {"Version", Value::Int(3)}});
     },
     "GET",
     "https://api.test/base/api/v1/agents/a1/versions/3",
     "",
     "",
     200,
     "AgentVersion",
     "agent.version",
     {401, 404}},
    {"RollbackAgentVersion",
     &operations::kRollbackAgentVersion,
     [] {
       // A negative version is passed on as -2; nothing on this side checks its range. This is
       // also a POST without a body, so no Content-Type may be sent.
       return Record(operations::RollbackAgentVersionRequest,
                     {{"AgentID", Value::Text("a1")}, {"Version", Value::Int(-2)}, {"XOnBehalfOf", Value::Text("u1")}});
     },
     "POST",
     "https://api.test/base/api/v1/agents/a1/versions/-2/rollback",
     "u1",
     "",
     200,
     "Agent",
     "agent",
     {401, 404}},
    {"ListAgentConnectors",
     &operations::kListAgentConnectors,
     [] {
       // The agent is called ID here and AgentID in the agent operations, so the field name must
       // match the operation's own request record.
       return Record(operations::ListAgentConnectorsRequest, {{"ID", Value::Text("a1")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents/a1/connectors?limit=20&order=desc",
     "",
     "",
     200,
     "AgentConnectorList",
     "list",
     {401, 403, 404}},
    {"CreateAgentConnector",
     &operations::kCreateAgentConnector,
     [] {
       // The union is written as the chosen form itself, with no wrapper around it and its keys in
       // sorted order.
       return Record(operations::CreateAgentConnectorRequest, {{"ID", Value::Text("a1")}, {"Body", TelegramBody()}});
     },
     "POST",
     "https://api.test/base/api/v1/agents/a1/connectors",
     "",
     R"({"access":{"chat_ids":[7],"mode":"allowlist"},"credentials":{"bot_token":"t"},"drop_pending_updates":true,)"
     R"("provider":"telegram"})",
     201,
     "AgentConnector",
     "agent.connector",
     {400, 401, 403, 404, 409, 502, 503}},
    {"SetupWhatsAppAppWebhook",
     &operations::kSetupWhatsAppAppWebhook,
     [] {
       return Record(operations::SetupWhatsAppAppWebhookRequest,
                     {{"ID", Value::Text("a1")},
                      {"Body", Record(components::WhatsAppWebhookSetupRequest, {{"AppID", Value::Text("123")}})}});
     },
     "POST",
     "https://api.test/base/api/v1/agents/a1/connectors/whatsapp/setup",
     "",
     R"({"app_id":"123"})",
     200,
     "WhatsAppWebhookSetup",
     "agent.connector.whatsapp_webhook_setup",
     {400, 401, 403, 404, 503}},
    {"GetAgentConnector",
     &operations::kGetAgentConnector,
     [] {
       // Escaping applies to the second path parameter as well: c/9 becomes c%2F9.
       return Record(operations::GetAgentConnectorRequest,
                     {{"ID", Value::Text("a1")}, {"ConnectorID", Value::Text("c/9")}});
     },
     "GET",
     "https://api.test/base/api/v1/agents/a1/connectors/c%2F9",
     "",
     "",
     200,
     "AgentConnector",
     "agent.connector",
     {401, 403, 404}},
    {"DeleteAgentConnector",
     &operations::kDeleteAgentConnector,
     [] {
       return Record(operations::DeleteAgentConnectorRequest,
                     {{"ID", Value::Text("a1")}, {"ConnectorID", Value::Text("c9")}});
     },
     "DELETE",
     "https://api.test/base/api/v1/agents/a1/connectors/c9",
     "",
     "",
     200,
     "AgentConnectorDeleted",
     "agent.connector.deleted",
     {401, 403, 404, 502}},
    {"ActivateAgentConnector",
     &operations::kActivateAgentConnector,
     [] {
       // The connector id sits in the middle of the path here, followed by the fixed segment
       // "activate".
       return Record(operations::ActivateAgentConnectorRequest,
                     {{"ID", Value::Text("a1")}, {"ConnectorID", Value::Text("c9")}});
     },
     "POST",
     "https://api.test/base/api/v1/agents/a1/connectors/c9/activate",
     "",
     "",
     200,
     "AgentConnector",
     "agent.connector",
     {401, 403, 404, 409, 502, 503}},
};

// Gives each test its own client and SDK, so a status or body set in one test cannot leak into
// another.
class AgentCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but the static initialiser runs once, so the types are
    // registered a single time per process. The comma expression only serves to give the variable
    // a value.
    static const bool registered = (utils::RegisterTypesForTest(kTestTypes), true);
    (void)registered;
    client = std::make_shared<FakeClient>();
    sdk = std::make_unique<Vorn>(New({WithSecurity(Security, Record(Security, {{"BearerAuth", Value::Text("tok")}})),
                                      WithServerURL("https://api.test/base/"), WithClient(client)}));
  }
  std::shared_ptr<FakeClient> client;
  std::unique_ptr<Vorn> sdk;
};

TEST_F(AgentCallsTest, EachOperationSendsItsRequestAndDecodesItsResult) {
  for (const Operation& op : kOperations) {
    client->status = op.success;
    // The smallest useful answer: "object" has to be the value that the result type accepts, or
    // decoding would fail.
    client->body = R"({"object":")" + op.object + R"(","id":"r1"})";
    Result<OperationResponse> r = utils::Call(*sdk, *op.row, Ctx(), op.request());
    // Must come before the checks below, which read the recorded request and the decoded record.
    ASSERT_TRUE(r) << op.name << ": " << r.error().Text();
    const http::Request& sent = *client->last;
    EXPECT_EQ(sent.method, op.method) << op.name;
    EXPECT_EQ(sent.url, op.url) << op.name;
    EXPECT_EQ(sent.header.Get("X-On-Behalf-Of"), op.xOnBehalfOf) << op.name;
    EXPECT_EQ(client->sentBody, op.body) << op.name;
    EXPECT_EQ(sent.header.Get("Content-Type"), op.body.empty() ? "" : "application/json") << op.name;
    EXPECT_EQ(sent.header.Get("Accept"), "application/json") << op.name;
    EXPECT_EQ(sent.header.Get("Authorization"), "Bearer tok") << op.name;
    // Follows the path from the response record to the result field named in the row, then to its
    // "object" member, which shows that the body was decoded into the right field.
    EXPECT_EQ(r->Record.field(op.resultField).field("Object").asText(), op.object) << op.name;
    EXPECT_EQ(r->HTTPMeta.Response->statusCode, op.success) << op.name;
  }
}

TEST_F(AgentCallsTest, DeclaredErrorStatusesDecodeIntoTheEnvelopeAndOthersAreDefaultErrors) {
  // Covers each status declared in the table and adds some that no row declares, such as 402, 422
  // and 500, so both outcomes occur for every operation.
  const int kProbes[] = {400, 401, 402, 403, 404, 409, 422, 500, 501, 502, 503, 504};
  // The same body is used for each status, so only the status decides whether it becomes an
  // envelope or a default error.
  client->body = R"({"error":{"message":"nope"}})";
  for (const Operation& op : kOperations) {
    for (int status : kProbes) {
      client->status = status;
      Result<OperationResponse> r = utils::Call(*sdk, *op.row, Ctx(), op.request());
      ASSERT_FALSE(r) << op.name << " " << status;
      const auto* typed = FindAs<sdkerrors::TypedError>(r.error());
      if (op.envelopes.contains(status)) {
        ASSERT_NE(typed, nullptr) << op.name << " " << status << ": " << r.error().Text();
        EXPECT_EQ(typed->Type, &sdkerrors::ErrorEnvelope);
        // The text of a typed error is its envelope encoded as JSON again, with no status or
        // prefix in front.
        EXPECT_EQ(r.error().Text(), R"({"error":{"message":"nope"}})") << op.name << " " << status;
        EXPECT_EQ(typed->HTTPMeta.Response->statusCode, status);
        // Compares pointers: the error must carry the very request that was sent.
        EXPECT_EQ(typed->HTTPMeta.Request, client->last);
        continue;
      }
      // The body would fit the envelope, but an undeclared status must not be decoded into it.
      EXPECT_EQ(typed, nullptr) << op.name << " " << status;
      const auto* def = FindAs<sdkerrors::SDKDefaultError>(r.error());
      ASSERT_NE(def, nullptr) << op.name << " " << status;
      // For status 422 this gives "API error occurred: Status 422", a line break and then the raw
      // body.
      EXPECT_EQ(r.error().Text(), Format("API error occurred: Status %d\n", status) + client->body)
          << op.name << " " << status;
    }
  }
}

TEST_F(AgentCallsTest, AnswersOutsideTheDeclaredOnes) {
  struct Case {
    const char* name;
    // The index picks the operation whose declared statuses give the row its meaning: 200 is a
    // success for most rows, but not for index 2, which declares 201.
    size_t op;  // index into kOperations
    int status;
    std::string contentType, body, wantError;
  };
  // The status is matched first, then the content type, then the body is decoded, and each stage
  // has its own message. A JSON-like type such as application/problem+json does not count as
  // application/json, even when its body would parse.
  const Case kCases[] = {
      {"create answered 200", 2, 200, "application/json", "{}", "unknown status code returned: Status 200\n{}"},
      {"delete answered 204", 5, 204, "", "", "unknown status code returned: Status 204"},
      {"a redirect", 8, 302, "", "", "unknown status code returned: Status 302"},
      {"declared 404 as HTML", 8, 404, "text/html", "<p>", "unknown content-type received: text/html: Status 404\n<p>"},
      {"success as problem JSON", 3, 200, "application/problem+json", "{}",
       "unknown content-type received: application/problem+json: Status 200\n{}"},
      {"declared 401 not JSON", 0, 401, "application/json", "oops", "error unmarshaling json response body: "},
      {"closed enumeration in the success body", 8, 200, "application/json", R"({"object":"agent"})",
       "error unmarshaling json response body: invalid value for AgentVersionObject: agent"},
  };
  for (const Case& c : kCases) {
    const Operation& op = kOperations[c.op];
    client->status = c.status;
    client->contentType = c.contentType;
    client->body = c.body;
    Result<OperationResponse> r = utils::Call(*sdk, *op.row, Ctx(), op.request());
    ASSERT_FALSE(r) << c.name;
    // Only the start is compared, because the parser's own words follow in the row with the body
    // "oops".
    EXPECT_EQ(r.error().Text().substr(0, c.wantError.size()), c.wantError) << c.name;
    // A success body that does not decode is a decoding error, not an error answer.
    const auto* info = FindAs<sdkerrors::HTTPErrorInfo>(r.error());
    // Both decoding failures share a message prefix, so the status separates them: the declared
    // 401 still carries the HTTP details, while the 200 does not.
    if (c.wantError.starts_with("error unmarshaling") && c.status == 200) {
      EXPECT_EQ(info, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->Status(), c.status) << c.name;
  }
}

TEST_F(AgentCallsTest, SetupKeepsTheResponseHeadersAndSkipDecodingLeavesTheBody) {
  const Operation& setup = kOperations[12];
  // Guards the index above: if the table is reordered, the test stops here instead of checking
  // another operation.
  ASSERT_EQ(setup.row, &operations::kSetupWhatsAppAppWebhook);
  client->status = 200;
  client->body = R"({"object":"agent.connector.whatsapp_webhook_setup","verify_token":"v"})";
  // Runs the same call with and without decoding. The header checks apply to both, since headers
  // are kept in either mode.
  for (bool skip : {false, true}) {
    // Declared inside the loop but outside the call, because the span only points at this array
    // and needs it to exist until the call returns.
    const Option skipOpt[] = {WithSkipDeserialization()};
    Result<OperationResponse> r = utils::Call(*sdk, *setup.row, Ctx(), setup.request(),
                                              skip ? std::span<const Option>(skipOpt) : std::span<const Option>());
    ASSERT_TRUE(r) << r.error().Text();
    const Value* trace = testing::FindEntry(r->Record.field("Headers"), "X-Trace");
    ASSERT_NE(trace, nullptr);
    // Both values sent by the client must arrive as one list, in the order in which they were
    // added.
    ASSERT_EQ(trace->asList().size(), 2u);
    EXPECT_EQ(trace->asList()[1].asText(), "t2");
    const Value& result = r->Record.field("WhatsAppWebhookSetup");
    if (skip) {
      EXPECT_TRUE(result.absent());
      // With decoding skipped, the caller can still read the whole body from the response.
      EXPECT_EQ(*http::ReadAll(*r->HTTPMeta.Response->body), client->body);
    } else {
      EXPECT_EQ(result.field("VerifyToken").asText(), "v");
    }
  }
}

// The empty union fails in the encoder, and that failure has to end the call before the client is
// reached.
TEST_F(AgentCallsTest, CreateConnectorWithoutAProviderFormSendsNothing) {
  client->last = nullptr;
  Value req = Record(operations::CreateAgentConnectorRequest,
                     {{"ID", Value::Text("a1")}, {"Body", Value::MakeUnion(components::CreateAgentConnectorRequest)}});
  Result<OperationResponse> r = utils::Call(*sdk, operations::kCreateAgentConnector, Ctx(), req);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().Text().starts_with("error serializing request body: ")) << r.error().Text();
  EXPECT_EQ(client->last, nullptr);
}

// URL handling commonly resolves "." and ".." as path steps, so c9/.. would point back at the
// list, and an empty id leaves the path ending at connectors/. Escaping cannot help, as dots are
// not reserved characters, so the call fails while the URL is built.
TEST_F(AgentCallsTest, PathParametersThatWouldLeaveTheirSegmentAreRefused) {
  for (std::string id : {"", ".", ".."}) {
    client->last = nullptr;
    Value req =
        Record(operations::GetAgentConnectorRequest, {{"ID", Value::Text("a1")}, {"ConnectorID", Value::Text(id)}});
    Result<OperationResponse> r = utils::Call(*sdk, operations::kGetAgentConnector, Ctx(), req);
    ASSERT_FALSE(r) << "connector id " << id;
    EXPECT_TRUE(r.error().Text().starts_with("error generating URL: ")) << r.error().Text();
    // Still null, so the request was refused before it was sent.
    EXPECT_EQ(client->last, nullptr);
  }
}

TEST_F(AgentCallsTest, AnExtraAcceptHeaderWins) {
  client->status = 200;
  // An empty object is enough for success: a missing "object" member is accepted, while a wrong
  // one is an error.
  client->body = "{}";
  const Operation& get = kOperations[3];
  // The name is in lower case on purpose of the match: it must replace the operation's own Accept
  // of application/json, not stand beside it. The JSON answer is still decoded, as the changed
  // header does not affect how the response is read.
  const Option accept[] = {WithSetHeaders({{"accept", "text/csv"}})};
  Result<OperationResponse> r = utils::Call(*sdk, *get.row, Ctx(), get.request(), accept);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(client->last->header.Get("Accept"), "text/csv");
}

}  // namespace
}  // namespace vorn::sdk
