// Descriptor tables of the usage report: its rows, cost summary and window, and the three one-value
// enumerations that say how it was computed. Those are closed, so a report computed some other way fails to
// decode rather than being shown as if it were the one this client knows.
#include "api/computeusage/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

VORN_CLOSED_ENUM(Granularity, "minute"sv);
VORN_CLOSED_ENUM(VolumeAllocation, "uniform_proration"sv);
VORN_CLOSED_ENUM(VolumeLedgerGranularity, "hour"sv);
VORN_OPEN_ENUM(ComputeUsageResourceType, "job"sv, "service"sv, "volume"sv);

constexpr FieldDesc kCostBreakdownUsdFields[] = {
    {"Compute"sv, kDouble, R"(json:"compute")"sv},
    {"Volume"sv, kDouble, R"(json:"volume")"sv},
};
VORN_RECORD(CostBreakdownUsd);

constexpr FieldDesc kComputeUsageDataFields[] = {
    {"AccruedUsd"sv, kDouble, R"(json:"accrued_usd")"sv},
    {"BillableSeconds"sv, kDouble, R"(json:"billable_seconds")"sv},
    {"CostBreakdownUsd"sv, Ptr(CostBreakdownUsd), R"(json:"cost_breakdown_usd,omitzero")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ReplicaSeconds"sv, Ptr(kDouble), R"(json:"replica_seconds,omitzero")"sv},
    {"ResourceID"sv, kText, R"(json:"resource_id")"sv},
    {"ResourceType"sv, ComputeUsageResourceType, R"(json:"resource_type")"sv},
    {"StoredByteSeconds"sv, Ptr(kDouble), R"(json:"stored_byte_seconds,omitzero")"sv},
    {"StoredGibHours"sv, Ptr(kDouble), R"(json:"stored_gib_hours,omitzero")"sv},
};
VORN_RECORD(ComputeUsageData);

constexpr FieldDesc kComputeUsageSummaryFields[] = {
    {"JobUsd"sv, kDouble, R"(json:"job_usd")"sv},
    {"ServiceUsd"sv, kDouble, R"(json:"service_usd")"sv},
    {"TotalUsd"sv, kDouble, R"(json:"total_usd")"sv},
    {"VolumeUsd"sv, kDouble, R"(json:"volume_usd")"sv},
};
VORN_RECORD(ComputeUsageSummary);

constexpr FieldDesc kWindowFields[] = {
    {"From"sv, kDateTimeType, R"(json:"from")"sv},
    {"To"sv, kDateTimeType, R"(json:"to")"sv},
};
VORN_RECORD(Window);

constexpr FieldDesc kComputeUsageFields[] = {
    {"Data"sv, ListOf(ComputeUsageData), R"(json:"data")"sv},
    {"Granularity"sv, Granularity, R"(json:"granularity")"sv},
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
    {"Summary"sv, ComputeUsageSummary, R"(json:"summary")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"VolumeAllocation"sv, VolumeAllocation, R"(json:"volume_allocation")"sv},
    {"VolumeLedgerGranularity"sv, VolumeLedgerGranularity, R"(json:"volume_ledger_granularity")"sv},
    {"VolumeUsageComplete"sv, kBool, R"(json:"volume_usage_complete")"sv},
    {"VolumeUsageCompleteThrough"sv, kDateTimeType, R"(json:"volume_usage_complete_through")"sv},
    {"Window"sv, Window, R"(json:"window")"sv},
};
VORN_RECORD(ComputeUsage);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kUsageQueryFields[] = {
    {"From"sv, Ptr(kDateTimeType), R"(queryParam:"style=form,explode=true,name=from")"sv},
    {"To"sv, Ptr(kDateTimeType), R"(queryParam:"style=form,explode=true,name=to")"sv},
    {"ResourceType"sv, Ptr(components::ComputeUsageResourceType),
     R"(queryParam:"style=form,explode=true,name=resource_type")"sv},
};
constexpr auto kGetComputeUsageRequestFields = utils::JoinFields(kUsageQueryFields, compute::kPageQueryFields);
VORN_RECORD(GetComputeUsageRequest);

VORN_COMPUTE_RESPONSE(GetComputeUsageResponse, "ComputeUsage", components::ComputeUsage);

constinit const OperationDesc kGetComputeUsage{.OperationID = "getComputeUsage"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/compute/usage"sv,
                                               .RequestType = &GetComputeUsageRequest,
                                               .ResponseType = &GetComputeUsageResponse,
                                               .Success = utils::JSONAnswer<"ComputeUsage">,
                                               .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
