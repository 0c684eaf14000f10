// Descriptor tables and operation rows of the LLM usage reports and the LLM cost report. The eight usage
// reports share one request shape, one bucket and one page: the rows are written once and each report's copy is
// made from them under its own names, so the copies cannot drift apart.

#include "api/llm/usagestats/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

VORN_CLOSED_ENUM(BucketWidth, "1m"sv, "1h"sv, "1d"sv);
VORN_CLOSED_ENUM(CompletionsGroupBy, "model"sv, "org_id"sv, "user_id"sv, "api_key_id"sv);
VORN_CLOSED_ENUM(ResponsesGroupBy, "model"sv, "org_id"sv, "user_id"sv, "api_key_id"sv, "background"sv);
VORN_CLOSED_ENUM(ConversationsGroupBy, "org_id"sv, "user_id"sv, "api_key_id"sv);
VORN_CLOSED_ENUM(EmbeddingsGroupBy, "model"sv, "org_id"sv, "user_id"sv, "api_key_id"sv);
VORN_CLOSED_ENUM(ExtractGroupBy, "model"sv, "user_id"sv, "api_key_id"sv);
VORN_CLOSED_ENUM(ClassifyGroupBy, "model"sv, "user_id"sv, "api_key_id"sv);
VORN_CLOSED_ENUM(VectorStoresGroupBy, "user_id"sv, "api_key_id"sv);
VORN_CLOSED_ENUM(FilesGroupBy, "org_id"sv, "user_id"sv, "api_key_id"sv);
VORN_OPEN_ENUM(CostsUsageGroupBy, "model"sv, "org_id"sv, "team_id"sv, "api_key_id"sv, "external_user_id"sv);

// Every key of a cost row and of the result is always written, an absent dimension or currency as null. Each
// cost is carried as received twice, as a number and in nano-units as text.
constexpr FieldDesc kCostGroupRowFields[] = {
    {"Model"sv, Ptr(kText), R"(json:"model")"sv},    {"APIKeyID"sv, Ptr(kText), R"(json:"api_key_id")"sv},
    {"TeamID"sv, Ptr(kText), R"(json:"team_id")"sv}, {"ExternalUserID"sv, Ptr(kText), R"(json:"external_user_id")"sv},
    {"OrgID"sv, Ptr(kText), R"(json:"org_id")"sv},   {"Cost"sv, kDouble, R"(json:"cost")"sv},
    {"CostNano"sv, kText, R"(json:"cost_nano")"sv},
};
VORN_RECORD_WITHOUT_JSON(CostGroupRow);
constexpr FieldDesc kUsageCostsResponseFields[] = {
    {"object"sv, kText, R"(const:"usage.costs" json:"object")"sv},
    {"Currency"sv, Ptr(kText), R"(json:"currency")"sv},
    {"StartTime"sv, kInt64, R"(json:"start_time")"sv},
    {"EndTime"sv, kInt64, R"(json:"end_time")"sv},
    {"GroupBy"sv, ListOf(CostsUsageGroupBy), R"(json:"group_by")"sv},
    {"Data"sv, ListOf(CostGroupRow), R"(json:"data")"sv},
    {"TotalCost"sv, kDouble, R"(json:"total_cost")"sv},
    {"TotalCostNano"sv, kText, R"(json:"total_cost_nano")"sv},
};
VORN_RECORD(UsageCostsResponse);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

using utils::TypeRef;

// The usage request in full: a report takes the first ten rows, and Models and Background where it has them.
// Times are Unix seconds; an unset bucket width goes out as "1d".
template <TypeRef ReportGroupBy>
constexpr FieldDesc kUsageRequestFields[] = {
    {"StartTime"sv, kInt64, R"(queryParam:"style=form,explode=true,name=start_time")"sv},
    {"EndTime"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=end_time")"sv},
    {"BucketWidth"sv, Ptr(components::BucketWidth),
     R"(default:"1d" queryParam:"style=form,explode=true,name=bucket_width")"sv},
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
    {"Page"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=page")"sv},
    {"UserIds"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=user_ids")"sv},
    {"ExternalUserIds"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=external_user_ids")"sv},
    {"AllOrgs"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=all_orgs")"sv},
    {"OrgIds"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=org_ids")"sv},
    {"GroupBy"sv, ListOf(ReportGroupBy), R"(queryParam:"style=form,explode=true,name=group_by")"sv},
    {"Models"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=models")"sv},
    {"Background"sv, Ptr(kBool), R"(queryParam:"style=form,explode=true,name=background")"sv},
};
constexpr size_t kWithoutModels = 10;
constexpr size_t kWithModels = 11;
constexpr size_t kWithBackground = 12;

// One time slot; its rows are kept without a schema. Every key of a bucket and a page is always written.
constexpr FieldDesc kBucketFields[] = {
    {"object"sv, kText, R"(const:"bucket" json:"object")"sv},
    {"StartTime"sv, kInt64, R"(json:"start_time")"sv},
    {"EndTime"sv, kInt64, R"(json:"end_time")"sv},
    {"Results"sv, ListOf(kAny), R"(json:"results")"sv},
};
template <TypeRef Bucket>
constexpr FieldDesc kPageFields[] = {
    {"object"sv, kText, R"(const:"page" json:"object")"sv},
    {"Data"sv, ListOf(Bucket), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"NextPage"sv, Ptr(kText), R"(json:"next_page")"sv},
};

}  // namespace

// The four records of report P: its request over the first N rows, its bucket, page and response.
#define VORN_USAGE_REPORT(P, N)                                                                                        \
  constinit const TypeDesc Get##P##UsageRequest =                                                                      \
      utils::Record(kPkg, "Get" #P "UsageRequest"sv, std::span(kUsageRequestFields<components::P##GroupBy>).first(N)); \
  constinit const TypeDesc Get##P##UsageData = utils::Record(kPkg, "Get" #P "UsageData"sv, kBucketFields);             \
  constinit const TypeDesc Get##P##UsageResponseBody =                                                                 \
      utils::Record(kPkg, "Get" #P "UsageResponseBody"sv, kPageFields<Get##P##UsageData>);                             \
  VORN_BODY_RESPONSE(Get##P##UsageResponse, "Object", Get##P##UsageResponseBody)

VORN_USAGE_REPORT(Completions, kWithModels);
VORN_USAGE_REPORT(Responses, kWithBackground);
VORN_USAGE_REPORT(Conversations, kWithoutModels);
VORN_USAGE_REPORT(Embeddings, kWithModels);
VORN_USAGE_REPORT(Extract, kWithModels);
VORN_USAGE_REPORT(Classify, kWithModels);
VORN_USAGE_REPORT(VectorStores, kWithoutModels);
VORN_USAGE_REPORT(Files, kWithoutModels);

#undef VORN_USAGE_REPORT

// Both members write their values under the enclosing parameter's name; a single value and a one-element list
// give the same query.
constexpr UnionMemberDesc kGroupByMembers[] = {
    {"ArrayOfCostsUsageGroupBy"sv, "arrayOfCostsUsageGroupBy"sv, ListOf(components::CostsUsageGroupBy)},
    {"CostsUsageGroupBy"sv, "CostsUsageGroupBy"sv, components::CostsUsageGroupBy},
};
VORN_UNION(GroupBy, ""sv, false);

constexpr FieldDesc kGetCostsUsageRequestFields[] = {
    {"StartTime"sv, kInt64, R"(queryParam:"style=form,explode=true,name=start_time")"sv},
    {"EndTime"sv, kInt64, R"(queryParam:"style=form,explode=true,name=end_time")"sv},
    {"OrgID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=org_id")"sv},
    {"GroupBy"sv, Ptr(GroupBy), R"(queryParam:"style=form,explode=true,name=group_by")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetCostsUsageRequest);
VORN_BODY_RESPONSE(GetCostsUsageResponse, "UsageCostsResponse", components::UsageCostsResponse);

// No report declares an error status: every failure is the default API error.
#define VORN_USAGE_OPERATION(P, ID, PATH)                                                                 \
  constinit const OperationDesc kGet##P##Usage {                                                          \
    .OperationID = ID, .HTTPMethod = "GET"sv, .PathTemplate = PATH, .RequestType = &Get##P##UsageRequest, \
    .ResponseType = &Get##P##UsageResponse, .Success = utils::JSONAnswer<"Object">                        \
  }

VORN_USAGE_OPERATION(Completions, "getCompletionsUsage"sv, "/api/v1/llm/usage/completions"sv);
VORN_USAGE_OPERATION(Responses, "getResponsesUsage"sv, "/api/v1/llm/usage/responses"sv);
VORN_USAGE_OPERATION(Conversations, "getConversationsUsage"sv, "/api/v1/llm/usage/conversations"sv);
VORN_USAGE_OPERATION(Embeddings, "getEmbeddingsUsage"sv, "/api/v1/llm/usage/embeddings"sv);
VORN_USAGE_OPERATION(Extract, "getExtractUsage"sv, "/api/v1/llm/usage/extract"sv);
VORN_USAGE_OPERATION(Classify, "getClassifyUsage"sv, "/api/v1/llm/usage/classify"sv);
VORN_USAGE_OPERATION(VectorStores, "getVectorStoresUsage"sv, "/api/v1/llm/usage/vector_stores"sv);
VORN_USAGE_OPERATION(Files, "getFilesUsage"sv, "/api/v1/llm/usage/files"sv);

#undef VORN_USAGE_OPERATION

constinit const OperationDesc kGetCostsUsage{.OperationID = "getCostsUsage"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/llm/usage/costs"sv,
                                             .RequestType = &GetCostsUsageRequest,
                                             .ResponseType = &GetCostsUsageResponse,
                                             .Success = utils::JSONAnswer<"UsageCostsResponse">};
}  // namespace vorn::sdk::operations
