// Descriptor tables and operation rows of the sandbox usage report and the budgeting cost report.

#include "api/usagestats/model.h"

#include "api/shared/sandbox.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

VORN_CLOSED_ENUM(SandboxUsageBucketWidth, "1m"sv, "1h"sv, "1d"sv);
VORN_OPEN_ENUM(SandboxUsageOperation, "session_start"sv, "session_stop"sv, "session_terminate"sv, "code"sv, "command"sv,
               "turn"sv, "repo_task"sv, "workspace_upload"sv, "workspace_download"sv, "workspace_manifest"sv,
               "workspace_archive_upload"sv, "workspace_archive_download"sv);

// A counter missing from the gateway's row reads as 0 and is written as 0; the fields naming the group are left
// out while unset.
constexpr FieldDesc kSandboxUsageResultFields[] = {
    {"object"sv, kText, R"(const:"organization.usage.sandbox.result" json:"object")"sv},
    {"NumOperations"sv, Ptr(kInt64), R"(default:"0" json:"num_operations")"sv},
    {"NumSessions"sv, Ptr(kInt64), R"(default:"0" json:"num_sessions")"sv},
    {"RequestCount"sv, Ptr(kInt64), R"(default:"0" json:"request_count")"sv},
    {"DurationMs"sv, Ptr(kInt64), R"(default:"0" json:"duration_ms")"sv},
    {"WorkspaceBytesIn"sv, Ptr(kInt64), R"(default:"0" json:"workspace_bytes_in")"sv},
    {"WorkspaceBytesOut"sv, Ptr(kInt64), R"(default:"0" json:"workspace_bytes_out")"sv},
    {"FilesChangedCount"sv, Ptr(kInt64), R"(default:"0" json:"files_changed_count")"sv},
    {"OomKilledCount"sv, Ptr(kInt64), R"(default:"0" json:"oom_killed_count")"sv},
    {"PeakMemoryMib"sv, NullableOf(kDouble), R"(json:"peak_memory_mib,omitzero")"sv},
    {"ReservedMemoryMib"sv, NullableOf(kInt64), R"(json:"reserved_memory_mib,omitzero")"sv},
    {"UserID"sv, NullableOf(kText), R"(json:"user_id,omitzero")"sv},
    {"APIKeyID"sv, NullableOf(kText), R"(json:"api_key_id,omitzero")"sv},
    {"OrgID"sv, NullableOf(kText), R"(json:"org_id,omitzero")"sv},
    {"Operation"sv, NullableOf(SandboxUsageOperation), R"(json:"operation,omitzero")"sv},
    {"Provider"sv, NullableOf(kText), R"(json:"provider,omitzero")"sv},
    {"SessionKind"sv, NullableOf(SessionKind), R"(json:"session_kind,omitzero")"sv},
};
VORN_RECORD(SandboxUsageResult);
constexpr FieldDesc kSandboxUsageBucketFields[] = {
    {"object"sv, kText, R"(const:"bucket" json:"object")"sv},
    {"StartTime"sv, kInt64, R"(json:"start_time")"sv},
    {"EndTime"sv, kInt64, R"(json:"end_time")"sv},
    {"Results"sv, ListOf(SandboxUsageResult), R"(json:"results,omitzero")"sv},
};
VORN_RECORD(SandboxUsageBucket);
constexpr FieldDesc kSandboxUsagePageFields[] = {
    {"object"sv, kText, R"(const:"page" json:"object")"sv},
    {"Data"sv, ListOf(SandboxUsageBucket), R"(json:"data,omitzero")"sv},
    {"HasMore"sv, Ptr(kBool), R"(default:"false" json:"has_more")"sv},
    {"NextPage"sv, NullableOf(kText), R"(json:"next_page,omitzero")"sv},
};
VORN_RECORD(SandboxUsagePage);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// An end time, list or filter that is null or absent sends nothing (the gateway then takes the current time as
// the end); all_orgs goes out as "false" while unset.
constexpr FieldDesc kGetSandboxUsageRequestFields[] = {
    {"StartTime"sv, kInt64, R"(queryParam:"style=form,explode=true,name=start_time")"sv},
    {"EndTime"sv, NullableOf(kInt64), R"(queryParam:"style=form,explode=true,name=end_time")"sv},
    {"BucketWidth"sv, Ptr(components::SandboxUsageBucketWidth),
     R"(queryParam:"style=form,explode=true,name=bucket_width")"sv},
    {"GroupBy"sv, NullableOf(ListOf(kText)), R"(queryParam:"style=form,explode=true,name=group_by")"sv},
    {"AllOrgs"sv, Ptr(kBool), R"(default:"false" queryParam:"style=form,explode=true,name=all_orgs")"sv},
    {"OrgIds"sv, NullableOf(ListOf(kText)), R"(queryParam:"style=form,explode=true,name=org_ids")"sv},
};
VORN_RECORD(GetSandboxUsageRequest);
VORN_BODY_RESPONSE(GetSandboxUsageResponse, "SandboxUsagePage", components::SandboxUsagePage);

// A set group_by is sent also when empty; the command always sets it.
constexpr FieldDesc kGetCostsRequestFields[] = {
    {"StartTime"sv, kInt64, R"(queryParam:"style=form,explode=true,name=start_time")"sv},
    {"EndTime"sv, kInt64, R"(queryParam:"style=form,explode=true,name=end_time")"sv},
    {"GroupBy"sv, Ptr(kText), R"(default:"" queryParam:"style=form,explode=true,name=group_by")"sv},
    {"OrgID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=org_id")"sv},
};
VORN_RECORD(GetCostsRequest);

// Every key of the report and its rows is always written; the times come back as the gateway echoes them.
constexpr FieldDesc kGetCostsDataFields[] = {
    {"Service"sv, Ptr(kText), R"(json:"service")"sv},
    {"TaskType"sv, Ptr(kText), R"(json:"task_type")"sv},
    {"Model"sv, Ptr(kText), R"(json:"model")"sv},
    {"APIKeyID"sv, Ptr(kText), R"(json:"api_key_id")"sv},
    {"TeamID"sv, Ptr(kText), R"(json:"team_id")"sv},
    {"UserID"sv, Ptr(kText), R"(json:"user_id")"sv},
    {"ExternalUserID"sv, Ptr(kText), R"(json:"external_user_id")"sv},
    {"OrgID"sv, Ptr(kText), R"(json:"org_id")"sv},
    {"Cost"sv, kDouble, R"(json:"cost")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetCostsData);
constexpr FieldDesc kGetCostsResponseBodyFields[] = {
    {"Currency"sv, kText, R"(json:"currency")"sv},        {"StartTime"sv, kDouble, R"(json:"start_time")"sv},
    {"EndTime"sv, kDouble, R"(json:"end_time")"sv},       {"GroupBy"sv, ListOf(kText), R"(json:"group_by")"sv},
    {"Data"sv, ListOf(GetCostsData), R"(json:"data")"sv}, {"TotalCost"sv, kDouble, R"(json:"total_cost")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetCostsResponseBody);
VORN_BODY_RESPONSE(GetCostsResponse, "Object", GetCostsResponseBody);

// Only the sandbox report declares an error body: a 422 with a JSON validation document. A 422 to the cost
// report is an ordinary client error.
constinit const OperationDesc kGetSandboxUsage{.OperationID = "getSandboxUsage"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/sandbox/usage"sv,
                                               .RequestType = &GetSandboxUsageRequest,
                                               .ResponseType = &GetSandboxUsageResponse,
                                               .Success = utils::JSONAnswer<"SandboxUsagePage">,
                                               .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kGetCosts{.OperationID = "getCosts"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/budgeting/usage/costs"sv,
                                        .RequestType = &GetCostsRequest,
                                        .ResponseType = &GetCostsResponse,
                                        .Success = utils::JSONAnswer<"Object">};
}  // namespace vorn::sdk::operations
