// The budget records and operations: the per-operation copies decode and encode alike (open answers,
// closed requests, the owner default, nullable webhooks, the deletion constant), list rows are told apart by
// their gauge, and every one of the 35 operations sends its verb, path, query and body.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "api/budgets/model.h"
#include "base/gofmt.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "support/canned_client.h"
#include "support/codec_cases.h"
#include "support/group_operations.h"
#include "support/union_state.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::TypeDesc;
using utils::Value;
namespace ops = operations;

// One shape serves both outcomes: a row with an output must survive the round trip, and a row
// without one must fail to decode.
struct BudgetCase {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view output;  // the value encoded again; empty when decoding must fail
  std::string_view error;   // the decoding error, when it must fail
};

// The gauge as it is written when nothing in it is set. Being a string_view, it cannot join
// neighbouring literals by mere adjacency, so its user builds a std::string.
constexpr std::string_view kZeroSpend = R"("spend":{"cost_spent":0,"limit":0,"pct":0,"status":"","window":""})";

// Answers accept unlisted text, such as the scope "project", while request bodies refuse it, such
// as the owner "Org". Numbers depend on the field: 12.5 is refused as a threshold's pct but kept
// as an event's. A missing constant is filled in, but a wrong one fails the decode. A member the
// record does not know is dropped, so {"currency":"eur","rate":2} is written as
// {"currency":"eur"}.
const BudgetCase kBudgetCodecCases[] = {
    {"empty list", &ops::GetOrgBudgetsResponseBody, R"({"object":"list","data":[]})", R"({"data":[],"object":"list"})",
     ""},
    {"list without its constant", &ops::GetOrgBudgetsResponseBody, R"({"data":[]})", R"({"data":[],"object":"list"})",
     ""},
    {"list with another constant", &ops::GetOrgBudgetsResponseBody, R"({"object":"lists","data":[]})", "",
     "const field `object` does not match expected value `list` got `lists`"},
    {"null body", &ops::GetOrgBudgetsResponseBody, "null", R"({"data":null,"object":"list"})", ""},
    {"record keys in order, unknown scope kept, absent members null", &ops::GetOrgBudgetsResponseBody,
     R"({"data":[{"id":"b","scope":"project","scope_id":"o","scope_org_id":null,"owner":"org","period":"daily",)"
     R"("limit":2.5,"spend":{"window":"w","cost_spent":1,"limit":2.5,"pct":40,"status":"ok"}}]})",
     R"({"data":[{"alert_webhook_url":null,"id":"b","limit":2.5,"owner":"org","period":"daily","scope":"project",)"
     R"("scope_id":"o","scope_org_id":null,"spend":{"cost_spent":1,"limit":2.5,"pct":40,"status":"ok","window":"w"},)"
     R"("thresholds":null}],"object":"list"})",
     ""},
    {"thresholds in order, each action before pct; a null gauge is empty", &ops::GetOrgBudgetsResponseBody,
     R"({"data":[{"thresholds":[{"pct":80,"action":"alert"},{"pct":100,"action":"halt"}],"spend":null}]})",
     R"({"data":[{"alert_webhook_url":null,"id":"","limit":0,"owner":"","period":"","scope":"","scope_id":"",)"
     R"("scope_org_id":null,)"
     R"("spend":{"cost_spent":0,"limit":0,"pct":0,"status":"","window":""},)"
     R"("thresholds":[{"action":"alert","pct":80},{"action":"halt","pct":100}]}],"object":"list"})",
     ""},
    {"fractional threshold fails the whole body", &ops::GetOrgBudgetsResponseBody,
     R"({"data":[{"id":"a"},{"thresholds":[{"pct":12.5}]}]})", "", ""},
    {"text where the limit is a number fails the whole body", &ops::GetOrgBudgetsResponseBody,
     R"({"data":[{"limit":"5"}]})", "", ""},
    {"a default budget has no gauge", &ops::GetUserDefaultBudgetsResponseBody,
     R"({"data":[{"id":"d","scope":"user_default","spend":{"pct":1}}]})",
     R"({"data":[{"alert_webhook_url":null,"id":"d","limit":0,"owner":"","period":"","scope":"user_default",)"
     R"("scope_id":"","scope_org_id":null,"thresholds":null}],"object":"list"})",
     ""},
    {"set answer without its gauge gets an empty one", &ops::SetOrgBudgetResponseBody,
     R"({"id":"b","owner":"operator"})",
     R"({"alert_webhook_url":null,"id":"b","limit":0,"owner":"operator","period":"","scope":"","scope_id":"",)"
     R"("scope_org_id":null,"spend":{"cost_spent":0,"limit":0,"pct":0,"status":"","window":""},"thresholds":null})",
     ""},
    {"default set answer", &ops::SetUserDefaultBudgetResponseBody, R"({"id":"b","alert_webhook_url":"https://h"})",
     R"({"alert_webhook_url":"https://h","id":"b","limit":0,"owner":"","period":"","scope":"","scope_id":"",)"
     R"("scope_org_id":null,"thresholds":null})",
     ""},

    // What a set sends: the owner "org" unless given, webhook members only when set.
    {"set body of nothing", &ops::SetOrgBudgetRequestBody, "{}",
     R"({"limit":0,"owner":"org","period":"","thresholds":null})", ""},
    {"set body with everything", &ops::SetOrgBudgetRequestBody,
     R"({"webhook_secret":"s","webhook_url":"https://h","thresholds":[{"pct":80,"action":"block"}],"period":)"
     R"("monthly","owner":"cluster","limit":12.5})",
     R"({"limit":12.5,"owner":"cluster","period":"monthly","thresholds":[{"action":"block","pct":80}],)"
     R"("webhook_secret":"s","webhook_url":"https://h"})",
     ""},
    {"null owner and null webhooks", &ops::SetOrgBudgetRequestBody,
     R"({"owner":null,"period":"daily","limit":1,"thresholds":[],"webhook_url":null,"webhook_secret":null})",
     R"({"limit":1,"owner":"org","period":"daily","thresholds":[],"webhook_secret":null,"webhook_url":null})", ""},
    {"owner in capitals", &ops::SetOrgBudgetRequestBody, R"({"owner":"Org"})", "",
     "invalid value for SetOrgBudgetOwnerRequest: Org"},
    {"yearly team period", &ops::SetTeamBudgetRequestBody, R"({"period":"yearly"})", "",
     "invalid value for SetTeamBudgetPeriodRequest: yearly"},
    {"null period", &ops::SetTeamBudgetRequestBody, R"({"period":null})", "",
     "invalid value for SetTeamBudgetPeriodRequest: "},
    {"warning action on an API key", &ops::SetAPIKeyBudgetRequestBody, R"({"thresholds":[{"pct":5,"action":"warn"}]})",
     "", "invalid value for SetAPIKeyBudgetActionRequest: warn"},
    {"webhook that is a number", &ops::SetOrgBudgetRequestBody, R"({"webhook_url":5})", "", ""},

    {"delete owner", &ops::DeleteOrgBudgetQueryParamOwner, R"("cluster")", R"("cluster")", ""},
    {"delete owner in capitals", &ops::DeleteOrgBudgetQueryParamOwner, R"("Org")", "",
     "invalid value for DeleteOrgBudgetQueryParamOwner: Org"},
    {"deletion with its constant as text", &ops::DeleteOrgBudgetResponseBody,
     R"({"scope":"team_default","scope_id":"t","owner":"boss","deleted":"true"})",
     R"({"deleted":true,"owner":"boss","scope":"team_default","scope_id":"t"})", ""},
    {"deletion without its constant", &ops::DeleteOrgBudgetResponseBody, R"({"scope":"org"})",
     R"({"deleted":true,"owner":"","scope":"org","scope_id":""})", ""},
    {"deletion that deleted nothing", &ops::DeleteOrgBudgetResponseBody, R"({"deleted":false})", "",
     "const field `deleted` does not match expected value `true` got `false`"},

    // Keys in ascending byte order: "pct" before "period_key".
    {"events in order, null and fractional percentages", &ops::ListOrgBudgetEventsResponseBody,
     R"({"object":"list","data":[{"id":"e1","pct":null,"type":"blocked"},{"id":"e2","pct":12.5,"type":"surge",)"
     R"("created_at":"yesterday","spend_snapshot":3,"limit_snapshot":4,"budget_id":"b","period_key":"p",)"
     R"("target_id":"u"},{"id":"e3"}]})",
     R"({"data":[{"budget_id":"","created_at":"","id":"e1","limit_snapshot":0,"pct":null,"period_key":"",)"
     R"("spend_snapshot":0,"target_id":"","type":"blocked"},{"budget_id":"b","created_at":"yesterday","id":"e2",)"
     R"("limit_snapshot":4,"pct":12.5,"period_key":"p","spend_snapshot":3,"target_id":"u","type":"surge"},)"
     R"({"budget_id":"","created_at":"","id":"e3","limit_snapshot":0,"pct":null,"period_key":"",)"
     R"("spend_snapshot":0,"target_id":"","type":""}],"object":"list"})",
     ""},
    {"events without data", &ops::ListOrgBudgetEventsResponseBody, R"({"object":"list"})",
     R"({"data":null,"object":"list"})", ""},
    {"events with a null constant", &ops::ListOrgBudgetEventsResponseBody, R"({"object":null,"data":[]})", "", ""},
    {"event snapshot that is text", &ops::ListOrgBudgetEventsResponseBody, R"({"data":[{"spend_snapshot":"1"}]})", "",
     ""},
    {"currency", &ops::GetCurrencyResponseBody, R"({"currency":"eur","rate":2})", R"({"currency":"eur"})", ""},
};

// Both steps run inside one helper, which returns either the encoded text or a string starting
// with "error: ", so success and failure are told apart by that prefix.
TEST(BudgetRecords, DecodeAndEncodeAgain) {
  for (const BudgetCase& c : kBudgetCodecCases) {
    const std::string got = testing::DecodeAndEncode(c.input, *c.type);
    if (c.output.empty()) {
      // Searching for an empty error text matches at position 0, so a row with neither output nor
      // error accepts any failure, as the fractional threshold row does.
      EXPECT_TRUE(got.starts_with("error: ") && got.find(c.error) != std::string::npos) << c.name << ": " << got;
      // Without this, a row that rightly failed would go on to be compared with its empty output.
      continue;
    }
    EXPECT_EQ(got, c.output) << c.name;
  }
}

// A row of the cross-scope listing is an explicit budget when it carries a gauge, a default one when it does
// not, and kept as it came when it is neither; a bad row spoils only itself.
TEST(BudgetRecords, ListRowsAreToldApartByTheirGauge) {
  // A row to place in the listing, with the union member it must become.
  struct Case {
    std::string_view name;
    std::string_view row;
    std::string_view label;
    std::string_view encoded;  // the row encoded again; empty: as received
  };
  // Shared by the three rows whose gauge is present but lost. The table below holds views into
  // this string and the next one, so both must be declared before it and outlive it.
  const std::string kDefaultRow =
      R"({"alert_webhook_url":null,"id":"r","limit":0,"owner":"","period":"","scope":"","scope_id":"",)"
      R"("scope_org_id":null,"thresholds":null})";
  // The two leading literals join first, and the result is then added to a std::string, which
  // makes the whole expression a std::string.
  const std::string kEmptySpendRow =
      R"({"alert_webhook_url":null,"id":"r","limit":0,"owner":"","period":"","scope":"","scope_id":"",)"
      R"("scope_org_id":null,)" +
      std::string(kZeroSpend) + R"(,"thresholds":null})";
  // Having the "spend" key is not enough to choose the gauge member. An empty object ends up as
  // listBudgets_data_2 and the gauge is dropped, while null ends up as listBudgets_data_1 and is
  // written as a zero gauge. A bad gauge merely moves the row to the second member, but a bad
  // threshold is refused by both, so that row stays raw.
  const Case kCases[] = {
      {"with a gauge", R"({"id":"r","spend":{"pct":5}})", "listBudgets_data_1",
       R"({"alert_webhook_url":null,"id":"r","limit":0,"owner":"","period":"","scope":"","scope_id":"",)"
       R"("scope_org_id":null,"spend":{"cost_spent":0,"limit":0,"pct":5,"status":"","window":""},"thresholds":null})"},
      {"without a gauge", R"({"id":"r","scope":"user_default"})", "listBudgets_data_2",
       R"({"alert_webhook_url":null,"id":"r","limit":0,"owner":"","period":"","scope":"user_default","scope_id":"",)"
       R"("scope_org_id":null,"thresholds":null})"},
      {"an empty gauge", R"({"id":"r","spend":{}})", "listBudgets_data_2", kDefaultRow},
      {"a null gauge", R"({"id":"r","spend":null})", "listBudgets_data_1", kEmptySpendRow},
      {"a gauge that is text", R"({"id":"r","spend":"x"})", "listBudgets_data_2", kDefaultRow},
      {"a fractional gauge", R"({"id":"r","spend":{"pct":1.5}})", "listBudgets_data_2", kDefaultRow},
      {"a fractional threshold", R"({"id":"r","thresholds":[{"pct":12.5}]})", "Unknown", ""},
      {"text", R"("x")", "Unknown", ""},
      {"null", "null", "listBudgets_data_1",
       R"({"alert_webhook_url":null,"id":"","limit":0,"owner":"","period":"","scope":"","scope_id":"",)"
       R"("scope_org_id":null,)"
       R"("spend":{"cost_spent":0,"limit":0,"pct":0,"status":"","window":""},)"
       R"("thresholds":null})"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The row under test follows a good one, so a row that cannot be typed is also shown to leave
    // its neighbour intact.
    const std::string body = R"({"data":[{"id":"first","spend":{"status":"ok"}},)" + std::string(c.row) + "]}";
    Value v;
    // The decode must succeed even for the text and fractional threshold rows, because the
    // fallback applies to the single row and not to the body.
    ASSERT_TRUE(utils::UnmarshalJSON(body, v, ops::ListBudgetsResponseBody, "", true));
    // A reference into v, valid while v lives and its list is not replaced.
    const utils::List& rows = v.field("Data").asList();
    // Both elements are indexed below, so a wrong count has to stop the test first.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].asUnion().label, "listBudgets_data_1");
    EXPECT_EQ(rows[1].asUnion().label, c.label);
    // The label and the union's own state must agree in both directions: raw for "Unknown" and
    // typed for the rest.
    EXPECT_EQ(testing::IsUnknownUnion(rows[1]), c.label == "Unknown");
    if (c.label == "Unknown") {
      // The raw slot holds the received text itself, so it is compared with the row and not with
      // an encoded form.
      EXPECT_EQ(testing::RawSlot(rows[1]), c.row);
    }
    // The element is encoded with the union's own descriptor, which leaves the surrounding list
    // out of the comparison.
    auto out = utils::MarshalJSON(rows[1], ops::ListBudgetsDataUnion);
    ASSERT_TRUE(out) << out.error().Text();
    // An empty expectation stands for the received text, so {"id":"r","thresholds":[{"pct":12.5}]}
    // must come back unchanged.
    EXPECT_EQ(*out, c.encoded.empty() ? c.row : c.encoded);
  }
  // Leniency stops at the rows: "data" holding an object instead of a list fails the whole decode.
  Value v;
  EXPECT_FALSE(utils::UnmarshalJSON(R"({"data":{"id":"r"}})", v, ops::ListBudgetsResponseBody, "", true));
  // A union built by hand has no member set. Encoding must report that rather than write null or
  // an empty object.
  auto empty = utils::MarshalJSON(Value::MakeUnion(ops::ListBudgetsDataUnion), ops::ListBudgetsDataUnion);
  ASSERT_FALSE(empty);
  EXPECT_NE(empty.error().Text().find("could not marshal union type ListBudgetsDataUnion: all fields are null"),
            std::string::npos);
}

// Runs operations through a real Vorn object whose HTTP client is canned. A test shapes the answer
// through client, calls Send, and then reads the recorded request back from the same client.
class BudgetsCalls : public ::testing::Test {
 protected:
  // gtest calls this before each test on a new fixture, so a status or content type set by one
  // test does not reach another.
  void SetUp() override { Connect("https://api.test"); }
  // May be called again within a test to change the server address. It replaces client and sdk
  // together, so what the earlier client recorded is gone afterwards.
  void Connect(std::string serverURL) {
    client = std::make_shared<testing::CannedClient>();
    // One list-shaped answer serves every operation. The set, delete and currency records decode
    // it too, since they ignore members they lack and fill in their own missing ones.
    client->body = R"({"object":"list","data":[]})";
    sdk = std::make_unique<Vorn>(New({WithServerURL(std::move(serverURL)), WithClient(client)}));
  }
  // A request with every input the operation has: its key, an organisation, an owner and a body.
  static Value FullRequest(const utils::OperationDesc& op) {
    // An operation without a request type gets an empty value, the same thing tests pass to Send
    // for no request at all.
    if (op.RequestType == nullptr) return Value();
    Value req = Value::MakeRecord(*op.RequestType);
    // The inputs are found by walking the descriptor, so an operation receives exactly those of
    // the known names it declares, and no code per operation is needed.
    for (const utils::FieldDesc& f : op.RequestType->fields) {
      // The slash shows that the key is escaped within its path segment: "k/1" has to appear as
      // k%2F1.
      if (f.Name == "ID" || f.Name == "APIKeyID") req.field(f.Name) = Value::Text("k/1");
      if (f.Name == "OrgID") req.field(f.Name) = Value::Text("o1");
      // Differs from the body's default owner "org", so a query with owner=cluster proves that the
      // value came from the request.
      if (f.Name == "Owner") req.field(f.Name) = Value::Text("cluster");
      if (f.Name == "Currency") req.field(f.Name) = Value::Text("eur");
      if (f.Name == "Body") {
        // The body is decoded with the field's own type and leaves the owner out, so the default
        // "org" must show up in what is sent. EXPECT is used because the fatal ASSERT macros need
        // a function returning void.
        EXPECT_TRUE(utils::UnmarshalJSON(R"({"period":"weekly","limit":5,"thresholds":[{"pct":80,"action":"block"}]})",
                                         req.field("Body"), *f.Type.base, "", true));
      }
    }
    return req;
  }
  // Sends one operation through the current sdk. SetUp has already connected it, so tests need no
  // preparation unless they want another address.
  Result<utils::OperationResponse> Send(const utils::OperationDesc& op, const Value& req,
                                        std::span<const Option> options = {}) {
    return utils::Call(*sdk, op, http::Context::Background(), req, options);
  }
  // The fixture keeps its own handle so that tests can change the answer and read last, sent and
  // sentBody after a call.
  std::shared_ptr<testing::CannedClient> client;
  std::unique_ptr<Vorn> sdk;
};

// Walks the expected rows and the operations in step, sends a full request for each, and compares
// what the client recorded.
TEST_F(BudgetsCalls, EveryOperationSendsItsVerbPathQueryAndBody) {
  constexpr std::string_view kBase = "https://api.test/api/v1/budgeting";
  // The body from FullRequest after encoding: keys sorted, "action" moved before "pct", and the
  // owner filled in as "org".
  constexpr std::string_view kSetBody =
      R"({"limit":5,"owner":"org","period":"weekly","thresholds":[{"action":"block","pct":80}]})";
  const struct {
    // The path is appended to kBase and includes the escaped key and the query, so the parameter
    // order matters: org_id comes before owner.
    std::string_view id, verb, path, body;
  } kRows[] = {
      {"listBudgets", "GET", "/budgets", ""},
      {"getOrgBudgets", "GET", "/budgets/org?org_id=o1", ""},
      {"setOrgBudget", "PUT", "/budgets/org?org_id=o1", kSetBody},
      {"deleteOrgBudget", "DELETE", "/budgets/org?org_id=o1&owner=cluster", ""},
      {"listOrgBudgetEvents", "GET", "/budgets/org/events?org_id=o1", ""},
      {"getApiKeyBudgets", "GET", "/budgets/apikey/k%2F1", ""},
      {"setApiKeyBudget", "PUT", "/budgets/apikey/k%2F1", kSetBody},
      {"deleteApiKeyBudget", "DELETE", "/budgets/apikey/k%2F1?owner=cluster", ""},
      {"listApiKeyBudgetEvents", "GET", "/budgets/apikey/k%2F1/events", ""},
      {"getUserBudgets", "GET", "/budgets/user/k%2F1?org_id=o1", ""},
      {"setUserBudget", "PUT", "/budgets/user/k%2F1?org_id=o1", kSetBody},
      {"deleteUserBudget", "DELETE", "/budgets/user/k%2F1?org_id=o1&owner=cluster", ""},
      {"listUserBudgetEvents", "GET", "/budgets/user/k%2F1/events?org_id=o1", ""},
      {"getTeamBudgets", "GET", "/budgets/team/k%2F1?org_id=o1", ""},
      {"setTeamBudget", "PUT", "/budgets/team/k%2F1?org_id=o1", kSetBody},
      {"deleteTeamBudget", "DELETE", "/budgets/team/k%2F1?org_id=o1&owner=cluster", ""},
      {"listTeamBudgetEvents", "GET", "/budgets/team/k%2F1/events?org_id=o1", ""},
      {"getExternalUserBudgets", "GET", "/budgets/external-user/k%2F1?org_id=o1", ""},
      {"setExternalUserBudget", "PUT", "/budgets/external-user/k%2F1?org_id=o1", kSetBody},
      {"deleteExternalUserBudget", "DELETE", "/budgets/external-user/k%2F1?org_id=o1&owner=cluster", ""},
      {"listExternalUserBudgetEvents", "GET", "/budgets/external-user/k%2F1/events?org_id=o1", ""},
      {"getUserDefaultBudgets", "GET", "/budgets/user-default?org_id=o1", ""},
      {"setUserDefaultBudget", "PUT", "/budgets/user-default?org_id=o1", kSetBody},
      {"deleteUserDefaultBudget", "DELETE", "/budgets/user-default?org_id=o1&owner=cluster", ""},
      {"listUserDefaultBudgetEvents", "GET", "/budgets/user-default/events?org_id=o1", ""},
      {"getTeamDefaultBudgets", "GET", "/budgets/team-default?org_id=o1", ""},
      {"setTeamDefaultBudget", "PUT", "/budgets/team-default?org_id=o1", kSetBody},
      {"deleteTeamDefaultBudget", "DELETE", "/budgets/team-default?org_id=o1&owner=cluster", ""},
      {"listTeamDefaultBudgetEvents", "GET", "/budgets/team-default/events?org_id=o1", ""},
      {"getExternalUserDefaultBudgets", "GET", "/budgets/external-user-default?org_id=o1", ""},
      {"setExternalUserDefaultBudget", "PUT", "/budgets/external-user-default?org_id=o1", kSetBody},
      {"deleteExternalUserDefaultBudget", "DELETE", "/budgets/external-user-default?org_id=o1&owner=cluster", ""},
      {"listExternalUserDefaultBudgetEvents", "GET", "/budgets/external-user-default/events?org_id=o1", ""},
      {"getCurrency", "GET", "/settings/currency", ""},
      {"setCurrency", "PUT", "/settings/currency", R"({"currency":"eur"})"},
  };
  // Every operation the budgets commands reach, in their table's order.
  const auto operations = testing::GroupOperations("budgets");
  // The rows are indexed by the operations' positions, so unequal counts must stop the test before
  // kRows is read past its end. Adding an operation to the group therefore requires a row here.
  ASSERT_EQ(operations.size(), std::size(kRows));
  for (size_t i = 0; i < operations.size(); ++i) {
    const utils::OperationDesc& op = *operations[i];
    const auto& want = kRows[i];
    SCOPED_TRACE(op.OperationID);
    // Rows and operations are paired by position alone. After a shift every later comparison would
    // be misleading, so the first wrong id ends the test.
    ASSERT_EQ(op.OperationID, want.id);
    auto r = Send(op, FullRequest(op));
    ASSERT_TRUE(r) << r.error().Text();
    EXPECT_EQ(client->last->method, want.verb);
    EXPECT_EQ(client->last->url, std::string(kBase) + std::string(want.path));
    EXPECT_EQ(client->sentBody, want.body);
    // A Content-Type goes out just when there is a body; Accept is expected for every operation.
    EXPECT_EQ(client->last->header.Get("Content-Type"), want.body.empty() ? "" : "application/json");
    EXPECT_EQ(client->last->header.Get("Accept"), "application/json");
    // The decoded answer sits under "Object", so its presence shows that the canned body was read
    // into the operation's record.
    EXPECT_FALSE(r->Record.field("Object").absent());
  }
}

// The two parameters differ when unset: org_id is left out, whereas owner is still written as
// "owner=". An empty organisation is not the same as none and gives "org_id=".
TEST_F(BudgetsCalls, OwnerIsAlwaysSentAndTheOrganisationOnlyWhenGiven) {
  const struct {
    const utils::OperationDesc* op;
    // The optional separates a field that is never assigned from one assigned an empty text; for
    // the organisation these produce different queries.
    std::optional<std::string> owner, orgID;
    std::string_view query;
  } kCases[] = {
      {&ops::kDeleteTeamDefaultBudget, "org", "org_7", "org_id=org_7&owner=org"},
      {&ops::kDeleteTeamDefaultBudget, "cluster", std::nullopt, "owner=cluster"},
      {&ops::kDeleteOrgBudget, "", std::nullopt, "owner="},
      {&ops::kDeleteOrgBudget, std::nullopt, std::nullopt, "owner="},
      {&ops::kDeleteUserDefaultBudget, "", "", "org_id=&owner="},
      {&ops::kDeleteAPIKeyBudget, "org", std::nullopt, "owner=org"},
      {&ops::kGetUserDefaultBudgets, std::nullopt, "org_7", "org_id=org_7"},
      {&ops::kGetUserDefaultBudgets, std::nullopt, std::nullopt, ""},
      {&ops::kListOrgBudgetEvents, std::nullopt, std::nullopt, ""},
      {&ops::kSetOrgBudget, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Format("%s %s", c.op->OperationID, c.query));
    Value req = Value::MakeRecord(*c.op->RequestType);
    if (c.owner) req.field("Owner") = Value::Text(*c.owner);
    if (c.orgID) req.field("OrgID") = Value::Text(*c.orgID);
    // Some of these operations have a key in their path, under one of two names. The index check
    // fills whichever the request type declares and avoids assigning a field it does not have.
    for (std::string_view key : {"ID"sv, "APIKeyID"sv}) {
      if (utils::Resolve(*c.op->RequestType).FieldIndex(key) >= 0) req.field(key) = Value::Text("k");
    }
    ASSERT_TRUE(Send(*c.op, req));
    const std::string& url = client->last->url;
    const size_t q = url.find('?');
    // A URL without a question mark counts as an empty query, which is what the rows without
    // parameters expect.
    EXPECT_EQ(q == std::string::npos ? "" : url.substr(q + 1), c.query);
  }
  // The read and event operations also take no request at all.
  ASSERT_TRUE(Send(ops::kGetOrgBudgets, Value()));
  // The same address as with an empty request record: no org_id and no trailing question mark.
  EXPECT_EQ(client->last->url, "https://api.test/api/v1/budgeting/budgets/org");
}

// Covers a body that was never assigned, one with its webhooks set, and one that cannot be
// encoded.
TEST_F(BudgetsCalls, SetBodiesAlwaysGoOutAndKeepTheirWebhooksWhenSet) {
  // Nothing is assigned to the record, yet the body still goes out with its defaults and a null
  // threshold list. The webhook members are missing because they were not set.
  Value req = Value::MakeRecord(*ops::kSetExternalUserDefaultBudget.RequestType);
  ASSERT_TRUE(Send(ops::kSetExternalUserDefaultBudget, req));
  EXPECT_EQ(client->sentBody, R"({"limit":0,"owner":"org","period":"","thresholds":null})");
  EXPECT_EQ(client->last->header.Get("Content-Type"), "application/json");

  req = Value::MakeRecord(*ops::kSetOrgBudget.RequestType);
  // Decoding straight into the body field keeps an explicit null apart from an absent member, so
  // webhook_url is sent as null here although the previous body left it out.
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"period":"daily","limit":1,"thresholds":[],"webhook_url":null,)"
                                   R"("webhook_secret":"s3"})",
                                   req.field("Body"), ops::SetOrgBudgetRequestBody, "", true));
  ASSERT_TRUE(Send(ops::kSetOrgBudget, req));
  EXPECT_EQ(client->sentBody,
            R"({"limit":1,"owner":"org","period":"daily","thresholds":[],"webhook_secret":"s3","webhook_url":null})");

  // A limit that is not a finite number cannot be written: nothing is sent.
  const int sent = client->sent;
  // JSON has no notation for NaN. The rest of the body was sent successfully just above, so the
  // limit is the one thing that can make this call fail.
  req.field("Body").field("Limit") = Value::Double(std::numeric_limits<double>::quiet_NaN());
  auto r = Send(ops::kSetOrgBudget, req);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().Text().find("error serializing request body: "), std::string::npos) << r.error().Text();
  // An unchanged count shows that the failure came before the client was called.
  EXPECT_EQ(client->sent, sent);
}

TEST_F(BudgetsCalls, BaseURLPathAndTrailingSlash) {
  // The address has both a path and a trailing slash. The path must be kept, and the join must
  // give a single slash: /base/ followed by api/v1 becomes /base/api/v1.
  Connect("https://api.test/base/");
  ASSERT_TRUE(Send(ops::kGetOrgBudgets, Value()));
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/budgeting/budgets/org");
  Value req = Value::MakeRecord(*ops::kGetUserBudgets.RequestType);
  // Unescaped, these characters would begin a query and a fragment and cut the key short; they
  // must arrive as %3F and %23.
  req.field("ID") = Value::Text("a?b#c");
  ASSERT_TRUE(Send(ops::kGetUserBudgets, req));
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/budgeting/budgets/user/a%3Fb%23c");
}

// Success needs status 200 together with a JSON content type, which is matched without regard to
// case or to parameters such as charset.
TEST_F(BudgetsCalls, AnswersOutsideTheOneSuccessFail) {
  // The wording depends on what went wrong: 201 and 204 are unknown status codes, 404 and 503 are
  // API errors, and a 200 with another or an empty content type is reported by that type.
  const struct {
    int status;
    std::string_view contentType, text;  // text: the default error's, empty when the call succeeds
  } kCases[] = {
      {200, "application/json; charset=utf-8", ""},
      {200, "APPLICATION/JSON", ""},
      {204, "application/json", "unknown status code returned: Status 204\n"},
      {201, "application/json", "unknown status code returned: Status 201\n"},
      {404, "application/json", "API error occurred: Status 404\n"},
      {503, "text/plain", "API error occurred: Status 503\n"},
      {200, "text/html", "unknown content-type received: text/html: Status 200\n"},
      {200, "", "unknown content-type received: : Status 200\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Format("%d %s", c.status, c.contentType));
    // The client is shared by all rows, so status and content type are both set each time and
    // nothing is left from the row before.
    client->status = c.status;
    client->contentType = std::string(c.contentType);
    auto r = Send(ops::kDeleteOrgBudget, FullRequest(ops::kDeleteOrgBudget));
    if (c.text.empty()) {
      ASSERT_TRUE(r) << r.error().Text();
      continue;
    }
    ASSERT_FALSE(r);
    // The typed error is looked up in the returned one, so the type is checked as well as the
    // text.
    const auto* e = FindAs<sdkerrors::SDKDefaultError>(r.error());
    ASSERT_NE(e, nullptr) << r.error().Text();
    // The error text is the headline followed by the received body, so a 404 reads "API error
    // occurred: Status 404", a newline, and then the canned list.
    EXPECT_EQ(r.error().Text(), std::string(c.text) + client->body);
  }
}

// The same listing call with decoding switched off still succeeds, but no "Object" is filled in,
// so callers using this option must not expect a decoded record.
TEST_F(BudgetsCalls, SkippedDecodingLeavesTheObjectAbsent) {
  // Held in an array because Send takes its options as a span, which does not own them.
  const Option skip[] = {WithSkipDeserialization()};
  auto r = Send(ops::kListBudgets, Value(), skip);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_TRUE(r->Record.field("Object").absent());
}

}  // namespace
}  // namespace vorn::sdk
