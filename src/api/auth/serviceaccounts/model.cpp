// Descriptor tables and operation rows of the service-account operations. Every answer record reads keys it
// lacks as empty values; every declared error status decodes into a message-only typed error named after the
// operation.
#include "api/auth/serviceaccounts/model.h"

#include "api/shared/keyrecord.h"
#include "api/shared/messageerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::sdkerrors {

VORN_MESSAGE_ERRORS(CreateServiceAccount);
VORN_MESSAGE_ERRORS(ListServiceAccounts);
VORN_MESSAGE_ERRORS(GetServiceAccount);
VORN_MESSAGE_ERRORS(DeleteServiceAccount);
VORN_MESSAGE_ERRORS(ListServiceAccountAPIKeys);
VORN_MESSAGE_ERRORS(UpdateServiceAccountAPIKey);
VORN_MESSAGE_ERRORS(DeleteServiceAccountAPIKey);
VORN_MESSAGE_ERRORS(RegenerateServiceAccountAPIKey);

}  // namespace vorn::sdk::sdkerrors

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

constexpr std::string_view kServiceAccountsOrgIDTag = R"(pathParam:"style=simple,explode=false,name=orgId")"sv;
constexpr std::string_view kSaIDTag = R"(pathParam:"style=simple,explode=false,name=saId")"sv;
constexpr std::string_view kKeyIDTag = R"(pathParam:"style=simple,explode=false,name=keyId")"sv;

// ---- Requests ----

constexpr FieldDesc kCreateServiceAccountRequestBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
};
VORN_RECORD_WITHOUT_JSON(CreateServiceAccountRequestBody);
constexpr FieldDesc kUpdateServiceAccountAPIKeyRequestBodyFields[] = {
    {"Scopes"sv, ListOf(kText), R"(json:"scopes")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"RateLimitEnabled"sv, Ptr(kBool), R"(json:"rateLimitEnabled,omitzero")"sv},
    {"RateLimitTimeWindow"sv, Ptr(kDouble), R"(json:"rateLimitTimeWindow,omitzero")"sv},
    {"RateLimitMax"sv, Ptr(kDouble), R"(json:"rateLimitMax,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(UpdateServiceAccountAPIKeyRequestBody);

constexpr FieldDesc kServiceAccountsOrgIDFields[] = {
    {"OrgID"sv, kText, kServiceAccountsOrgIDTag},
};
constexpr FieldDesc kAccountPathFields[] = {
    {"OrgID"sv, kText, kServiceAccountsOrgIDTag},
    {"SaID"sv, kText, kSaIDTag},
};
constexpr FieldDesc kKeyPathFields[] = {
    {"OrgID"sv, kText, kServiceAccountsOrgIDTag},
    {"SaID"sv, kText, kSaIDTag},
    {"KeyID"sv, kText, kKeyIDTag},
};
constexpr FieldDesc kCreateServiceAccountRequestFields[] = {
    {"OrgID"sv, kText, kServiceAccountsOrgIDTag},
    {"Body"sv, Ptr(CreateServiceAccountRequestBody), kBodyTag},
};
constexpr FieldDesc kUpdateServiceAccountAPIKeyRequestFields[] = {
    {"OrgID"sv, kText, kServiceAccountsOrgIDTag},
    {"SaID"sv, kText, kSaIDTag},
    {"KeyID"sv, kText, kKeyIDTag},
    {"Body"sv, Ptr(UpdateServiceAccountAPIKeyRequestBody), kBodyTag},
};

VORN_RECORD(CreateServiceAccountRequest);
constinit const TypeDesc ListServiceAccountsRequest =
    utils::Record(kPkg, "ListServiceAccountsRequest"sv, kServiceAccountsOrgIDFields, 0);
constinit const TypeDesc GetServiceAccountRequest =
    utils::Record(kPkg, "GetServiceAccountRequest"sv, kAccountPathFields, 0);
constinit const TypeDesc DeleteServiceAccountRequest =
    utils::Record(kPkg, "DeleteServiceAccountRequest"sv, kAccountPathFields, 0);
constinit const TypeDesc ListServiceAccountAPIKeysRequest =
    utils::Record(kPkg, "ListServiceAccountAPIKeysRequest"sv, kAccountPathFields, 0);
VORN_RECORD(UpdateServiceAccountAPIKeyRequest);
constinit const TypeDesc DeleteServiceAccountAPIKeyRequest =
    utils::Record(kPkg, "DeleteServiceAccountAPIKeyRequest"sv, kKeyPathFields, 0);
constinit const TypeDesc RegenerateServiceAccountAPIKeyRequest =
    utils::Record(kPkg, "RegenerateServiceAccountAPIKeyRequest"sv, kKeyPathFields, 0);

// ---- Answers ----

constexpr FieldDesc kServiceAccountFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"OrgID"sv, kText, R"(json:"orgId")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
};
constinit const TypeDesc CreateServiceAccountServiceAccount =
    utils::Record(kPkg, "CreateServiceAccountServiceAccount"sv, kServiceAccountFields, 0);
constinit const TypeDesc ListServiceAccountsServiceAccount =
    utils::Record(kPkg, "ListServiceAccountsServiceAccount"sv, kServiceAccountFields, 0);
constinit const TypeDesc GetServiceAccountServiceAccount =
    utils::Record(kPkg, "GetServiceAccountServiceAccount"sv, kServiceAccountFields, 0);
constexpr FieldDesc kGetServiceAccountTeamFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"TeamID"sv, kText, R"(json:"teamId")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetServiceAccountTeam);

constexpr FieldDesc kCreateServiceAccountResponseBodyFields[] = {
    {"ServiceAccount"sv, CreateServiceAccountServiceAccount, R"(json:"serviceAccount")"sv},
};
constexpr FieldDesc kListServiceAccountsResponseBodyFields[] = {
    {"ServiceAccounts"sv, ListOf(ListServiceAccountsServiceAccount), R"(json:"serviceAccounts")"sv},
};
constexpr FieldDesc kGetServiceAccountResponseBodyFields[] = {
    {"ServiceAccount"sv, GetServiceAccountServiceAccount, R"(json:"serviceAccount")"sv},
    {"Teams"sv, ListOf(GetServiceAccountTeam), R"(json:"teams")"sv},
};

VORN_OPEN_ENUM(ListServiceAccountAPIKeysUserType, "user"sv, "service-account"sv);
constexpr FieldDesc kListServiceAccountAPIKeysResponseBodyFields[] = {
    VORN_API_KEY_FIELDS(ListServiceAccountAPIKeysUserType)};
constexpr FieldDesc kRegenerateServiceAccountAPIKeyResponseBodyFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Key"sv, kText, R"(json:"key")"sv, utils::kSecretField},
    {"Start"sv, kText, R"(json:"start")"sv},
};
constexpr FieldDesc kUpdateServiceAccountAPIKeyResponseBodyFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Updated"sv, kBool, R"(json:"updated")"sv},
};
// What a deletion answers: the id and whether it took place.
constexpr FieldDesc kServiceAccountsDeletedFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

VORN_RECORD_WITHOUT_JSON(CreateServiceAccountResponseBody);
VORN_RECORD_WITHOUT_JSON(ListServiceAccountsResponseBody);
VORN_RECORD_WITHOUT_JSON(GetServiceAccountResponseBody);
constinit const TypeDesc DeleteServiceAccountResponseBody =
    utils::Record(kPkg, "DeleteServiceAccountResponseBody"sv, kServiceAccountsDeletedFields, 0);
VORN_RECORD_WITHOUT_JSON(ListServiceAccountAPIKeysResponseBody);
VORN_RECORD_WITHOUT_JSON(UpdateServiceAccountAPIKeyResponseBody);
constinit const TypeDesc DeleteServiceAccountAPIKeyResponseBody =
    utils::Record(kPkg, "DeleteServiceAccountAPIKeyResponseBody"sv, kServiceAccountsDeletedFields, 0);
VORN_RECORD_WITHOUT_JSON(RegenerateServiceAccountAPIKeyResponseBody);

VORN_BODY_RESPONSE(CreateServiceAccountResponse, "Object", CreateServiceAccountResponseBody);
VORN_BODY_RESPONSE(ListServiceAccountsResponse, "Object", ListServiceAccountsResponseBody);
VORN_BODY_RESPONSE(GetServiceAccountResponse, "Object", GetServiceAccountResponseBody);
VORN_BODY_RESPONSE(DeleteServiceAccountResponse, "Object", DeleteServiceAccountResponseBody);
// The key list is the answer's top-level array, one record per element; null leaves no list.
constexpr FieldDesc kListServiceAccountAPIKeysResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseBodies"sv, ListOf(ListServiceAccountAPIKeysResponseBody), ""sv},
};
VORN_RECORD(ListServiceAccountAPIKeysResponse);
VORN_BODY_RESPONSE(UpdateServiceAccountAPIKeyResponse, "Object", UpdateServiceAccountAPIKeyResponseBody);
VORN_BODY_RESPONSE(DeleteServiceAccountAPIKeyResponse, "Object", DeleteServiceAccountAPIKeyResponseBody);
VORN_BODY_RESPONSE(RegenerateServiceAccountAPIKeyResponse, "Object", RegenerateServiceAccountAPIKeyResponseBody);

// An absent body sends none, and no Content-Type.
constexpr BodyDesc kServiceAccountsOptionalBody{"Body"sv, "json"sv, kBodyTag, true};

constexpr std::string_view kAccountsPath = "/api/v1/authentication/orgs/{orgId}/service-accounts"sv;
constexpr std::string_view kAccountPath = "/api/v1/authentication/orgs/{orgId}/service-accounts/{saId}"sv;
constexpr std::string_view kKeyPath = "/api/v1/authentication/orgs/{orgId}/service-accounts/{saId}/api-keys/{keyId}"sv;

}  // namespace

constinit const OperationDesc kCreateServiceAccount{.OperationID = "createServiceAccount"sv,
                                                    .HTTPMethod = "POST"sv,
                                                    .PathTemplate = kAccountsPath,
                                                    .RequestType = &CreateServiceAccountRequest,
                                                    .Body = &kServiceAccountsOptionalBody,
                                                    .ResponseType = &CreateServiceAccountResponse,
                                                    .Success = utils::JSONAnswer<"Object", 201>,
                                                    .Errors = sdkerrors::kCreateServiceAccountErrors};
constinit const OperationDesc kListServiceAccounts{.OperationID = "listServiceAccounts"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = kAccountsPath,
                                                   .RequestType = &ListServiceAccountsRequest,
                                                   .ResponseType = &ListServiceAccountsResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = sdkerrors::kListServiceAccountsErrors};
constinit const OperationDesc kGetServiceAccount{.OperationID = "getServiceAccount"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kAccountPath,
                                                 .RequestType = &GetServiceAccountRequest,
                                                 .ResponseType = &GetServiceAccountResponse,
                                                 .Success = utils::JSONAnswer<"Object">,
                                                 .Errors = sdkerrors::kGetServiceAccountErrors};
constinit const OperationDesc kDeleteServiceAccount{.OperationID = "deleteServiceAccount"sv,
                                                    .HTTPMethod = "DELETE"sv,
                                                    .PathTemplate = kAccountPath,
                                                    .RequestType = &DeleteServiceAccountRequest,
                                                    .ResponseType = &DeleteServiceAccountResponse,
                                                    .Success = utils::JSONAnswer<"Object">,
                                                    .Errors = sdkerrors::kDeleteServiceAccountErrors};
constinit const OperationDesc kListServiceAccountAPIKeys{
    .OperationID = "listServiceAccountApiKeys"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/authentication/orgs/{orgId}/service-accounts/{saId}/api-keys"sv,
    .RequestType = &ListServiceAccountAPIKeysRequest,
    .ResponseType = &ListServiceAccountAPIKeysResponse,
    .Success = utils::JSONAnswer<"ResponseBodies">,
    .Errors = sdkerrors::kListServiceAccountAPIKeysErrors};
constinit const OperationDesc kUpdateServiceAccountAPIKey{.OperationID = "updateServiceAccountApiKey"sv,
                                                          .HTTPMethod = "PATCH"sv,
                                                          .PathTemplate = kKeyPath,
                                                          .RequestType = &UpdateServiceAccountAPIKeyRequest,
                                                          .Body = &kServiceAccountsOptionalBody,
                                                          .ResponseType = &UpdateServiceAccountAPIKeyResponse,
                                                          .Success = utils::JSONAnswer<"Object">,
                                                          .Errors = sdkerrors::kUpdateServiceAccountAPIKeyErrors};
constinit const OperationDesc kDeleteServiceAccountAPIKey{.OperationID = "deleteServiceAccountApiKey"sv,
                                                          .HTTPMethod = "DELETE"sv,
                                                          .PathTemplate = kKeyPath,
                                                          .RequestType = &DeleteServiceAccountAPIKeyRequest,
                                                          .ResponseType = &DeleteServiceAccountAPIKeyResponse,
                                                          .Success = utils::JSONAnswer<"Object">,
                                                          .Errors = sdkerrors::kDeleteServiceAccountAPIKeyErrors};
// A POST without a body: nothing is sent after the head, and no Content-Type.
constinit const OperationDesc kRegenerateServiceAccountAPIKey{
    .OperationID = "regenerateServiceAccountApiKey"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/authentication/orgs/{orgId}/service-accounts/{saId}/api-keys/{keyId}/regenerate"sv,
    .RequestType = &RegenerateServiceAccountAPIKeyRequest,
    .ResponseType = &RegenerateServiceAccountAPIKeyResponse,
    .Success = utils::JSONAnswer<"Object">,
    .Errors = sdkerrors::kRegenerateServiceAccountAPIKeyErrors};
}  // namespace vorn::sdk::operations
