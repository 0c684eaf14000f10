// Descriptor tables and operation rows of the session-cookie operations. Both take their own security record and
// never the configured bearer credential; every declared error status decodes into its typed error record.
#include "api/session/model.h"

#include "api/session/errors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kSessionSecurityFields[] = {
    {"SessionCookie"sv, kText,
     R"(security:"scheme,type=apiKey,subtype=cookie,name=__Secure-vorn-auth-v2.session_token")"sv},
};
constexpr FieldDesc kExchangeSessionTokenRequestFields[] = {
    {"Audience"sv, kText, R"(json:"audience")"sv},
};
constexpr FieldDesc kExchangeSessionTokenResponseBodyFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
    {"ExpiresAt"sv, kDateTimeType, R"(json:"expiresAt")"sv},
};
constexpr FieldDesc kInvitationOrganizationFields[] = {
    {"type"sv, kText, R"(const:"organization" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
};
constexpr FieldDesc kInvitationClusterFields[] = {
    {"type"sv, kText, R"(const:"cluster" json:"type")"sv},
    {"Token"sv, kText, R"(json:"token")"sv},
};
constexpr FieldDesc kSessionDetailFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};

constinit const TypeDesc ExchangeSessionTokenSecurity =
    utils::Record(kPkg, "ExchangeSessionTokenSecurity"sv, kSessionSecurityFields, 0);
constinit const TypeDesc GetPendingInvitationSecurity =
    utils::Record(kPkg, "GetPendingInvitationSecurity"sv, kSessionSecurityFields, 0);

VORN_RECORD_WITHOUT_JSON(ExchangeSessionTokenRequest);
VORN_RECORD(ExchangeSessionTokenResponseBody);
constexpr FieldDesc kExchangeSessionTokenResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Object"sv, Ptr(ExchangeSessionTokenResponseBody), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};

VORN_RECORD(InvitationOrganization);
VORN_RECORD(InvitationCluster);
constexpr UnionMemberDesc kInvitationMembers[] = {
    {"InvitationOrganization"sv, "organization"sv, InvitationOrganization},
    {"InvitationCluster"sv, "cluster"sv, InvitationCluster},
};
VORN_UNION(Invitation, "type"sv, true);
constexpr FieldDesc kGetPendingInvitationResponseBodyFields[] = {
    {"Invitation"sv, Ptr(Invitation), R"(json:"invitation")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetPendingInvitationResponseBody);

constinit const TypeDesc ExchangeSessionTokenBadRequestDetail =
    utils::Record(kPkg, "ExchangeSessionTokenBadRequestDetail"sv, kSessionDetailFields, 0);
constinit const TypeDesc UnauthorizedDetail = utils::Record(kPkg, "UnauthorizedDetail"sv, kSessionDetailFields, 0);
constinit const TypeDesc ForbiddenDetail = utils::Record(kPkg, "ForbiddenDetail"sv, kSessionDetailFields, 0);
constinit const TypeDesc RequestEntityTooLargeDetail =
    utils::Record(kPkg, "RequestEntityTooLargeDetail"sv, kSessionDetailFields, 0);
constinit const TypeDesc TooManyRequestsDetail = utils::Record(kPkg, "TooManyRequestsDetail"sv, kSessionDetailFields, 0);
constinit const TypeDesc InternalServerErrorDetail =
    utils::Record(kPkg, "InternalServerErrorDetail"sv, kSessionDetailFields, 0);

VORN_BODY_RESPONSE(GetPendingInvitationResponse, "Object", GetPendingInvitationResponseBody);
VORN_RECORD(ExchangeSessionTokenResponse);

constexpr ResponseContent kObjectContent[] = {{"application/json"sv, ContentKind::JSON, "Object"sv}};
// The exchange keeps the answer's headers, also when the body is left undecoded.
constexpr SuccessStatus kExchangeSuccess[] = {{200, kObjectContent, true}};

constexpr ErrorStatus kPendingErrors[] = {{401, &sdkerrors::GetPendingInvitationUnauthorizedError},
                                          {403, &sdkerrors::GetPendingInvitationForbiddenError}};
constexpr ErrorStatus kSessionExchangeErrors[] = {
    {400, &sdkerrors::ExchangeSessionTokenBadRequestError},
    {401, &sdkerrors::ExchangeSessionTokenUnauthorizedError},
    {403, &sdkerrors::ExchangeSessionTokenForbiddenError},
    {413, &sdkerrors::ExchangeSessionTokenRequestEntityTooLargeError},
    {429, &sdkerrors::ExchangeSessionTokenTooManyRequestsError},
    {500, &sdkerrors::ExchangeSessionTokenInternalServerError},
};

constinit const OperationDesc kGetPendingInvitation{.OperationID = "getPendingInvitation"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/authentication/pending-invitation"sv,
                                                    .Security = utils::SecurityKind::Own,
                                                    .SecurityType = &GetPendingInvitationSecurity,
                                                    .SecuritySchemes = {},
                                                    .ResponseType = &GetPendingInvitationResponse,
                                                    .Success = utils::JSONAnswer<"Object">,
                                                    .Errors = kPendingErrors};
constinit const OperationDesc kExchangeSessionToken{.OperationID = "exchangeSessionToken"sv,
                                                    .HTTPMethod = "POST"sv,
                                                    .PathTemplate = "/api/v1/authentication/session/exchange-token"sv,
                                                    .RequestType = &ExchangeSessionTokenRequest,
                                                    .Body = &utils::kJSONWholeRequest,
                                                    .Security = utils::SecurityKind::Own,
                                                    .SecurityType = &ExchangeSessionTokenSecurity,
                                                    .SecuritySchemes = {},
                                                    .ResponseType = &ExchangeSessionTokenResponse,
                                                    .Success = kExchangeSuccess,
                                                    .Errors = kSessionExchangeErrors};
}  // namespace vorn::sdk::operations
