// Descriptor tables and operation rows of the organization operations. Organization get and update take their own
// security record and never the configured bearer credential; both declare more error statuses than the rest.
// Descriptor tables of the organization records. The metadata records keep every key but "codeConfig" in their
// additional-properties map, written back beside it in ascending key order.

#include "api/auth/orgs/model.h"

#include "api/auth/orgs/errors.h"
#include "api/shared/jsonvalue.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes six operations as compile-time data: reading and updating an organization, its quota
// and its rate limit. The data builds from the bottom up. Field tables give each member a name, a
// type and a wire tag; record descriptors wrap those tables; response descriptors and error lists
// refer to the records; and the operation rows at the end tie a method and a path to all of them.
// No request is sent here: code that holds a row reaches the rest through its pointers.
constexpr FieldDesc kOrganizationCodeConfigFields[] = {
    {"ReleaseManifestURL"sv, kText, R"(json:"releaseManifestUrl")"sv},
};
// Metadata is held by value, with neither Ptr nor an omit option, in line with the update schema
// in schemas.h, which lists it as required. It takes the sent form of the metadata, not the Output
// form.
constexpr FieldDesc kUpdateOrganizationBodyFields[] = {
    {"Metadata"sv, OrganizationMetadata, R"(json:"metadata")"sv},
};

// The three texts are the known statuses. The enum is open, so a received status may also be
// something else, and code that switches on it needs a default case.
VORN_OPEN_ENUM(BasicOrganizationStatus, "active"sv, "suspended"sv, "deleted"sv);

// Logo and Metadata are nullable through Ptr, and their tags carry no omit option, so null is a
// value of the key and not its absence. Metadata takes the Output form because this record
// describes an answer.
constexpr FieldDesc kBasicOrganizationFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Slug"sv, kText, R"(json:"slug")"sv},
    {"Logo"sv, Ptr(kText), R"(json:"logo")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
    {"Status"sv, BasicOrganizationStatus, R"(json:"status")"sv},
    {"Metadata"sv, Ptr(OrganizationMetadataOutput), R"(json:"metadata")"sv},
};
VORN_RECORD_WITHOUT_JSON(BasicOrganization);
// Has to stand above the two metadata tables that use it, since model.h does not declare it.
VORN_RECORD_WITHOUT_JSON(OrganizationCodeConfig);
// CodeConfig has three states: unset (the key is left out), null, and a value. The "-" tag keeps
// the map from appearing under a key of its own. For {"codeConfig":null,"team":"a"}, CodeConfig is
// null and the map holds just "team".
constexpr FieldDesc kOrganizationMetadataFields[] = {
    {"CodeConfig"sv, NullableOf(OrganizationCodeConfig), R"(json:"codeConfig,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(Ptr(Schema0)), R"(additionalProperties:"true" json:"-")"sv},
};
// Differs from the table above only in the map's value type, Schema1 in place of Schema0. A new
// known key belongs in both tables, or it would be a named member in one direction and an extra
// key in the other.
constexpr FieldDesc kOrganizationMetadataOutputFields[] = {
    {"CodeConfig"sv, NullableOf(OrganizationCodeConfig), R"(json:"codeConfig,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(Ptr(Schema1)), R"(additionalProperties:"true" json:"-")"sv},
};
VORN_RECORD(OrganizationMetadata);
VORN_RECORD(OrganizationMetadataOutput);
VORN_RECORD_WITHOUT_JSON(UpdateOrganizationBody);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The name orgId has to equal the {orgId} placeholder of the path templates below. In the simple
// style a plain text stands in the path by itself: "org1" gives
// /api/v1/authentication/orgs/org1/quota.
constexpr std::string_view kOrgsOrgIDTag = R"(pathParam:"style=simple,explode=false,name=orgId")"sv;

// Shared by the closed period of the quota request and the two open periods of the quota answers,
// so a value added here reaches all three. The quota body schema in schemas.h spells out the same
// two values and has to be changed along with it.
constexpr std::string_view kOrgsPeriodValues[] = {"day"sv, "month"sv};

// Both members are pointers, so a caller can fill in one and leave the other out. The row order is
// also the order in which the credentials are tried: swapping the rows would put the cookie ahead
// of the bearer token.
constexpr FieldDesc kOrgSecurityFields[] = {
    {"BearerAuth"sv, Ptr(kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
    {"SessionCookie"sv, Ptr(kText),
     R"(security:"scheme,type=apiKey,subtype=cookie,name=__Secure-vorn-auth-v2.session_token")"sv},
};
// Serves the three GET requests, whose one input is the organization id.
constexpr FieldDesc kOrgsOrgIDFields[] = {
    {"OrgID"sv, kText, kOrgsOrgIDTag},
};
// Body is held by value and goes with kRequiredBody in the operation row; making it optional means
// changing both.
constexpr FieldDesc kUpdateOrganizationRequestFields[] = {
    {"OrgID"sv, kText, kOrgsOrgIDTag},
    {"Body"sv, components::UpdateOrganizationBody, kBodyTag},
};
// Body is a pointer here and may be absent, which goes with kOrgsOptionalBody in the operation
// row.
constexpr FieldDesc kUpdateOrgQuotaRequestFields[] = {
    {"OrgID"sv, kText, kOrgsOrgIDTag},
    {"Body"sv, Ptr(UpdateOrgQuotaRequestBody), kBodyTag},
};
constexpr FieldDesc kUpdateOrgRateLimitRequestFields[] = {
    {"OrgID"sv, kText, kOrgsOrgIDTag},
    {"Body"sv, Ptr(UpdateOrgRateLimitRequestBody), kBodyTag},
};

// The pointers keep "not given" apart from a given false: a null QuotaEnabled is left out of the
// body, while one that points to false is sent as false. This lets a PATCH name just the settings
// it changes.
constexpr FieldDesc kUpdateOrgQuotaRequestBodyFields[] = {
    {"QuotaEnabled"sv, Ptr(kBool), R"(json:"quotaEnabled,omitzero")"sv},
    {"QuotaPeriod"sv, Ptr(QuotaPeriodRequest), R"(json:"quotaPeriod,omitzero")"sv},
    {"QuotaMax"sv, Ptr(kInt64), R"(json:"quotaMax,omitzero")"sv},
};
// RateLimitMax is NullableOf and not Ptr because it needs three states: left out, an explicit
// null, and a number. A Ptr with omitzero could not tell the first two apart.
constexpr FieldDesc kUpdateOrgRateLimitRequestBodyFields[] = {
    {"RateLimitEnabled"sv, Ptr(kBool), R"(json:"rateLimitEnabled,omitzero")"sv},
    {"RateLimitTimeWindow"sv, Ptr(kDouble), R"(json:"rateLimitTimeWindow,omitzero")"sv},
    {"RateLimitMax"sv, NullableOf(kInt64), R"(json:"rateLimitMax,omitzero")"sv},
};
// Used for the answers of both get and update. RateLimitMax is a double here but an int64 in the
// request; a double holds whole numbers exactly up to 2^53, far above the 100000 that the body
// schema allows.
constexpr FieldDesc kOrgRateLimitResponseBodyFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"RateLimitEnabled"sv, kBool, R"(json:"rateLimitEnabled")"sv},
    {"RateLimitTimeWindow"sv, Ptr(kDouble), R"(json:"rateLimitTimeWindow")"sv},
    {"RateLimitMax"sv, Ptr(kDouble), R"(json:"rateLimitMax")"sv},
};
constexpr FieldDesc kOrgsDetailFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};

// Two records over one table: the credentials are the same, but each operation row points to a
// security type with its own name.
constinit const TypeDesc GetOrgByIDSecurity = utils::Record(kPkg, "GetOrgByIDSecurity"sv, kOrgSecurityFields, 0);
constinit const TypeDesc UpdateOrganizationSecurity =
    utils::Record(kPkg, "UpdateOrganizationSecurity"sv, kOrgSecurityFields, 0);

// Written out in full because the table serves several records and so is not named after this one,
// as kUpdateOrganizationRequestFields is after its record.
constinit const TypeDesc GetOrgByIDRequest = utils::Record(kPkg, "GetOrgByIDRequest"sv, kOrgsOrgIDFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateOrganizationRequest);
constinit const TypeDesc GetOrgQuotaRequest = utils::Record(kPkg, "GetOrgQuotaRequest"sv, kOrgsOrgIDFields, 0);
VORN_RECORD(UpdateOrgQuotaRequest);
constinit const TypeDesc GetOrgRateLimitRequest = utils::Record(kPkg, "GetOrgRateLimitRequest"sv, kOrgsOrgIDFields, 0);
VORN_RECORD(UpdateOrgRateLimitRequest);

// Closed, since the caller supplies this value: "day" and "month" are the whole set.
VORN_CLOSED_ENUM_OF(QuotaPeriodRequest, kOrgsPeriodValues);
VORN_OPEN_ENUM_OF(GetOrgQuotaQuotaPeriod, kOrgsPeriodValues);
// QuotaPeriod and QuotaMax are nullable but have no omit option, unlike in the request. QuotaMax
// is a double here and an int64 there.
constexpr FieldDesc kGetOrgQuotaResponseBodyFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"QuotaEnabled"sv, kBool, R"(json:"quotaEnabled")"sv},
    {"QuotaPeriod"sv, Ptr(GetOrgQuotaQuotaPeriod), R"(json:"quotaPeriod")"sv},
    {"QuotaMax"sv, Ptr(kDouble), R"(json:"quotaMax")"sv},
};
VORN_OPEN_ENUM_OF(UpdateOrgQuotaQuotaPeriodResponse, kOrgsPeriodValues);
// Repeats the fields of the get answer and cannot share its table, because QuotaPeriod refers to a
// different enum. A field added to one answer has to be added to the other by hand.
constexpr FieldDesc kUpdateOrgQuotaResponseBodyFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"QuotaEnabled"sv, kBool, R"(json:"quotaEnabled")"sv},
    {"QuotaPeriod"sv, Ptr(UpdateOrgQuotaQuotaPeriodResponse), R"(json:"quotaPeriod")"sv},
    {"QuotaMax"sv, Ptr(kDouble), R"(json:"quotaMax")"sv},
};

VORN_RECORD_WITHOUT_JSON(UpdateOrgQuotaRequestBody);
VORN_RECORD_WITHOUT_JSON(GetOrgQuotaResponseBody);
VORN_RECORD_WITHOUT_JSON(UpdateOrgQuotaResponseBody);
VORN_RECORD_WITHOUT_JSON(UpdateOrgRateLimitRequestBody);
// The get and update answers have no type that differs between them, so one table is enough for
// both records.
constinit const TypeDesc GetOrgRateLimitResponseBody =
    utils::Record(kPkg, "GetOrgRateLimitResponseBody"sv, kOrgRateLimitResponseBodyFields, 0);
constinit const TypeDesc UpdateOrgRateLimitResponseBody =
    utils::Record(kPkg, "UpdateOrgRateLimitResponseBody"sv, kOrgRateLimitResponseBodyFields, 0);
constinit const TypeDesc UpdateOrganizationDetail = utils::Record(kPkg, "UpdateOrganizationDetail"sv, kOrgsDetailFields, 0);

// The quoted text appears again as the argument of JSONAnswer in the matching operation row:
// "BasicOrganization" for these two, "Object" for the four below. Keep the two spellings equal.
VORN_BODY_RESPONSE(GetOrgByIDResponse, "BasicOrganization", components::BasicOrganization);
VORN_BODY_RESPONSE(UpdateOrganizationResponse, "BasicOrganization", components::BasicOrganization);
VORN_BODY_RESPONSE(GetOrgQuotaResponse, "Object", GetOrgQuotaResponseBody);
VORN_BODY_RESPONSE(UpdateOrgQuotaResponse, "Object", UpdateOrgQuotaResponseBody);
VORN_BODY_RESPONSE(GetOrgRateLimitResponse, "Object", GetOrgRateLimitResponseBody);
VORN_BODY_RESPONSE(UpdateOrgRateLimitResponse, "Object", UpdateOrgRateLimitResponseBody);

// The last value says whether the body is optional: false here, for a Body held by value, and true
// in the next row, for the Body pointers of the quota and rate limit requests.
constexpr BodyDesc kRequiredBody{"Body"sv, "json"sv, kBodyTag, false};
constexpr BodyDesc kOrgsOptionalBody{"Body"sv, "json"sv, kBodyTag, true};

// Puts the stem in front of each suffix: VORN_ORG_ERRORS(GetOrgQuota) yields six entries, from
// {400, &sdkerrors::GetOrgQuotaBadRequestError} to {410, &sdkerrors::GetOrgQuotaGoneError}. There
// is no comma at the end, so the caller writes one before its own entries. A stem without a
// matching record in errors.h does not compile.
#define VORN_ORG_ERRORS(Stem)                                                           \
  {400, &sdkerrors::Stem##BadRequestError}, {401, &sdkerrors::Stem##UnauthorizedError}, \
      {403, &sdkerrors::Stem##ForbiddenError}, {404, &sdkerrors::Stem##NotFoundError},  \
      {409, &sdkerrors::Stem##ConflictError}, {                                         \
    410, &sdkerrors::Stem##GoneError                                                    \
  }
constexpr ErrorStatus kGetOrgByIDErrors[] = {VORN_ORG_ERRORS(GetOrgByID),
                                             {429, &sdkerrors::GetOrgByIDTooManyRequestsError},
                                             {500, &sdkerrors::GetOrgByIDInternalServerError}};
// The longest list, with nine entries: the six of the macro, then 413, 429 and 500. It is the only
// one with a 413, and the numbers stay in ascending order.
constexpr ErrorStatus kUpdateOrganizationErrors[] = {VORN_ORG_ERRORS(UpdateOrganization),
                                                     {413, &sdkerrors::UpdateOrganizationRequestEntityTooLargeError},
                                                     {429, &sdkerrors::UpdateOrganizationTooManyRequestsError},
                                                     {500, &sdkerrors::UpdateOrganizationInternalServerError}};
// Ends at 429, as do the three lists after it: the quota and rate limit operations have no typed
// record for a 500.
constexpr ErrorStatus kGetOrgQuotaErrors[] = {VORN_ORG_ERRORS(GetOrgQuota),
                                              {429, &sdkerrors::GetOrgQuotaTooManyRequestsError}};
constexpr ErrorStatus kUpdateOrgQuotaErrors[] = {VORN_ORG_ERRORS(UpdateOrgQuota),
                                                 {429, &sdkerrors::UpdateOrgQuotaTooManyRequestsError}};
constexpr ErrorStatus kGetOrgRateLimitErrors[] = {VORN_ORG_ERRORS(GetOrgRateLimit),
                                                  {429, &sdkerrors::GetOrgRateLimitTooManyRequestsError}};
constexpr ErrorStatus kUpdateOrgRateLimitErrors[] = {VORN_ORG_ERRORS(UpdateOrgRateLimit),
                                                     {429, &sdkerrors::UpdateOrgRateLimitTooManyRequestsError}};
#undef VORN_ORG_ERRORS

// Own and SecurityType belong together: the credentials come from GetOrgByIDSecurity, and the
// scheme list stays empty. Body is not named because a GET sends none. Designated initializers
// have to follow the declaration order of the struct's members, so a new one cannot be put just
// anywhere.
constinit const OperationDesc kGetOrgByID{.OperationID = "getOrgById"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/authentication/orgs/{orgId}"sv,
                                          .RequestType = &GetOrgByIDRequest,
                                          .Security = utils::SecurityKind::Own,
                                          .SecurityType = &GetOrgByIDSecurity,
                                          .SecuritySchemes = {},
                                          .ResponseType = &GetOrgByIDResponse,
                                          .Success = utils::JSONAnswer<"BasicOrganization">,
                                          .Errors = kGetOrgByIDErrors};
// Has the same path as getOrgById, so the method alone tells the two apart on the wire. The
// request type and kRequiredBody have to agree that a body is present.
constinit const OperationDesc kUpdateOrganization{.OperationID = "updateOrganization"sv,
                                                  .HTTPMethod = "PATCH"sv,
                                                  .PathTemplate = "/api/v1/authentication/orgs/{orgId}"sv,
                                                  .RequestType = &UpdateOrganizationRequest,
                                                  .Body = &kRequiredBody,
                                                  .Security = utils::SecurityKind::Own,
                                                  .SecurityType = &UpdateOrganizationSecurity,
                                                  .SecuritySchemes = {},
                                                  .ResponseType = &UpdateOrganizationResponse,
                                                  .Success = utils::JSONAnswer<"BasicOrganization">,
                                                  .Errors = kUpdateOrganizationErrors};
// From here on the rows name no security member, so the defaults of OperationDesc apply in place
// of the Own setting of the two rows above.
constinit const OperationDesc kGetOrgQuota{.OperationID = "getOrgQuota"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/authentication/orgs/{orgId}/quota"sv,
                                           .RequestType = &GetOrgQuotaRequest,
                                           .ResponseType = &GetOrgQuotaResponse,
                                           .Success = utils::JSONAnswer<"Object">,
                                           .Errors = kGetOrgQuotaErrors};
// The optional body matches the Body pointer of UpdateOrgQuotaRequest, so a request with the
// organization id alone can be expressed.
constinit const OperationDesc kUpdateOrgQuota{.OperationID = "updateOrgQuota"sv,
                                              .HTTPMethod = "PATCH"sv,
                                              .PathTemplate = "/api/v1/authentication/orgs/{orgId}/quota"sv,
                                              .RequestType = &UpdateOrgQuotaRequest,
                                              .Body = &kOrgsOptionalBody,
                                              .ResponseType = &UpdateOrgQuotaResponse,
                                              .Success = utils::JSONAnswer<"Object">,
                                              .Errors = kUpdateOrgQuotaErrors};
constinit const OperationDesc kGetOrgRateLimit{.OperationID = "getOrgRateLimit"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/authentication/orgs/{orgId}/rate-limit"sv,
                                               .RequestType = &GetOrgRateLimitRequest,
                                               .ResponseType = &GetOrgRateLimitResponse,
                                               .Success = utils::JSONAnswer<"Object">,
                                               .Errors = kGetOrgRateLimitErrors};
constinit const OperationDesc kUpdateOrgRateLimit{.OperationID = "updateOrgRateLimit"sv,
                                                  .HTTPMethod = "PATCH"sv,
                                                  .PathTemplate = "/api/v1/authentication/orgs/{orgId}/rate-limit"sv,
                                                  .RequestType = &UpdateOrgRateLimitRequest,
                                                  .Body = &kOrgsOptionalBody,
                                                  .ResponseType = &UpdateOrgRateLimitResponse,
                                                  .Success = utils::JSONAnswer<"Object">,
                                                  .Errors = kUpdateOrgRateLimitErrors};
}  // namespace vorn::sdk::operations
