// Descriptor tables and operation rows of event capture and analytics queries. Times keep the offset they were
// given; the scalar unions take text, number or boolean (null picks empty text), and every declared error
// status decodes into the analytics error body.
#include "api/analytics/model.h"

#include "api/shared/analytics.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {

// ---- Capture ----

// The members of the plain JSON-value unions, in the order they are tried.
constexpr UnionMemberDesc kScalarMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
};
// A value that fits no member (an object, a list) fails the decode.
constinit const TypeDesc Properties = utils::Union(kPkg, "Properties"sv, kScalarMembers, ""sv, false);

constexpr FieldDesc kAnalyticsEventFields[] = {
    {"EventID"sv, kText, R"(json:"event_id")"sv},
    {"EventName"sv, kText, R"(json:"event_name")"sv},
    {"Timestamp"sv, kDateTimeType, R"(json:"timestamp")"sv},
    {"DistinctID"sv, kText, R"(json:"distinct_id")"sv},
    {"Properties"sv, MapOf(Ptr(Properties)), R"(json:"properties")"sv},
};
VORN_RECORD(AnalyticsEvent);

}  // namespace

constexpr FieldDesc kAnalyticsCaptureRequestFields[] = {
    {"IdempotencyKey"sv, kText, R"(json:"idempotency_key")"sv},
    {"Events"sv, ListOf(AnalyticsEvent), R"(json:"events")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsCaptureRequest);

constexpr FieldDesc kAnalyticsCaptureResponseFields[] = {
    {"BatchID"sv, kText, R"(json:"batch_id")"sv},
    {"Duplicate"sv, kBool, R"(json:"duplicate")"sv},
    {"EventCount"sv, kInt64, R"(json:"event_count")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsCaptureResponse);

// ---- Query ----

namespace {

VORN_CLOSED_ENUM(AnalyticsQueryRequestMetric, "count"sv, "unique_visitors"sv);
VORN_CLOSED_ENUM(Bucket, "hour"sv, "day"sv, "week"sv);
VORN_CLOSED_ENUM(Op, "eq"sv, "neq"sv, "gt"sv, "gte"sv, "lt"sv, "lte"sv, "exists"sv, "not_exists"sv);
VORN_OPEN_ENUM_OF(AnalyticsQueryResponseMetric, kAnalyticsQueryRequestMetricValues);

constinit const TypeDesc AnalyticsQueryRequestValue =
    utils::Union(kPkg, "AnalyticsQueryRequestValue"sv, kScalarMembers, ""sv, false);
// A group value of another shape (an object, a list) is kept as it came and written back unchanged.
constinit const TypeDesc AnalyticsQueryResponseGroup =
    utils::Union(kPkg, "AnalyticsQueryResponseGroup"sv, kScalarMembers, ""sv, true);

// An unset value is left out (exists, not_exists); an explicit null is sent as null.
constexpr FieldDesc kAnalyticsQueryRequestFilterFields[] = {
    {"Property"sv, kText, R"(json:"property")"sv},
    {"Op"sv, Op, R"(json:"op")"sv},
    {"Value"sv, NullableOf(AnalyticsQueryRequestValue), R"(json:"value,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsQueryRequestFilter);

constexpr FieldDesc kRowFields[] = {
    {"Bucket"sv, Ptr(kText), R"(json:"bucket,omitzero")"sv},
    {"Group"sv, NullableOf(AnalyticsQueryResponseGroup), R"(json:"group,omitzero")"sv},
    {"Value"sv, kDouble, R"(json:"value")"sv},
};
VORN_RECORD_WITHOUT_JSON(Row);

}  // namespace

// Every body carries a limit: an unset one is written as 100.
constexpr FieldDesc kAnalyticsQueryRequestFields[] = {
    {"Metric"sv, AnalyticsQueryRequestMetric, R"(json:"metric")"sv},
    {"From"sv, kDateTimeType, R"(json:"from")"sv},
    {"To"sv, kDateTimeType, R"(json:"to")"sv},
    {"EventName"sv, Ptr(kText), R"(json:"event_name,omitzero")"sv},
    {"Bucket"sv, Ptr(Bucket), R"(json:"bucket,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(json:"timezone,omitzero")"sv},
    {"GroupBy"sv, Ptr(kText), R"(json:"group_by,omitzero")"sv},
    {"Filters"sv, ListOf(AnalyticsQueryRequestFilter), R"(json:"filters,omitzero")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"100" json:"limit")"sv},
};
VORN_RECORD(AnalyticsQueryRequest);

constexpr FieldDesc kAnalyticsQueryResponseFields[] = {
    {"Metric"sv, AnalyticsQueryResponseMetric, R"(json:"metric")"sv},
    {"Rows"sv, ListOf(Row), R"(json:"rows")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsQueryResponse);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

// The project's capture key; never written as JSON.
constexpr FieldDesc kAnalyticsCaptureSecurityFields[] = {
    {"AnalyticsCaptureKey"sv, kText, R"(security:"scheme,type=apiKey,subtype=header,name=X-Analytics-Key")"sv,
     utils::kSecretField},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsCaptureSecurity);
VORN_BODY_RESPONSE(AnalyticsCaptureResponse, "AnalyticsCaptureResponse", components::AnalyticsCaptureResponse);

constexpr FieldDesc kAnalyticsQueryRequestFields[] = {
    kProjectIDField,
    {"Body"sv, components::AnalyticsQueryRequest, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsQueryRequest);
VORN_BODY_RESPONSE(AnalyticsQueryResponse, "AnalyticsQueryResponse", components::AnalyticsQueryResponse);

}  // namespace

constinit const OperationDesc kAnalyticsCapture{.OperationID = "analytics_capture"sv,
                                                .HTTPMethod = "POST"sv,
                                                .PathTemplate = "/api/v1/analytics/capture"sv,
                                                .RequestType = &components::AnalyticsCaptureRequest,
                                                .Body = &utils::kJSONWholeRequest,
                                                .Security = utils::SecurityKind::Own,
                                                .SecurityType = &AnalyticsCaptureSecurity,
                                                .SecuritySchemes = {},
                                                .ResponseType = &AnalyticsCaptureResponse,
                                                .Success = utils::JSONAnswer<"AnalyticsCaptureResponse", 202>,
                                                .Errors = sdkerrors::kAnalyticsErrors};
constinit const OperationDesc kAnalyticsQuery{.OperationID = "analytics_query"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/analytics/projects/{id}/query"sv,
                                              .RequestType = &AnalyticsQueryRequest,
                                              .Body = &utils::kJSONBodyField,
                                              .ResponseType = &AnalyticsQueryResponse,
                                              .Success = utils::JSONAnswer<"AnalyticsQueryResponse">,
                                              .Errors = sdkerrors::kAnalyticsErrors};
}  // namespace vorn::sdk::operations
