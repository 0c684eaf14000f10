// Descriptor tables and operation rows of cluster administration. Answers read keys they lack as empty values and
// drop unknown keys, except the accepted user and organization, which keep them. Every declared error status
// decodes into a typed error named after the operation; the bad-request answers of member invitation and
// acceptance carry more than the message.
#include "api/auth/cluster/model.h"

#include "api/shared/keyrecord.h"
#include "api/shared/messageerrors.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

VORN_OPEN_ENUM(ClusterInviteSeedQuotaPeriod, "day"sv, "month"sv);
VORN_OPEN_ENUM(ClusterInviteSeedBudgetPeriod, "daily"sv, "weekly"sv, "monthly"sv);

constexpr FieldDesc kClusterInviteSeedQuotaFields[] = {
    {"Enabled"sv, kBool, R"(json:"enabled")"sv},
    {"Period"sv, Ptr(ClusterInviteSeedQuotaPeriod), R"(json:"period")"sv},
    {"Max"sv, Ptr(kInt64), R"(json:"max")"sv},
};
constexpr FieldDesc kClusterInviteSeedComputeFields[] = {
    {"Enabled"sv, kBool, R"(json:"enabled")"sv},
    {"MaxLiveJobs"sv, Ptr(kInt64), R"(json:"maxLiveJobs")"sv},
    {"MaxLiveServices"sv, Ptr(kInt64), R"(json:"maxLiveServices")"sv},
};
constexpr FieldDesc kClusterInviteSeedBudgetFields[] = {
    {"Enabled"sv, kBool, R"(json:"enabled")"sv},
    {"Period"sv, Ptr(ClusterInviteSeedBudgetPeriod), R"(json:"period")"sv},
    {"Limit"sv, Ptr(kDouble), R"(json:"limit")"sv},
};

VORN_RECORD_WITHOUT_JSON(ClusterInviteSeedQuota);
VORN_RECORD_WITHOUT_JSON(ClusterInviteSeedCompute);
VORN_RECORD_WITHOUT_JSON(ClusterInviteSeedBudget);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

// ---- Requests ----

constexpr FieldDesc kIDFields[] = {
    {"ID"sv, kText, kIDTag},
};

constexpr FieldDesc kUpdateClusterInviteRequestBodyFields[] = {
    {"ExpiresAt"sv, Ptr(kDateTimeType), R"(json:"expiresAt,omitzero")"sv},
    {"ModelIds"sv, ListOf(kText), R"(json:"modelIds,omitzero")"sv},
    {"SeedQuota"sv, Ptr(components::ClusterInviteSeedQuota), R"(json:"seedQuota,omitzero")"sv},
    {"SeedCompute"sv, Ptr(components::ClusterInviteSeedCompute), R"(json:"seedCompute,omitzero")"sv},
    {"SeedBudget"sv, Ptr(components::ClusterInviteSeedBudget), R"(json:"seedBudget,omitzero")"sv},
};
VORN_RECORD(UpdateClusterInviteRequestBody);
constexpr FieldDesc kUpdateClusterInviteRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, UpdateClusterInviteRequestBody, kBodyTag},
};
VORN_RECORD_WITHOUT_JSON(UpdateClusterInviteRequest);

constexpr FieldDesc kInviteClusterOrgMembersRequestBodyFields[] = {
    {"Invitations"sv, ListOf(InviteClusterOrgMembersInvitation), R"(json:"invitations")"sv},
};
VORN_RECORD_WITHOUT_JSON(InviteClusterOrgMembersRequestBody);
constexpr FieldDesc kInviteClusterOrgMembersRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, InviteClusterOrgMembersRequestBody, kBodyTag},
};
VORN_RECORD_WITHOUT_JSON(InviteClusterOrgMembersRequest);

constexpr FieldDesc kReissueOwnerKeyRequestBodyFields[] = {
    {"UserID"sv, Ptr(kText), R"(json:"userId,omitzero")"sv},
    {"TeamID"sv, Ptr(kText), R"(json:"teamId,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(ReissueOwnerKeyRequestBody);
constexpr FieldDesc kReissueOwnerKeyRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, Ptr(ReissueOwnerKeyRequestBody), kBodyTag},
};
VORN_RECORD(ReissueOwnerKeyRequest);

constexpr FieldDesc kGetClusterInviteInfoRequestFields[] = {
    {"Token"sv, kText, R"(queryParam:"style=form,explode=true,name=token")"sv, utils::kSecretField},
};
VORN_RECORD_WITHOUT_JSON(GetClusterInviteInfoRequest);

constinit const TypeDesc RevokeClusterInviteRequest = utils::Record(kPkg, "RevokeClusterInviteRequest"sv, kIDFields, 0);
constinit const TypeDesc GetClusterOrgRequest = utils::Record(kPkg, "GetClusterOrgRequest"sv, kIDFields, 0);
constinit const TypeDesc DeleteClusterOrgRequest = utils::Record(kPkg, "DeleteClusterOrgRequest"sv, kIDFields, 0);
constinit const TypeDesc SuspendClusterOrgRequest = utils::Record(kPkg, "SuspendClusterOrgRequest"sv, kIDFields, 0);
constinit const TypeDesc UnsuspendClusterOrgRequest = utils::Record(kPkg, "UnsuspendClusterOrgRequest"sv, kIDFields, 0);

constexpr FieldDesc kClusterInviteSecurityFields[] = {
    {"SessionCookie"sv, kText,
     R"(security:"scheme,type=apiKey,subtype=cookie,name=__Secure-vorn-auth-v2.session_token")"sv},
};

// ---- Answers ----

// An invitation as every invitation answer carries it; its token is the credential that reads and accepts it.
constexpr FieldDesc kInvitationFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Token"sv, Ptr(kText), R"(json:"token,omitzero")"sv, utils::kSecretField},
    {"Email"sv, Ptr(kText), R"(json:"email")"sv},
    {"SuggestedOrgName"sv, Ptr(kText), R"(json:"suggestedOrgName")"sv},
    {"SeedAvailableModels"sv, ListOf(kText), R"(json:"seedAvailableModels")"sv},
    {"SeedQuota"sv, Ptr(components::ClusterInviteSeedQuota), R"(json:"seedQuota,omitzero")"sv},
    {"SeedCompute"sv, Ptr(components::ClusterInviteSeedCompute), R"(json:"seedCompute,omitzero")"sv},
    {"SeedBudget"sv, Ptr(components::ClusterInviteSeedBudget), R"(json:"seedBudget,omitzero")"sv},
    {"ProvisioningConfiguredByUserID"sv, Ptr(kText), R"(json:"provisioningConfiguredByUserId,omitzero")"sv},
    {"ExpiresAt"sv, kText, R"(json:"expiresAt")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
    {"ClaimedAt"sv, NullableOf(kText), R"(json:"claimedAt,omitzero")"sv},
    {"CreatedOrgID"sv, NullableOf(kText), R"(json:"createdOrgId,omitzero")"sv},
    {"EmailSent"sv, NullableOf(kBool), R"(json:"emailSent,omitzero")"sv},
};
constinit const TypeDesc CreateClusterInviteInvitation =
    utils::Record(kPkg, "CreateClusterInviteInvitation"sv, kInvitationFields);
constinit const TypeDesc ListClusterInvitesInvitation =
    utils::Record(kPkg, "ListClusterInvitesInvitation"sv, kInvitationFields);
constinit const TypeDesc UpdateClusterInviteInvitation =
    utils::Record(kPkg, "UpdateClusterInviteInvitation"sv, kInvitationFields);

// A cluster organization; its counts are numbers, not integers.
#define VORN_CLUSTER_ORG_FIELDS(Status)                                                                            \
  {"ID"sv, kText, R"(json:"id")"sv}, {"Slug"sv, kText, R"(json:"slug")"sv}, {"Name"sv, kText, R"(json:"name")"sv}, \
      {"Logo"sv, Ptr(kText), R"(json:"logo")"sv}, {"Status"sv, Status, R"(json:"status")"sv},                      \
      {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},                                                             \
      {"MemberCount"sv, Ptr(kDouble), R"(json:"memberCount,omitzero")"sv}, {                                       \
    "APIKeyCount"sv, Ptr(kDouble), R"(json:"apiKeyCount,omitzero")"sv                                              \
  }

constexpr std::string_view kOrgStatusValues[] = {"active"sv, "suspended"sv, "deleted"sv};
VORN_OPEN_ENUM_OF(GetClusterOrgStatus, kOrgStatusValues);
VORN_OPEN_ENUM_OF(ListClusterOrgsStatus, kOrgStatusValues);
constexpr FieldDesc kListClusterOrgsOrganizationFields[] = {VORN_CLUSTER_ORG_FIELDS(ListClusterOrgsStatus)};
VORN_RECORD_WITHOUT_JSON(ListClusterOrgsOrganization);

constexpr std::string_view kClusterUserTypeValues[] = {"user"sv, "service-account"sv};
VORN_OPEN_ENUM_OF(AcceptClusterInviteUserType, kClusterUserTypeValues);
VORN_OPEN_ENUM_OF(ReissueOwnerKeyUserType, kClusterUserTypeValues);
constexpr FieldDesc kAcceptClusterInviteAPIKeyFields[] = {VORN_API_KEY_FIELDS(AcceptClusterInviteUserType)};
constexpr FieldDesc kReissueOwnerKeyAPIKeyFields[] = {VORN_API_KEY_FIELDS(ReissueOwnerKeyUserType)};
VORN_RECORD_WITHOUT_JSON(AcceptClusterInviteAPIKey);
VORN_RECORD_WITHOUT_JSON(ReissueOwnerKeyAPIKey);

VORN_OPEN_ENUM(InviteClusterOrgMembersStatus, "sent"sv, "already_member"sv, "already_invited"sv, "email_failed"sv,
               "error"sv);
constexpr FieldDesc kResultFields[] = {
    {"Email"sv, kText, R"(json:"email")"sv},
    {"Status"sv, InviteClusterOrgMembersStatus, R"(json:"status")"sv},
    {"InvitationID"sv, Ptr(kText), R"(json:"invitationId,omitzero")"sv},
    {"Message"sv, Ptr(kText), R"(json:"message,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(Result);

constexpr FieldDesc kUserFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
VORN_RECORD(User);
constexpr FieldDesc kAcceptClusterInviteOrganizationFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Slug"sv, kText, R"(json:"slug")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
VORN_RECORD(AcceptClusterInviteOrganization);

// What revocation, deletion, suspension and its lifting answer: the gateway's message.
constexpr FieldDesc kMessageFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
};
constexpr FieldDesc kCreateClusterInviteResponseBodyFields[] = {
    {"Invitation"sv, CreateClusterInviteInvitation, R"(json:"invitation")"sv},
};
constexpr FieldDesc kUpdateClusterInviteResponseBodyFields[] = {
    {"Invitation"sv, UpdateClusterInviteInvitation, R"(json:"invitation")"sv},
};
constexpr FieldDesc kListClusterInvitesResponseBodyFields[] = {
    {"Invitations"sv, ListOf(ListClusterInvitesInvitation), R"(json:"invitations")"sv},
};
constexpr FieldDesc kListClusterOrgsResponseBodyFields[] = {
    {"Organizations"sv, ListOf(ListClusterOrgsOrganization), R"(json:"organizations")"sv},
};
constexpr FieldDesc kGetClusterOrgResponseBodyFields[] = {VORN_CLUSTER_ORG_FIELDS(GetClusterOrgStatus)};
#undef VORN_CLUSTER_ORG_FIELDS
constexpr FieldDesc kGetClusterInviteInfoResponseBodyFields[] = {
    {"Email"sv, Ptr(kText), R"(json:"email")"sv},
    {"SuggestedOrgName"sv, Ptr(kText), R"(json:"suggestedOrgName")"sv},
    {"ExpiresAt"sv, kText, R"(json:"expiresAt")"sv},
};
constexpr FieldDesc kInviteClusterOrgMembersResponseBodyFields[] = {
    {"Results"sv, ListOf(Result), R"(json:"results")"sv},
};
constexpr FieldDesc kReissueOwnerKeyResponseBodyFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"UserID"sv, kText, R"(json:"userId")"sv},
    {"APIKey"sv, ReissueOwnerKeyAPIKey, R"(json:"apiKey")"sv},
};
constexpr FieldDesc kAcceptClusterInviteResponseBodyFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"User"sv, User, R"(json:"user")"sv},
    {"Organization"sv, AcceptClusterInviteOrganization, R"(json:"organization")"sv},
    {"APIKey"sv, Ptr(AcceptClusterInviteAPIKey), R"(json:"apiKey")"sv},
};

VORN_RECORD_WITHOUT_JSON(CreateClusterInviteResponseBody);
VORN_RECORD_WITHOUT_JSON(UpdateClusterInviteResponseBody);
constinit const TypeDesc RevokeClusterInviteResponseBody =
    utils::Record(kPkg, "RevokeClusterInviteResponseBody"sv, kMessageFields, 0);
VORN_RECORD_WITHOUT_JSON(ListClusterOrgsResponseBody);
constinit const TypeDesc DeleteClusterOrgResponseBody =
    utils::Record(kPkg, "DeleteClusterOrgResponseBody"sv, kMessageFields, 0);
constinit const TypeDesc SuspendClusterOrgResponseBody =
    utils::Record(kPkg, "SuspendClusterOrgResponseBody"sv, kMessageFields, 0);
constinit const TypeDesc UnsuspendClusterOrgResponseBody =
    utils::Record(kPkg, "UnsuspendClusterOrgResponseBody"sv, kMessageFields, 0);
VORN_RECORD_WITHOUT_JSON(GetClusterInviteInfoResponseBody);
VORN_RECORD_WITHOUT_JSON(InviteClusterOrgMembersResponseBody);

}  // namespace

constexpr FieldDesc kCreateClusterInviteRequestFields[] = {
    {"Email"sv, Ptr(kText), R"(json:"email,omitzero")"sv},
    {"SuggestedOrgName"sv, Ptr(kText), R"(json:"suggestedOrgName,omitzero")"sv},
    {"ExpiresInDays"sv, Ptr(kInt64), R"(json:"expiresInDays,omitzero")"sv},
    {"ModelIds"sv, ListOf(kText), R"(json:"modelIds,omitzero")"sv},
    {"SeedQuota"sv, Ptr(components::ClusterInviteSeedQuota), R"(json:"seedQuota,omitzero")"sv},
    {"SeedCompute"sv, Ptr(components::ClusterInviteSeedCompute), R"(json:"seedCompute,omitzero")"sv},
    {"SeedBudget"sv, Ptr(components::ClusterInviteSeedBudget), R"(json:"seedBudget,omitzero")"sv},
};
VORN_RECORD(CreateClusterInviteRequest);
constexpr FieldDesc kAcceptClusterInviteRequestFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv, utils::kSecretField},
    {"Email"sv, kText, R"(json:"email")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Password"sv, Ptr(kText), R"(json:"password,omitzero")"sv, utils::kSecretField},
    {"OrgName"sv, kText, R"(json:"orgName")"sv},
    {"OrgSlug"sv, Ptr(kText), R"(json:"orgSlug,omitzero")"sv},
    {"Logo"sv, Ptr(kText), R"(json:"logo,omitzero")"sv},
    {"Passwordless"sv, Ptr(kBool), R"(json:"passwordless,omitzero")"sv},
    {"IssueAPIKey"sv, Ptr(kBool), R"(json:"issueApiKey,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(AcceptClusterInviteRequest);

VORN_CLOSED_ENUM(InviteClusterOrgMembersRole, "member"sv, "admin"sv);
constexpr FieldDesc kInviteClusterOrgMembersInvitationFields[] = {
    {"Email"sv, kText, R"(json:"email")"sv},
    {"Role"sv, Ptr(InviteClusterOrgMembersRole), R"(default:"member" json:"role")"sv},
    {"Resend"sv, Ptr(kBool), R"(json:"resend,omitzero")"sv},
};
VORN_RECORD(InviteClusterOrgMembersInvitation);

constinit const TypeDesc InviteClusterOrgMembersSecurity =
    utils::Record(kPkg, "InviteClusterOrgMembersSecurity"sv, kClusterInviteSecurityFields, 0);

VORN_RECORD_WITHOUT_JSON(GetClusterOrgResponseBody);
VORN_RECORD_WITHOUT_JSON(ListClusterInvitesResponseBody);
VORN_RECORD_WITHOUT_JSON(ReissueOwnerKeyResponseBody);
VORN_RECORD_WITHOUT_JSON(AcceptClusterInviteResponseBody);

namespace {

constexpr FieldDesc kInviteClusterOrgMembersDetailFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
VORN_RECORD_WITHOUT_JSON(InviteClusterOrgMembersDetail);

}  // namespace

}  // namespace vorn::sdk::operations

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

VORN_MESSAGE_ERRORS(CreateClusterInvite);
VORN_MESSAGE_ERRORS(ListClusterInvites);
VORN_MESSAGE_ERRORS(UpdateClusterInvite);
VORN_MESSAGE_ERRORS(RevokeClusterInvite);
VORN_MESSAGE_ERRORS(ListClusterOrgs);
VORN_MESSAGE_ERRORS(GetClusterOrg);
VORN_MESSAGE_ERRORS(DeleteClusterOrg);
VORN_MESSAGE_ERRORS(SuspendClusterOrg);
VORN_MESSAGE_ERRORS(UnsuspendClusterOrg);
VORN_MESSAGE_ERRORS(ReissueOwnerKey);
VORN_MESSAGE_ERRORS(GetClusterInviteInfo);

namespace {

// The bad-request answers that say more than the message: the rows a member invitation refused, and the reason
// code of a refused acceptance.
constexpr FieldDesc kInviteClusterOrgMembersBadRequestErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Details"sv, ListOf(operations::InviteClusterOrgMembersDetail), R"(json:"details,omitzero")"sv},
};
constexpr FieldDesc kAcceptClusterInviteBadRequestErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Code"sv, Ptr(kText), R"(json:"code,omitzero")"sv},
};

}  // namespace

VORN_RECORD_WITHOUT_JSON(InviteClusterOrgMembersBadRequestError);
VORN_MESSAGE_ERROR_RECORDS_AFTER_400(InviteClusterOrgMembers);
constexpr ErrorStatus kInviteClusterOrgMembersErrors[] = {VORN_MESSAGE_ERROR_STATUSES(InviteClusterOrgMembers)};

VORN_RECORD_WITHOUT_JSON(AcceptClusterInviteBadRequestError);
VORN_MESSAGE_ERROR_RECORDS_AFTER_400(AcceptClusterInvite);
// The one operation that declares the shared 503 answer.
constexpr ErrorStatus kAcceptClusterInviteErrors[] = {VORN_MESSAGE_ERROR_STATUSES(AcceptClusterInvite),
                                                      {503, &ServiceUnavailableError}};

}  // namespace vorn::sdk::sdkerrors

namespace vorn::sdk::operations {

namespace {

VORN_BODY_RESPONSE(CreateClusterInviteResponse, "Object", CreateClusterInviteResponseBody);
VORN_BODY_RESPONSE(ListClusterInvitesResponse, "Object", ListClusterInvitesResponseBody);
VORN_BODY_RESPONSE(UpdateClusterInviteResponse, "Object", UpdateClusterInviteResponseBody);
VORN_BODY_RESPONSE(RevokeClusterInviteResponse, "Object", RevokeClusterInviteResponseBody);
VORN_BODY_RESPONSE(ListClusterOrgsResponse, "Object", ListClusterOrgsResponseBody);
VORN_BODY_RESPONSE(GetClusterOrgResponse, "Object", GetClusterOrgResponseBody);
VORN_BODY_RESPONSE(DeleteClusterOrgResponse, "Object", DeleteClusterOrgResponseBody);
VORN_BODY_RESPONSE(InviteClusterOrgMembersResponse, "Object", InviteClusterOrgMembersResponseBody);
VORN_BODY_RESPONSE(SuspendClusterOrgResponse, "Object", SuspendClusterOrgResponseBody);
VORN_BODY_RESPONSE(UnsuspendClusterOrgResponse, "Object", UnsuspendClusterOrgResponseBody);
VORN_BODY_RESPONSE(ReissueOwnerKeyResponse, "Object", ReissueOwnerKeyResponseBody);
VORN_BODY_RESPONSE(GetClusterInviteInfoResponse, "Object", GetClusterInviteInfoResponseBody);
VORN_BODY_RESPONSE(AcceptClusterInviteResponse, "Object", AcceptClusterInviteResponseBody);

// Whole-record bodies that a caller may leave out: no body and no Content-Type then.
constexpr BodyDesc kOptionalWholeRequest{"Request"sv, "json"sv, kBodyTag, true};
constexpr BodyDesc kClusterOptionalBody{"Body"sv, "json"sv, kBodyTag, true};

constexpr std::string_view kInvitationsPath = "/api/v1/authentication/admin/cluster/invitations"sv;
constexpr std::string_view kInvitationPath = "/api/v1/authentication/admin/cluster/invitations/{id}"sv;
constexpr std::string_view kOrgPath = "/api/v1/authentication/admin/cluster/orgs/{id}"sv;

}  // namespace

constinit const OperationDesc kCreateClusterInvite{.OperationID = "createClusterInvite"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kInvitationsPath,
                                                   .RequestType = &CreateClusterInviteRequest,
                                                   .Body = &kOptionalWholeRequest,
                                                   .ResponseType = &CreateClusterInviteResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = sdkerrors::kCreateClusterInviteErrors};
constinit const OperationDesc kListClusterInvites{.OperationID = "listClusterInvites"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kInvitationsPath,
                                                  .ResponseType = &ListClusterInvitesResponse,
                                                  .Success = utils::JSONAnswer<"Object">,
                                                  .Errors = sdkerrors::kListClusterInvitesErrors};
constinit const OperationDesc kUpdateClusterInvite{.OperationID = "updateClusterInvite"sv,
                                                   .HTTPMethod = "PATCH"sv,
                                                   .PathTemplate = kInvitationPath,
                                                   .RequestType = &UpdateClusterInviteRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &UpdateClusterInviteResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = sdkerrors::kUpdateClusterInviteErrors};
constinit const OperationDesc kRevokeClusterInvite{.OperationID = "revokeClusterInvite"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kInvitationPath,
                                                   .RequestType = &RevokeClusterInviteRequest,
                                                   .ResponseType = &RevokeClusterInviteResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = sdkerrors::kRevokeClusterInviteErrors};
constinit const OperationDesc kListClusterOrgs{.OperationID = "listClusterOrgs"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/authentication/admin/cluster/orgs"sv,
                                               .ResponseType = &ListClusterOrgsResponse,
                                               .Success = utils::JSONAnswer<"Object">,
                                               .Errors = sdkerrors::kListClusterOrgsErrors};
constinit const OperationDesc kGetClusterOrg{.OperationID = "getClusterOrg"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = kOrgPath,
                                             .RequestType = &GetClusterOrgRequest,
                                             .ResponseType = &GetClusterOrgResponse,
                                             .Success = utils::JSONAnswer<"Object">,
                                             .Errors = sdkerrors::kGetClusterOrgErrors};
constinit const OperationDesc kDeleteClusterOrg{.OperationID = "deleteClusterOrg"sv,
                                                .HTTPMethod = "DELETE"sv,
                                                .PathTemplate = kOrgPath,
                                                .RequestType = &DeleteClusterOrgRequest,
                                                .ResponseType = &DeleteClusterOrgResponse,
                                                .Success = utils::JSONAnswer<"Object">,
                                                .Errors = sdkerrors::kDeleteClusterOrgErrors};
// Served only to a cluster-admin session: the call's own cookie, never the bearer credential.
constinit const OperationDesc kInviteClusterOrgMembers{
    .OperationID = "inviteClusterOrgMembers"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/authentication/admin/cluster/orgs/{id}/invitations"sv,
    .RequestType = &InviteClusterOrgMembersRequest,
    .Body = &utils::kJSONBodyField,
    .Security = utils::SecurityKind::Own,
    .SecurityType = &InviteClusterOrgMembersSecurity,
    .SecuritySchemes = {},
    .ResponseType = &InviteClusterOrgMembersResponse,
    .Success = utils::JSONAnswer<"Object">,
    .Errors = sdkerrors::kInviteClusterOrgMembersErrors};
// Suspension and its lifting are POSTs without a body: nothing after the head, and no Content-Type.
constinit const OperationDesc kSuspendClusterOrg{
    .OperationID = "suspendClusterOrg"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/authentication/admin/cluster/orgs/{id}/suspend"sv,
    .RequestType = &SuspendClusterOrgRequest,
    .ResponseType = &SuspendClusterOrgResponse,
    .Success = utils::JSONAnswer<"Object">,
    .Errors = sdkerrors::kSuspendClusterOrgErrors};
constinit const OperationDesc kUnsuspendClusterOrg{
    .OperationID = "unsuspendClusterOrg"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/authentication/admin/cluster/orgs/{id}/unsuspend"sv,
    .RequestType = &UnsuspendClusterOrgRequest,
    .ResponseType = &UnsuspendClusterOrgResponse,
    .Success = utils::JSONAnswer<"Object">,
    .Errors = sdkerrors::kUnsuspendClusterOrgErrors};
constinit const OperationDesc kReissueOwnerKey{
    .OperationID = "reissueOwnerKey"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/authentication/admin/cluster/orgs/{id}/owner-key"sv,
    .RequestType = &ReissueOwnerKeyRequest,
    .Body = &kClusterOptionalBody,
    .ResponseType = &ReissueOwnerKeyResponse,
    .Success = utils::JSONAnswer<"Object", 201>,
    .Errors = sdkerrors::kReissueOwnerKeyErrors};
// The invitee's two public operations name no scheme; a configured bearer credential still goes along.
constinit const OperationDesc kGetClusterInviteInfo{.OperationID = "getClusterInviteInfo"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/authentication/cluster-invite/info"sv,
                                                    .RequestType = &GetClusterInviteInfoRequest,
                                                    .SecuritySchemes = {},
                                                    .ResponseType = &GetClusterInviteInfoResponse,
                                                    .Success = utils::JSONAnswer<"Object">,
                                                    .Errors = sdkerrors::kGetClusterInviteInfoErrors};
constinit const OperationDesc kAcceptClusterInvite{.OperationID = "acceptClusterInvite"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/authentication/cluster-invite/accept"sv,
                                                   .RequestType = &AcceptClusterInviteRequest,
                                                   .Body = &kOptionalWholeRequest,
                                                   .SecuritySchemes = {},
                                                   .ResponseType = &AcceptClusterInviteResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = sdkerrors::kAcceptClusterInviteErrors};
}  // namespace vorn::sdk::operations
