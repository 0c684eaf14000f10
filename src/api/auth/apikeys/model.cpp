// Descriptor tables and operation rows of the scoped API key operations and the two key-to-token exchanges.
// Every declared error status decodes into the typed error record named after the operation and the status.
#include "api/auth/apikeys/model.h"

#include "api/auth/apikeys/errors.h"
#include "api/shared/keyrecord.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kAPIKeysUserTypeValues[] = {"user"sv, "service-account"sv};

// The three key records share one shape; each has its own user-type enumeration.
constexpr FieldDesc kCreateScopedAPIKeyResponseBodyFields[] = {VORN_API_KEY_FIELDS(CreateScopedAPIKeyUserType)};
constexpr FieldDesc kListScopedAPIKeysResponseBodyFields[] = {VORN_API_KEY_FIELDS(ListScopedAPIKeysUserType)};
constexpr FieldDesc kUpdateScopedAPIKeyResponseBodyFields[] = {VORN_API_KEY_FIELDS(UpdateScopedAPIKeyUserType)};

constexpr FieldDesc kOnBehalfOfFields[] = {
    {"userType"sv, kText, R"(const:"service-account" json:"userType")"sv},
    {"ServiceAccountID"sv, kText, R"(json:"serviceAccountId")"sv},
};

constexpr FieldDesc kCreateScopedAPIKeyRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"TeamID"sv, kText, R"(json:"teamId")"sv},
    {"Scopes"sv, ListOf(kText), R"(json:"scopes")"sv},
    {"ExpiresIn"sv, Ptr(kInt64), R"(json:"expiresIn,omitzero")"sv},
    {"RateLimitEnabled"sv, Ptr(kBool), R"(default:"false" json:"rateLimitEnabled")"sv},
    {"RateLimitTimeWindow"sv, Ptr(kDouble), R"(json:"rateLimitTimeWindow,omitzero")"sv},
    {"RateLimitMax"sv, Ptr(kDouble), R"(json:"rateLimitMax,omitzero")"sv},
    {"OnBehalfOf"sv, Ptr(OnBehalfOf), R"(json:"onBehalfOf,omitzero")"sv},
};
constexpr FieldDesc kUpdateScopedAPIKeyRequestFields[] = {
    {"KeyID"sv, kText, R"(json:"keyId")"sv},
    {"Scopes"sv, ListOf(kText), R"(json:"scopes")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"RateLimitEnabled"sv, Ptr(kBool), R"(json:"rateLimitEnabled,omitzero")"sv},
    {"RateLimitTimeWindow"sv, Ptr(kDouble), R"(json:"rateLimitTimeWindow,omitzero")"sv},
    {"RateLimitMax"sv, Ptr(kDouble), R"(json:"rateLimitMax,omitzero")"sv},
};
constexpr FieldDesc kRegenerateScopedAPIKeyRequestFields[] = {
    {"KeyID"sv, kText, R"(json:"keyId")"sv},
};
constexpr FieldDesc kRegenerateScopedAPIKeyResponseBodyFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Start"sv, kText, R"(json:"start")"sv},
};
constexpr FieldDesc kListScopedAPIKeysRequestFields[] = {
    {"OrgID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=orgId")"sv},
    {"TeamID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=teamId")"sv},
};
constexpr FieldDesc kExchangeTokenRequestFields[] = {
    {"Audience"sv, kText, R"(json:"audience")"sv},
    {"ExternalUserID"sv, kText, R"(json:"externalUserId")"sv},
    {"ExpiresIn"sv, Ptr(kDouble), R"(default:"3600" json:"expiresIn")"sv},
    {"Permissions"sv, ListOf(kText), R"(json:"permissions,omitzero")"sv},
};
constexpr FieldDesc kTokenBodyFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
};
constexpr FieldDesc kAPIKeysDetailFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};

constexpr FieldDesc kListScopedAPIKeysResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseBodies"sv, ListOf(ListScopedAPIKeysResponseBody), ""sv},
};

VORN_OPEN_ENUM_OF(CreateScopedAPIKeyUserType, kAPIKeysUserTypeValues);
VORN_OPEN_ENUM_OF(ListScopedAPIKeysUserType, kAPIKeysUserTypeValues);
VORN_OPEN_ENUM_OF(UpdateScopedAPIKeyUserType, kAPIKeysUserTypeValues);

VORN_RECORD_WITHOUT_JSON(CreateScopedAPIKeyResponseBody);
VORN_RECORD_WITHOUT_JSON(ListScopedAPIKeysResponseBody);
VORN_RECORD_WITHOUT_JSON(UpdateScopedAPIKeyResponseBody);

VORN_RECORD(OnBehalfOf);

VORN_RECORD(CreateScopedAPIKeyRequest);
VORN_RECORD_WITHOUT_JSON(UpdateScopedAPIKeyRequest);
VORN_RECORD_WITHOUT_JSON(RegenerateScopedAPIKeyRequest);
VORN_RECORD_WITHOUT_JSON(ListScopedAPIKeysRequest);
constinit const TypeDesc ExchangeAPIKeyTokenRequest =
    utils::Record(kPkg, "ExchangeAPIKeyTokenRequest"sv, kExchangeTokenRequestFields);
constinit const TypeDesc GetJwtFromKeyRequest =
    utils::Record(kPkg, "GetJwtFromKeyRequest"sv, kExchangeTokenRequestFields);

VORN_RECORD_WITHOUT_JSON(RegenerateScopedAPIKeyResponseBody);
constinit const TypeDesc ExchangeAPIKeyTokenResponseBody =
    utils::Record(kPkg, "ExchangeAPIKeyTokenResponseBody"sv, kTokenBodyFields, 0);
constinit const TypeDesc GetJwtFromKeyResponseBody =
    utils::Record(kPkg, "GetJwtFromKeyResponseBody"sv, kTokenBodyFields, 0);

constinit const TypeDesc GetJwtFromKeyDetail = utils::Record(kPkg, "GetJwtFromKeyDetail"sv, kAPIKeysDetailFields, 0);

VORN_BODY_RESPONSE(CreateScopedAPIKeyResponse, "Object", CreateScopedAPIKeyResponseBody);
VORN_RECORD(ListScopedAPIKeysResponse);
VORN_BODY_RESPONSE(UpdateScopedAPIKeyResponse, "Object", UpdateScopedAPIKeyResponseBody);
VORN_BODY_RESPONSE(RegenerateScopedAPIKeyResponse, "Object", RegenerateScopedAPIKeyResponseBody);
VORN_BODY_RESPONSE(ExchangeAPIKeyTokenResponse, "Object", ExchangeAPIKeyTokenResponseBody);
VORN_BODY_RESPONSE(GetJwtFromKeyResponse, "Object", GetJwtFromKeyResponseBody);

// The request record is itself the body, optional for the key operations (the exchanges require it).
constexpr BodyDesc kAPIKeysOptionalBody{"Request"sv, "json"sv, R"(request:"mediaType=application/json")"sv, true};

// The seven statuses every APIKeys operation declares.
#define VORN_KEY_ERRORS(Prefix)                                                             \
  {400, &sdkerrors::Prefix##BadRequestError}, {401, &sdkerrors::Prefix##UnauthorizedError}, \
      {403, &sdkerrors::Prefix##ForbiddenError}, {404, &sdkerrors::Prefix##NotFoundError},  \
      {409, &sdkerrors::Prefix##ConflictError}, {410, &sdkerrors::Prefix##GoneError}, {     \
    429, &sdkerrors::Prefix##TooManyRequestsError                                           \
  }
constexpr ErrorStatus kCreateErrors[] = {VORN_KEY_ERRORS(CreateScopedAPIKey)};
constexpr ErrorStatus kListErrors[] = {VORN_KEY_ERRORS(ListScopedAPIKeys)};
constexpr ErrorStatus kUpdateErrors[] = {VORN_KEY_ERRORS(UpdateScopedAPIKey)};
constexpr ErrorStatus kRegenerateErrors[] = {VORN_KEY_ERRORS(RegenerateScopedAPIKey)};
constexpr ErrorStatus kAPIKeysExchangeErrors[] = {VORN_KEY_ERRORS(ExchangeAPIKeyToken)};
#undef VORN_KEY_ERRORS
constexpr ErrorStatus kGetJwtErrors[] = {{400, &sdkerrors::GetJwtFromKeyBadRequestError},
                                         {401, &sdkerrors::GetJwtFromKeyUnauthorizedError},
                                         {500, &sdkerrors::GetJwtFromKeyInternalServerError}};

constinit const OperationDesc kCreateScopedAPIKey{.OperationID = "createScopedApiKey"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/v1/authentication/api-key/scoped"sv,
                                                  .RequestType = &CreateScopedAPIKeyRequest,
                                                  .Body = &kAPIKeysOptionalBody,
                                                  .ResponseType = &CreateScopedAPIKeyResponse,
                                                  .Success = utils::JSONAnswer<"Object", 201>,
                                                  .Errors = kCreateErrors};
constinit const OperationDesc kListScopedAPIKeys{.OperationID = "listScopedApiKeys"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/authentication/api-key/scoped"sv,
                                                 .RequestType = &ListScopedAPIKeysRequest,
                                                 .ResponseType = &ListScopedAPIKeysResponse,
                                                 .Success = utils::JSONAnswer<"ResponseBodies">,
                                                 .Errors = kListErrors};
constinit const OperationDesc kUpdateScopedAPIKey{.OperationID = "updateScopedApiKey"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/v1/authentication/api-key/scoped/update"sv,
                                                  .RequestType = &UpdateScopedAPIKeyRequest,
                                                  .Body = &kAPIKeysOptionalBody,
                                                  .ResponseType = &UpdateScopedAPIKeyResponse,
                                                  .Success = utils::JSONAnswer<"Object">,
                                                  .Errors = kUpdateErrors};
constinit const OperationDesc kRegenerateScopedAPIKey{
    .OperationID = "regenerateScopedApiKey"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/authentication/api-key/scoped/regenerate"sv,
    .RequestType = &RegenerateScopedAPIKeyRequest,
    .Body = &kAPIKeysOptionalBody,
    .ResponseType = &RegenerateScopedAPIKeyResponse,
    .Success = utils::JSONAnswer<"Object">,
    .Errors = kRegenerateErrors};
constinit const OperationDesc kExchangeAPIKeyToken{.OperationID = "exchangeApiKeyToken"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/authentication/api-keys/exchange-token"sv,
                                                   .RequestType = &ExchangeAPIKeyTokenRequest,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &ExchangeAPIKeyTokenResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = kAPIKeysExchangeErrors};
constinit const OperationDesc kGetJwtFromKey{.OperationID = "getJwtFromKey"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/authentication/api-key/exchange-token"sv,
                                             .RequestType = &GetJwtFromKeyRequest,
                                             .Body = &utils::kJSONWholeRequest,
                                             .ResponseType = &GetJwtFromKeyResponse,
                                             .Success = utils::JSONAnswer<"Object">,
                                             .Errors = kGetJwtErrors};
}  // namespace vorn::sdk::operations
