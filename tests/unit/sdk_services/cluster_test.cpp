// The cluster administration records and operations: the defaulted closed role, the three-state invitation fields,
// number counts, the kept unknown keys of an acceptance, and which statuses become which typed errors (with the
// texts of the errors that carry more than a message).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/auth/cluster/model.h"
#include "base/gofmt.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/security.h"
#include "support/canned_client.h"
#include "support/codec_cases.h"
#include "support/group_operations.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::TypeDesc;
using utils::Value;

// Each row decodes its input and encodes the value again. Keys come out in alphabetical order
// whatever order they arrived in: resend, role, email becomes email, resend, role. The rows also
// tell apart the kinds of missing key: createdAt is written as an empty string, email in an
// invitation as null, and claimedAt is left out unless the input had it, with an explicit null
// kept as null. Unknown keys survive inside user and organization, while the top-level extra is
// dropped.
constexpr testing::CodecCase kClusterCodecCases[] = {
    {"row without a role gets member", &operations::InviteClusterOrgMembersInvitation, R"({"email":"x"})", "",
     R"({"email":"x","role":"member"})"},
    {"row with a null role gets member", &operations::InviteClusterOrgMembersInvitation, R"({"email":"x","role":null})",
     "", R"({"email":"x","role":"member"})"},
    {"row keeps admin and a false resend", &operations::InviteClusterOrgMembersInvitation,
     R"({"resend":false,"role":"admin","email":"x"})", "", R"({"email":"x","resend":false,"role":"admin"})"},
    {"disabled seed writes all three keys", &components::ClusterInviteSeedCompute, R"({"enabled":false})", "",
     R"({"enabled":false,"maxLiveJobs":null,"maxLiveServices":null})"},
    {"seed keeps an unknown period", &components::ClusterInviteSeedQuota, R"({"enabled":true,"period":"year","max":1})",
     "", R"({"enabled":true,"max":1,"period":"year"})"},
    {"empty invite request", &operations::CreateClusterInviteRequest, "{}", "", "{}"},
    {"invite request keeps an empty model list", &operations::CreateClusterInviteRequest, R"({"modelIds":[]})", "",
     R"({"modelIds":[]})"},
    {"invite request drops a null model list", &operations::CreateClusterInviteRequest, R"({"modelIds":null})", "",
     "{}"},
    {"acceptance writes present false flags", &operations::AcceptClusterInviteRequest,
     R"({"token":"t","orgName":"o","email":"e","passwordless":false})", "",
     R"({"email":"e","orgName":"o","passwordless":false,"token":"t"})"},
    {"acceptance without its required keys still decodes", &operations::AcceptClusterInviteRequest, "{}", "",
     R"({"email":"","orgName":"","token":""})"},
    {"claimed states: absent, null, a time", &operations::ListClusterInvitesResponseBody,
     R"({"invitations":[{"id":"a"},{"id":"b","claimedAt":null,"emailSent":null},{"id":"c","claimedAt":"t","emailSent":false}]})",
     "",
     R"({"invitations":[{"createdAt":"","email":null,"expiresAt":"","id":"a","seedAvailableModels":null,"suggestedOrgName":null},)"
     R"({"claimedAt":null,"createdAt":"","email":null,"emailSent":null,"expiresAt":"","id":"b","seedAvailableModels":null,"suggestedOrgName":null},)"
     R"({"claimedAt":"t","createdAt":"","email":null,"emailSent":false,"expiresAt":"","id":"c","seedAvailableModels":null,"suggestedOrgName":null}]})"},
    {"counts are numbers written in the shortest form", &operations::GetClusterOrgResponseBody,
     R"({"id":"o","memberCount":3,"apiKeyCount":2.5,"status":"archived"})", "",
     R"({"apiKeyCount":2.5,"createdAt":"","id":"o","logo":null,"memberCount":3,"name":"","slug":"","status":"archived"})"},
    {"acceptance keeps unknown keys of the user and the organization only",
     &operations::AcceptClusterInviteResponseBody,
     R"({"user":{"id":"u","z":[1,null],"a":{"b":true}},"organization":{"slug":"s","id":"o","plan":"x"},"message":"m","extra":1})",
     "",
     R"({"apiKey":null,"message":"m","organization":{"id":"o","plan":"x","slug":"s"},"user":{"a":{"b":true},"id":"u","z":[1,null]}})"},
    {"issued key keeps its three states", &operations::ReissueOwnerKeyResponseBody,
     R"({"message":"m","userId":"u","apiKey":{"id":"k","name":null,"key":"sk","userType":"robot","scopes":[]}})", "",
     R"({"apiKey":{"id":"k","key":"sk","name":null,"orgId":null,"scopes":[],"teamId":null,"userId":"","userType":"robot"},"message":"m","userId":"u"})"},
};

TEST(ClusterRecords, DecodeAndEncodeAgain) {
  for (const testing::CodecCase& c : kClusterCodecCases) {
    // The row name is attached to any failure in this pass, since the rows share the same
    // assertions.
    SCOPED_TRACE(c.name);
    Value v;
    auto decoded = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    // A row that does not decode ends the whole test, whereas a wrong encoding below is recorded
    // and the next rows still run.
    ASSERT_TRUE(decoded) << decoded.error().Text();
    EXPECT_EQ(testing::Encode(v, *c.type), c.output);
  }
}

TEST(ClusterRecords, TheRoleIsClosed) {
  // An absent or null role becomes member, but an empty string is a value and is refused like any
  // other unknown one. Matching is case-sensitive, so Member fails too.
  for (std::string_view role : {"owner"sv, "Member"sv, ""sv}) {
    Value v;
    // The role is pasted into the JSON without escaping, which works because none of these values
    // holds a quote or a backslash.
    auto decoded = utils::UnmarshalJSON(Format(R"({"email":"x","role":"%s"})", role), v,
                                        operations::InviteClusterOrgMembersInvitation, "", true);
    ASSERT_FALSE(decoded) << role;
    EXPECT_NE(decoded.error().Text().find(Format("invalid value for InviteClusterOrgMembersRole: %s", role)),
              std::string::npos)
        << decoded.error().Text();
  }
}

// Runs any operation of the group against a canned answer. The SDK is built without credentials;
// operations that declare their own security receive a source for each call.
class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_shared<testing::CannedClient>();
    sdk = std::make_unique<Vorn>(New({WithServerURL("https://api.test"), WithClient(client)}));
  }
  Result<utils::OperationResponse> Call(const utils::OperationDesc& op) {
    // An operation without a request type is called with a default value instead of a record.
    Value req = op.RequestType != nullptr ? Value::MakeRecord(*op.RequestType) : Value();
    // Only these two fields are filled, and only where the request type has them, as a negative
    // index means it does not. Everything else in the record is left unset, so one helper serves
    // requests of different shapes.
    for (std::string_view field : {"ID"sv, "Token"sv}) {
      if (op.RequestType != nullptr && utils::Resolve(*op.RequestType).FieldIndex(field) >= 0) {
        req.field(field) = Value::Text("x");
      }
    }
    if (op.Security != utils::SecurityKind::Own) return utils::Call(*sdk, op, http::Context::Background(), req);
    // The security record is left unfilled, since these tests look only at how answers are
    // handled. The source is passed by pointer and must outlive the call, which it does as a local
    // of this function.
    utils::SecuritySource source = utils::AsSecuritySource(*op.SecurityType, Value::MakeRecord(*op.SecurityType));
    return utils::Call(*sdk, op, http::Context::Background(), req, {}, &source);
  }
  std::shared_ptr<testing::CannedClient> client;
  std::unique_ptr<Vorn> sdk;
};

// The seven declared statuses of every operation decode into errors named after it; 503 is the shared
// service-unavailable error for acceptance alone, and any other error status is the default error.
TEST_F(ClusterTest, ErrorsAreNamedAfterTheirOperation) {
  // The name is the middle part of the expected error type. An empty name stands for the default
  // error, with the 503 of acceptClusterInvite as the one exception handled in the loop.
  const std::pair<int, std::string_view> kStatuses[] = {
      {400, "BadRequest"}, {401, "Unauthorized"},    {403, "Forbidden"}, {404, "NotFound"}, {409, "Conflict"},
      {410, "Gone"},       {429, "TooManyRequests"}, {500, ""},          {503, ""},
  };
  // One message-only body serves all statuses, so only the status and the operation can change the
  // error type.
  client->body = R"({"message":"m"})";
  const auto operations = testing::GroupOperations("auth cluster");
  // The exact count keeps the loop from passing over an empty or shortened list. It has to be
  // updated when an operation joins or leaves the group.
  ASSERT_EQ(operations.size(), 13u);
  for (const utils::OperationDesc* op : operations) {
    std::string stem(op->OperationID);
    // Type names start with a capital while operation IDs start with a small letter. The
    // arithmetic holds only for a first letter from a to z: acceptClusterInvite becomes
    // AcceptClusterInvite, and status 404 then expects AcceptClusterInviteNotFoundError.
    stem[0] = static_cast<char>(stem[0] - 'a' + 'A');
    for (const auto& [status, name] : kStatuses) {
      SCOPED_TRACE(Format("%s %d", op->OperationID, status));
      client->status = status;
      auto r = Call(*op);
      ASSERT_FALSE(r);
      const auto* typed = FindAs<sdkerrors::TypedError>(r.error());
      const bool unavailable = status == 503 && op->OperationID == "acceptClusterInvite";
      // Both sides are checked here: no typed error may be found, and the default error must be. A
      // 500 takes this path for each operation, a 503 for all but acceptance.
      if (name.empty() && !unavailable) {
        EXPECT_EQ(typed, nullptr);
        EXPECT_NE(FindAs<sdkerrors::SDKDefaultError>(r.error()), nullptr);
        continue;
      }
      // This has to stop the test on failure, because the next line dereferences the pointer.
      ASSERT_NE(typed, nullptr) << r.error().Text();
      EXPECT_EQ(typed->Type->name, unavailable ? "ServiceUnavailableError" : Format("%s%sError", stem, name));
      // The text of a typed error is its record written as JSON, not a bare message.
      EXPECT_EQ(r.error().Text(), R"({"message":"m"})");
    }
  }
}

// The two bad-request errors that say more than the message list their members in declaration order.
TEST_F(ClusterTest, RicherBadRequestErrorsKeepTheirFieldOrder) {
  client->status = 400;
  // The code is sent first but expected second. Neither arrival order nor the alphabetical order
  // of the codec rows would give that text, so the check pins declaration order.
  client->body = R"({"code":"reserved_org_slug","message":"reserved"})";
  auto r = Call(operations::kAcceptClusterInvite);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), R"({"message":"reserved","code":"reserved_org_slug"})");
  // The nested entry is reversed as well, so the order must hold inside the list elements:
  // message, path arrives and path, message is expected.
  client->body = R"({"details":[{"message":"too few","path":"invitations"}],"message":"invalid"})";
  r = Call(operations::kInviteClusterOrgMembers);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), R"({"message":"invalid","details":[{"path":"invitations","message":"too few"}]})");
  // Without details the key is left out of the text; it is not written as null or as an empty
  // list.
  client->body = R"({"message":"invalid"})";
  r = Call(operations::kInviteClusterOrgMembers);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), R"({"message":"invalid"})");
}

}  // namespace
}  // namespace vorn::sdk
