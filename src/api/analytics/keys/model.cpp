// Descriptor tables and operation rows of capture keys. The secret of a created key is marked, so previews and
// logs mask it while the command's own output keeps it. Every declared error status decodes into the analytics
// error body.
#include "api/analytics/keys/model.h"

#include "api/shared/analytics.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {

// A key's metadata; the created key adds its secret after it.
#define VORN_CAPTURE_KEY_FIELDS                                                         \
  {"ID"sv, kText, R"(json:"id")"sv}, {"ProjectID"sv, kText, R"(json:"project_id")"sv},  \
      {"Name"sv, kText, R"(json:"name")"sv}, {"Prefix"sv, kText, R"(json:"prefix")"sv}, \
      {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv}, {                       \
    "RevokedAt"sv, Ptr(kDateTimeType), R"(json:"revoked_at")"sv                         \
  }
// RevokedAt is the one pointer field, so a key without a revocation time stays distinct from a
// revoked one.
constexpr FieldDesc kAnalyticsCaptureKeyFields[] = {VORN_CAPTURE_KEY_FIELDS};
// The macro is given just the record's name, so the table above has to be called k, the name, then
// Fields; rename both together. In these tables, records that directly hold a time or a default
// value use this form, and the others use VORN_RECORD_WITHOUT_JSON.
VORN_RECORD(AnalyticsCaptureKey);
// The shared macro keeps the first six fields the same as in the metadata record, so a field added
// there appears in both. The secret mark belongs to the Key row alone; another sensitive field
// would need its own.
constexpr FieldDesc kAnalyticsCreatedCaptureKeyFields[] = {
    VORN_CAPTURE_KEY_FIELDS,
    {"Key"sv, kText, R"(json:"key")"sv, utils::kSecretField},
};
#undef VORN_CAPTURE_KEY_FIELDS
// Only creation answers with this record. List and revoke use AnalyticsCaptureKey, which has no
// Key field for a secret to land in.
VORN_RECORD(AnalyticsCreatedCaptureKey);

}  // namespace

// The JSON body of a create call. The project is not part of it, because the request record below
// carries the project id separately for the path.
constexpr FieldDesc kAnalyticsKeyCreateFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsKeyCreate);

// NextCursor is a pointer, so a page can come without one. When present, it is the value to hand
// back as After in the next list request.
constexpr FieldDesc kAnalyticsKeyListFields[] = {
    {"Keys"sv, ListOf(AnalyticsCaptureKey), R"(json:"keys")"sv},
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsKeyList);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

// The request is split in two: the project id fills {id} in the path and Body becomes the JSON.
// Project p1 with the name web gives POST /api/v1/analytics/projects/p1/keys with {"name":"web"}.
constexpr FieldDesc kAnalyticsKeysCreateRequestFields[] = {
    kProjectIDField,
    {"Body"sv, components::AnalyticsKeyCreate, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsKeysCreateRequest);
// Limit has a default and After has none. With Limit unset and After set to c2 the query holds
// limit=50 and after=c2; with both unset it holds limit=50 alone.
constexpr FieldDesc kAnalyticsKeysListRequestFields[] = {
    kProjectIDField,
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
};
VORN_RECORD(AnalyticsKeysListRequest);
// The tag's name=keyId has to match the {keyId} placeholder in the revoke path, letter case
// included; the field name KeyID does not matter there.
constexpr FieldDesc kAnalyticsKeysRevokeRequestFields[] = {
    kProjectIDField,
    {"KeyID"sv, kText, R"(pathParam:"style=simple,explode=false,name=keyId")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsKeysRevokeRequest);

// The quoted name is repeated in JSONAnswer of the operation row that uses this response, so
// change the two together.
VORN_BODY_RESPONSE(AnalyticsKeysCreateResponse, "AnalyticsCreatedCaptureKey", components::AnalyticsCreatedCaptureKey);
VORN_BODY_RESPONSE(AnalyticsKeysListResponse, "AnalyticsKeyList", components::AnalyticsKeyList);
VORN_BODY_RESPONSE(AnalyticsKeysRevokeResponse, "AnalyticsCaptureKey", components::AnalyticsCaptureKey);

// Create and list share this path and differ by method. Revoke spells out its own because it adds
// the key id.
constexpr std::string_view kKeysPath = "/api/v1/analytics/projects/{id}/keys"sv;

}  // namespace

// The status is given explicitly, so an answer of 200 does not count as a created key.
// kJSONBodyField goes with a request that has a Body field beside its path parameter.
constinit const OperationDesc kAnalyticsKeysCreate{.OperationID = "analytics_keys_create"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kKeysPath,
                                                   .RequestType = &AnalyticsKeysCreateRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &AnalyticsKeysCreateResponse,
                                                   .Success = utils::JSONAnswer<"AnalyticsCreatedCaptureKey", 201>,
                                                   .Errors = sdkerrors::kAnalyticsErrors};
// No Body is set, since the inputs of a list travel in the path and the query.
constinit const OperationDesc kAnalyticsKeysList{.OperationID = "analytics_keys_list"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kKeysPath,
                                                 .RequestType = &AnalyticsKeysListRequest,
                                                 .ResponseType = &AnalyticsKeysListResponse,
                                                 .Success = utils::JSONAnswer<"AnalyticsKeyList">,
                                                 .Errors = sdkerrors::kAnalyticsErrors};
// Revoking answers the key's metadata.
constinit const OperationDesc kAnalyticsKeysRevoke{.OperationID = "analytics_keys_revoke"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = "/api/v1/analytics/projects/{id}/keys/{keyId}"sv,
                                                   .RequestType = &AnalyticsKeysRevokeRequest,
                                                   .ResponseType = &AnalyticsKeysRevokeResponse,
                                                   .Success = utils::JSONAnswer<"AnalyticsCaptureKey">,
                                                   .Errors = sdkerrors::kAnalyticsErrors};
}  // namespace vorn::sdk::operations
