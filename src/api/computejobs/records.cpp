// Descriptor tables of compute jobs and the job-creation body.
#include "api/computejobs/records.h"

#include "api/shared/compute.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// The macros below are given a type name alone. This constant holds the package name that
// utils::Record calls in the sibling tables take as their first argument.
constexpr std::string_view kPkg = "components"sv;
constexpr FieldDesc kComputeJobListFields[] = {
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Data"sv, ListOf(ComputeJob), R"(json:"data")"sv},
};
// Compute and Container are the required parts. The other rows carry omitzero, so an unset one
// leaves its key out of the body instead of sending null.
constexpr FieldDesc kComputeJobCreateFields[] = {
    {"Access"sv, Ptr(ComputeAccessCreate), R"(json:"access,omitzero")"sv},
    {"Compute"sv, ComputeRequest, R"(json:"compute")"sv},
    {"Container"sv, ComputeContainerCreateUnion, R"(json:"container")"sv},
    {"Limits"sv, Ptr(ComputeLimits), R"(json:"limits,omitzero")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Placement"sv, Ptr(ComputePlacement), R"(json:"placement,omitzero")"sv},
    {"Volumes"sv, ListOf(ComputeStandaloneVolumeMount), R"(json:"volumes,omitzero")"sv},
};

VORN_OPEN_ENUM(ComputeJobPricingModel, "instance_minutes"sv, "instance_seconds"sv);

// Two kinds of optional field occur here. AllocatedAt has omitzero and disappears when unset,
// while Reason, StartedAt and TerminalAt lack it and stay as keys with a null value. ExitCode is a
// pointer so that an exit code of 0 differs from no exit code.
constexpr FieldDesc kComputeJobFields[] = {
    {"AccruedUsd"sv, kDouble, R"(json:"accrued_usd")"sv},
    {"AllocatedAt"sv, Ptr(kDateTimeType), R"(json:"allocated_at,omitzero")"sv},
    {"Compute"sv, ComputeRequest, R"(json:"compute")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"CurrentPriceUsdHr"sv, Ptr(kDouble), R"(json:"current_price_usd_hr,omitzero")"sv},
    {"Endpoints"sv, ListOf(ComputeEndpoint), R"(json:"endpoints")"sv},
    {"Hardware"sv, Ptr(ComputeHardware), R"(json:"hardware,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"InstancePriceUsdHr"sv, Ptr(kDouble), R"(json:"instance_price_usd_hr,omitzero")"sv},
    {"Limits"sv, ComputeLimits, R"(json:"limits")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"PriceUsdHr"sv, Ptr(kDouble), R"(json:"price_usd_hr,omitzero")"sv},
    {"PricingModel"sv, Ptr(ComputeJobPricingModel), R"(json:"pricing_model,omitzero")"sv},
    {"Provider"sv, Ptr(kText), R"(json:"provider,omitzero")"sv},
    {"Reason"sv, Ptr(ComputeReason), R"(json:"reason")"sv},
    {"SSH"sv, Ptr(ComputeSSH), R"(json:"ssh,omitzero")"sv},
    {"StartedAt"sv, Ptr(kDateTimeType), R"(json:"started_at")"sv},
    {"State"sv, ComputeResourceState, R"(json:"state")"sv},
    {"TerminalAt"sv, Ptr(kDateTimeType), R"(json:"terminal_at")"sv},
    {"Volumes"sv, ListOf(ComputeStandaloneVolumeMount), R"(json:"volumes,omitzero")"sv},
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code,omitzero")"sv},
};
// The macro finds its table by name: ComputeJob goes with kComputeJobFields, so the two must be
// renamed together.
VORN_RECORD(ComputeJob);
VORN_RECORD_WITHOUT_JSON(ComputeJobList);
VORN_RECORD(ComputeJobCreate);
}  // namespace vorn::sdk::components
