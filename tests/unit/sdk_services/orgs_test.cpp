// The organization, team and service-account records and operations: the JSON-value unions of the metadata, the
// metadata's own codec, the own security record of organization get and update, and which statuses become which
// typed errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/auth/orgs/errors.h"
#include "api/auth/orgs/model.h"
#include "api/auth/serviceaccounts/model.h"
#include "api/auth/teams/model.h"
#include "api/shared/jsonvalue.h"
#include "base/gofmt.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/security.h"
#include "support/canned_client.h"
#include "support/group_operations.h"
#include "support/union_state.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::TypeDesc;
using utils::Value;

// A row of the codec table. Here an empty output marks a decoding that must fail, and error may
// stay empty as well when the failure matters but its wording does not, as for a codeConfig given
// as a text.
struct OrgCase {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  // Empty is free to serve as the failure mark because every encoded value has at least one
  // character; even the empty text is written as two quotes.
  std::string_view output;  // the value encoded again; empty when decoding must fail
  // Looked for as a part of the error text, and read only when output is empty.
  std::string_view error;   // the decoding error, when it must fail
  // When set, the test also insists that the decoded value is a union. The answer-side union uses
  // the label Unknown for input it kept raw.
  std::string_view label;   // the member label of a union value, when checked
};

// Numbers pass through a double: 9007199254740993 is two to the 53 plus one, lies halfway between
// two doubles and rounds to the even one, 9007199254740992. 1e400 exceeds the largest double,
// about 1.8e308, so Schema0 refuses it, even inside an array, while Schema1 keeps its text. A null
// at the top becomes the empty text, but a null inside an array or object stays null.
const OrgCase kOrgCodecCases[] = {
    {"text", &components::Schema0, R"("abc")", R"("abc")", "", "str"},
    {"fraction", &components::Schema0, "1.5", "1.5", "", "number"},
    {"integer comes back as written", &components::Schema0, "1", "1", "", "number"},
    {"integer beyond two to the 53", &components::Schema0, "9007199254740993", "9007199254740992", "", "number"},
    {"boolean", &components::Schema0, "true", "true", "", "boolean"},
    {"empty array", &components::Schema0, "[]", "[]", "", "arrayOfSchema0"},
    {"empty object", &components::Schema0, "{}", "{}", "", "mapOfSchema0"},
    {"array with a null element", &components::Schema0, R"([1,"a",null])", R"([1,"a",null])", "", "arrayOfSchema0"},
    {"object keys sorted, null entry kept", &components::Schema0, R"({"b":1,"a":{"k":null}})",
     R"({"a":{"k":null},"b":1})", "", "mapOfSchema0"},
    {"null is the empty text", &components::Schema0, "null", R"("")", "", "str"},
    {"number beyond a double fails", &components::Schema0, "1e400", "",
     "could not unmarshal `1e400` into any supported union types for Schema0", ""},
    {"array holding a number beyond a double fails", &components::Schema0, "[1,1e400]", "",
     "could not unmarshal `[1,1e400]` into any supported union types for Schema0", ""},
    {"answer side keeps a number beyond a double", &components::Schema1, "1e400", "1e400", "", "Unknown"},
    {"answer side nested unknown element", &components::Schema1, "[1,1e400]", "[1,1e400]", "", "arrayOfSchema1"},
    {"answer side text", &components::Schema1, R"("x")", R"("x")", "", "str"},
    {"metadata keys in order", &components::OrganizationMetadata, R"({"z":"t","codeConfig":null,"a":1})",
     R"({"a":1,"codeConfig":null,"z":"t"})", "", ""},
    {"empty metadata", &components::OrganizationMetadata, "{}", "{}", "", ""},
    {"metadata null extra key", &components::OrganizationMetadata, R"({"k":null,"l":[],"m":{}})",
     R"({"k":null,"l":[],"m":{}})", "", ""},
    {"code config drops further keys", &components::OrganizationMetadata,
     R"({"codeConfig":{"releaseManifestUrl":"u","x":1}})", R"({"codeConfig":{"releaseManifestUrl":"u"}})", "", ""},
    {"code config that is not an object", &components::OrganizationMetadata, R"({"codeConfig":"u"})", "", "", ""},
    {"metadata that is an array", &components::OrganizationMetadata, "[1]", "", "", ""},
    {"metadata extra value beyond a double", &components::OrganizationMetadata, R"({"a":1e400})", "",
     "could not unmarshal `1e400` into any supported union types for Schema0", ""},
    {"answer metadata keeps a value beyond a double", &components::OrganizationMetadataOutput, R"({"a":1e400})",
     R"({"a":1e400})", "", ""},
    {"metadata integer beyond two to the 53", &components::OrganizationMetadata, R"({"n":9007199254740993})",
     R"({"n":9007199254740992})", "", ""},
    {"closed quota period", &operations::UpdateOrgQuotaRequestBody, R"({"quotaPeriod":"Day"})", "",
     "invalid value for QuotaPeriodRequest: Day", ""},
    {"quota body with only the maximum", &operations::UpdateOrgQuotaRequestBody, R"({"quotaMax":5})",
     R"({"quotaMax":5})", "", ""},
    {"rate-limit body null window is absent", &operations::UpdateOrgRateLimitRequestBody,
     R"({"rateLimitTimeWindow":null,"rateLimitMax":null})", R"({"rateLimitMax":null})", "", ""},
};

// Checks use ASSERT for the steps that later lines rely on, so a row failing at one of them ends
// the test and the rows after it are not tried.
TEST(OrgRecords, DecodeAndEncodeAgain) {
  for (const OrgCase& c : kOrgCodecCases) {
    // Adds the row's name to any failure below, so the individual checks need not print it.
    SCOPED_TRACE(c.name);
    // A new value for each row, because a failed read may leave an earlier member in place and so
    // carry state from row to row.
    Value v;
    auto decoded = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    if (c.output.empty()) {
      ASSERT_FALSE(decoded);
      // Rows such as metadata given as [1] stop at the fact of failure and leave the wording open.
      if (!c.error.empty()) {
        EXPECT_NE(decoded.error().Text().find(c.error), std::string::npos) << decoded.error().Text();
      }
      continue;
    }
    ASSERT_TRUE(decoded) << decoded.error().Text();
    if (!c.label.empty()) {
      // Confirms the state before asUnion is called, so that a record or an empty value is
      // reported as a failure instead of being read as a union.
      ASSERT_EQ(v.state(), Value::State::Union);
      EXPECT_EQ(v.asUnion().label, c.label);
    }
    auto out = utils::MarshalJSON(v, *c.type);
    ASSERT_TRUE(out) << out.error().Text();
    // Exact text, so this also pins the sorted object keys: {"b":1,"a":{"k":null}} has to come
    // back with "a" first.
    EXPECT_EQ(*out, c.output);
  }
}

// 2.5 is taken by the number member; 1e400 then fits no member of Schema0, the read fails, and the
// value must still encode as 2.5. Callers can therefore keep using a value after a refused read.
TEST(OrgRecords, RequestSideUnionKeepsItsValueOnFailure) {
  Value v;
  ASSERT_TRUE(utils::UnmarshalJSON("2.5", v, components::Schema0, "", true));
  EXPECT_FALSE(utils::UnmarshalJSON("1e400", v, components::Schema0, "", true));
  EXPECT_EQ(*utils::MarshalJSON(v, components::Schema0), "2.5");
}

// The counterpart for Schema1, where the second read succeeds by keeping the raw text. The text
// member "x" has to be gone by then, or the union would hold both a member and raw input, and
// encoding could write the stale one.
TEST(OrgRecords, AnswerSideUnionForgetsItsEarlierMember) {
  Value v;
  ASSERT_TRUE(utils::UnmarshalJSON(R"("x")", v, components::Schema1, "", true));
  ASSERT_TRUE(utils::UnmarshalJSON("1e400", v, components::Schema1, "", true));
  EXPECT_TRUE(testing::IsUnknownUnion(v));
  EXPECT_EQ(testing::RawSlot(v), "1e400");
  EXPECT_EQ(*utils::MarshalJSON(v, components::Schema1), "1e400");
}

// A union that was never decoded has neither a member nor raw text, so there is nothing to write.
// This differs from an unknown answer value, which encodes from its raw text. The type's name is
// put into the expected message, so each union has to report itself.
TEST(OrgRecords, EmptyUnionsFailToEncode) {
  for (const TypeDesc* t : {&components::Schema0, &components::Schema1}) {
    auto out = utils::MarshalJSON(Value::MakeUnion(*t), *t);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().Text().find(Format("could not marshal union type %s: all fields are null", t->name)),
              std::string::npos)
        << out.error().Text();
  }
}

using OrgsClient = testing::CannedClient;

// The client-wide security has a single bearer credential, sent in the Authorization header. Its
// field shares the name BearerAuth with the operations' own records.
constexpr utils::FieldDesc kGlobalSecurityFields[] = {
    {"BearerAuth"sv, utils::Ptr(utils::kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
// constinit makes the compiler reject this unless it is initialised at compile time, so it does
// not depend on the order in which static objects of different files are set up.
constinit const TypeDesc GlobalSecurity = utils::Record("orgstest"sv, "Security"sv, kGlobalSecurityFields);

// Each test gets a new client and SDK. A test sets the client's status and body, makes a call,
// then reads what was sent from last and sentBody, which describe the latest request.
class OrgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_shared<OrgsClient>();
    Value sec = Value::MakeRecord(GlobalSecurity);
    // A recognisable text: "Bearer configured" in a request shows that the client-wide credential
    // was used.
    sec.field("BearerAuth") = Value::Text("configured");
    // The record is moved into the options and must not be used afterwards. The client is passed
    // as a shared pointer, so the fixture can still change its answers and inspect its requests.
    sdk = std::make_unique<Vorn>(
        New({WithSecurity(GlobalSecurity, std::move(sec)), WithServerURL("https://api.test"), WithClient(client)}));
  }
  // Sends op with the given organization id. Without security the SDK's configured credential
  // applies; with it, the record must match op.SecurityType, which is dereferenced and so must not
  // be null. The request type must have an OrgID field.
  Result<utils::OperationResponse> Call(const utils::OperationDesc& op, std::string_view orgID,
                                        const Value* security = nullptr) {
    Value req = Value::MakeRecord(*op.RequestType);
    req.field("OrgID") = Value::Text(std::string(orgID));
    // Fills a required body and leaves an optional one unset, which the test of absent bodies
    // relies on. The content is decoded as an organization update, so an operation whose required
    // body has another type needs its own handling here.
    if (op.Body != nullptr && !op.Body->Optional) {
      EXPECT_TRUE(
          utils::UnmarshalJSON(R"({"metadata":{}})", req.field("Body"), components::UpdateOrganizationBody, "", true));
    }
    if (security == nullptr) return utils::Call(*sdk, op, http::Context::Background(), req);
    // A local whose address goes into the call, so it has to outlive that call, which it does by
    // returning only after Call is done.
    utils::SecuritySource source = utils::AsSecuritySource(*op.SecurityType, *security);
    return utils::Call(*sdk, op, http::Context::Background(), req, {}, &source);
  }
  // An empty argument leaves its field unset instead of storing an empty text, so the cases can
  // tell an absent credential from a given one.
  Value OwnSecurity(const TypeDesc& t, std::string_view bearer, std::string_view cookie) {
    Value v = Value::MakeRecord(t);
    if (!bearer.empty()) v.field("BearerAuth") = Value::Text(std::string(bearer));
    if (!cookie.empty()) v.field("SessionCookie") = Value::Text(std::string(cookie));
    return v;
  }
  // Declared before sdk, so it is destroyed after it.
  std::shared_ptr<OrgsClient> client;
  std::unique_ptr<Vorn> sdk;
};

TEST_F(OrgsTest, OwnSecurityNeverSendsTheConfiguredCredential) {
  // With both credentials the bearer wins and no cookie goes out. A token that already starts with
  // "Bearer " does not get the prefix twice. With neither, both headers stay empty, and the
  // configured credential does not step in.
  const struct {
    std::string_view bearer, cookie, wantAuthorization, wantCookie;
  } kCases[] = {
      {"", "", "", ""},
      {"", "C", "", "__Secure-vorn-auth-v2.session_token=C"},
      {"T", "C", "Bearer T", ""},
      {"Bearer T", "", "Bearer T", ""},
  };
  for (const utils::OperationDesc* op : {&operations::kGetOrgByID, &operations::kUpdateOrganization}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(Format("%s %s/%s", op->OperationID, c.bearer, c.cookie));
      Value sec = OwnSecurity(*op->SecurityType, c.bearer, c.cookie);
      ASSERT_TRUE(Call(*op, "O", &sec));
      EXPECT_EQ(client->last->header.Get("Authorization"), c.wantAuthorization);
      EXPECT_EQ(client->last->header.Get("Cookie"), c.wantCookie);
    }
  }
  // The control case: the quota operation takes no record of its own, and the same client sends
  // the configured credential. The empty headers above are therefore due to the own record, not to
  // a client without credentials.
  ASSERT_TRUE(Call(operations::kGetOrgQuota, "O"));
  EXPECT_EQ(client->last->header.Get("Authorization"), "Bearer configured");
}

TEST_F(OrgsTest, UpdateAlwaysSendsTheMetadataAndTheOptionalBodiesMayBeAbsent) {
  Value sec = OwnSecurity(operations::UpdateOrganizationSecurity, "", "");
  ASSERT_TRUE(Call(operations::kUpdateOrganization, "O", &sec));
  EXPECT_EQ(client->sentBody, R"({"metadata":{}})");
  // Call leaves these optional bodies unset, so nothing is sent and no Content-Type is announced,
  // yet the method stays PATCH.
  for (const utils::OperationDesc* op : {&operations::kUpdateOrgQuota, &operations::kUpdateOrgRateLimit}) {
    ASSERT_TRUE(Call(*op, "a/b"));
    EXPECT_EQ(client->sentBody, "");
    EXPECT_EQ(client->last->header.Get("Content-Type"), "");
    EXPECT_EQ(client->last->method, "PATCH");
  }
  // Reads the last request of the loop, the rate-limit update, so the order of that list matters.
  // The slash in "a/b" is written as %2F and the id remains one path segment.
  EXPECT_EQ(client->last->url, "https://api.test/api/v1/authentication/orgs/a%2Fb/rate-limit");
}

TEST_F(OrgsTest, ExtraStatusesOfGetAndUpdateAreTypedErrors) {
  // Rows pair the same status on different operations: 500 is typed for getting an organization
  // but falls to the default error for its quota, and 413 is typed for the organization update but
  // not for the quota update.
  const struct {
    const utils::OperationDesc* op;
    int status;
    const TypeDesc* typed;  // nullptr: the default error
  } kCases[] = {
      {&operations::kGetOrgByID, 500, &sdkerrors::GetOrgByIDInternalServerError},
      {&operations::kGetOrgQuota, 500, nullptr},
      {&operations::kUpdateOrganization, 413, &sdkerrors::UpdateOrganizationRequestEntityTooLargeError},
      {&operations::kUpdateOrgQuota, 413, nullptr},
      {&operations::kUpdateOrganization, 400, &sdkerrors::UpdateOrganizationBadRequestError},
      {&operations::kGetOrgRateLimit, 410, &sdkerrors::GetOrgRateLimitGoneError},
      {&operations::kUpdateOrgRateLimit, 429, &sdkerrors::UpdateOrgRateLimitTooManyRequestsError},
      {&operations::kUpdateOrgRateLimit, 500, nullptr},
  };
  client->body = R"({"message":"m","details":[{"path":"p","message":"d"}]})";
  for (const auto& c : kCases) {
    SCOPED_TRACE(Format("%s %d", c.op->OperationID, c.status));
    client->status = c.status;
    // Operations with their own security get an empty record; for the others a null pointer is
    // passed, because Call would dereference their missing SecurityType.
    Value sec = c.op->SecurityType ? OwnSecurity(*c.op->SecurityType, "", "") : Value();
    auto r = Call(*c.op, "O", c.op->SecurityType ? &sec : nullptr);
    ASSERT_FALSE(r);
    const auto* typed = FindAs<sdkerrors::TypedError>(r.error());
    if (c.typed == nullptr) {
      EXPECT_EQ(typed, nullptr);
      ASSERT_NE(FindAs<sdkerrors::SDKDefaultError>(r.error()), nullptr);
      // The default error shows the status and the body as received, with details intact, unlike a
      // typed error, which prints only the keys its record knows.
      EXPECT_EQ(r.error().Text(), Format("API error occurred: Status %d\n", c.status) + client->body);
      continue;
    }
    ASSERT_NE(typed, nullptr) << r.error().Text();
    // Compares descriptor addresses, so a different type that happened to have the same name would
    // not pass.
    EXPECT_EQ(typed->Type, c.typed);
  }
  // Only the bad request of update keeps its details.
  client->status = 400;
  // The client still answers with the body set above, so both operations receive identical details
  // and differ only in what their error types retain.
  Value sec = OwnSecurity(operations::UpdateOrganizationSecurity, "", "");
  auto r = Call(operations::kUpdateOrganization, "O", &sec);
  EXPECT_EQ(r.error().Text(), R"({"message":"m","details":[{"path":"p","message":"d"}]})");
  sec = OwnSecurity(operations::GetOrgByIDSecurity, "", "");
  r = Call(operations::kGetOrgByID, "O", &sec);
  EXPECT_EQ(r.error().Text(), R"({"message":"m"})");
}

// The seven declared statuses of every team and service-account operation decode into errors named after the
// operation; any other error status is the default error.
TEST_F(OrgsTest, TeamAndServiceAccountErrorsAreNamedAfterTheirOperation) {
  // Spelled out because the names cannot be derived by capitalising the id:
  // listServiceAccountApiKeys becomes ListServiceAccountAPIKeys.
  const std::pair<std::string_view, std::string_view> kStems[] = {
      {"createTeam", "CreateTeam"},
      {"listTeams", "ListTeams"},
      {"getTeam", "GetTeam"},
      {"updateTeam", "UpdateTeam"},
      {"deleteTeam", "DeleteTeam"},
      {"addTeamMember", "AddTeamMember"},
      {"listTeamMembers", "ListTeamMembers"},
      {"removeTeamMember", "RemoveTeamMember"},
      {"createServiceAccount", "CreateServiceAccount"},
      {"listServiceAccounts", "ListServiceAccounts"},
      {"getServiceAccount", "GetServiceAccount"},
      {"deleteServiceAccount", "DeleteServiceAccount"},
      {"listServiceAccountApiKeys", "ListServiceAccountAPIKeys"},
      {"updateServiceAccountApiKey", "UpdateServiceAccountAPIKey"},
      {"deleteServiceAccountApiKey", "DeleteServiceAccountAPIKey"},
      {"regenerateServiceAccountApiKey", "RegenerateServiceAccountAPIKey"},
  };
  // The second text is the middle of the error's name; an empty one stands for a status without a
  // typed error.
  const std::pair<int, std::string_view> kStatuses[] = {
      {400, "BadRequest"}, {401, "Unauthorized"}, {403, "Forbidden"},       {404, "NotFound"},
      {409, "Conflict"},   {410, "Gone"},         {429, "TooManyRequests"}, {500, ""},
  };
  client->body = R"({"message":"m"})";
  size_t seen = 0;
  for (std::string_view group : {"auth teams"sv, "auth service-accounts"sv}) {
    for (const utils::OperationDesc* op : testing::GroupOperations(group)) {
      std::string_view stem;
      for (const auto& [id, s] : kStems) {
        if (id == op->OperationID) stem = s;
      }
      // An operation added to either group fails here until it gets a line in the table.
      ASSERT_FALSE(stem.empty()) << op->OperationID;
      ++seen;
      Value req = Value::MakeRecord(*op->RequestType);
      for (std::string_view id : {"OrgID"sv, "TeamID"sv, "MemberID"sv, "SaID"sv, "KeyID"sv}) {
        // The requests differ in which ids they have, so a field is set only after its name is
        // found in the request's own descriptor.
        for (const utils::FieldDesc& f : op->RequestType->fields) {
          if (f.Name == id) req.field(id) = Value::Text("x");
        }
      }
      for (const auto& [status, name] : kStatuses) {
        SCOPED_TRACE(Format("%s %d", op->OperationID, status));
        client->status = status;
        // Bypasses the fixture's Call, which would set OrgID regardless and fill a required body
        // as an organization update.
        auto r = utils::Call(*sdk, *op, http::Context::Background(), req);
        ASSERT_FALSE(r);
        const auto* typed = FindAs<sdkerrors::TypedError>(r.error());
        if (name.empty()) {
          EXPECT_EQ(typed, nullptr);
          EXPECT_NE(FindAs<sdkerrors::SDKDefaultError>(r.error()), nullptr);
          continue;
        }
        ASSERT_NE(typed, nullptr) << r.error().Text();
        // For example, updateServiceAccountApiKey with status 429 must give
        // UpdateServiceAccountAPIKeyTooManyRequestsError.
        EXPECT_EQ(typed->Type->name, Format("%s%sError", stem, name));
        EXPECT_EQ(r.error().Text(), R"({"message":"m"})");
      }
    }
  }
  // Covers the other direction: a table line whose operation is no longer in the groups leaves the
  // count below sixteen. It also catches a group that came back empty, for which the loops would
  // check nothing.
  EXPECT_EQ(seen, std::size(kStems));
}

}  // namespace
}  // namespace vorn::sdk
