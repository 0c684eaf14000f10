// Field rows that the compute job and service tables share: the keys of a job or service as the gateway returns
// it, the keys of their creation bodies, and the request and response records of their listings and of a
// request naming one resource.
#pragma once

#include "api/shared/compute.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components::compute {

// A job or service as returned, each with its own pricing-model enumeration; the record adds its own keys after.
template <const utils::TypeDesc* PricingModel>
inline constexpr utils::FieldDesc kResourceFields[] = {
    {"AccruedUsd", utils::kDouble, R"(json:"accrued_usd")"},
    {"AllocatedAt", utils::Ptr(utils::kDateTimeType), R"(json:"allocated_at,omitzero")"},
    {"Compute", ComputeRequest, R"(json:"compute")"},
    {"CreatedAt", utils::kDateTimeType, R"(json:"created_at")"},
    {"CurrentPriceUsdHr", utils::Ptr(utils::kDouble), R"(json:"current_price_usd_hr,omitzero")"},
    {"Endpoints", utils::ListOf(ComputeEndpoint), R"(json:"endpoints")"},
    {"Hardware", utils::Ptr(ComputeHardware), R"(json:"hardware,omitzero")"},
    {"ID", utils::kText, R"(json:"id")"},
    {"InstancePriceUsdHr", utils::Ptr(utils::kDouble), R"(json:"instance_price_usd_hr,omitzero")"},
    {"Limits", ComputeLimits, R"(json:"limits")"},
    {"Name", utils::Ptr(utils::kText), R"(json:"name,omitzero")"},
    {"PriceUsdHr", utils::Ptr(utils::kDouble), R"(json:"price_usd_hr,omitzero")"},
    {"PricingModel", utils::Ptr(*PricingModel), R"(json:"pricing_model,omitzero")"},
    {"Provider", utils::Ptr(utils::kText), R"(json:"provider,omitzero")"},
    {"Reason", utils::Ptr(ComputeReason), R"(json:"reason")"},
    {"SSH", utils::Ptr(ComputeSSH), R"(json:"ssh,omitzero")"},
    {"StartedAt", utils::Ptr(utils::kDateTimeType), R"(json:"started_at")"},
    {"State", ComputeResourceState, R"(json:"state")"},
    {"TerminalAt", utils::Ptr(utils::kDateTimeType), R"(json:"terminal_at")"},
    {"Volumes", utils::ListOf(ComputeStandaloneVolumeMount), R"(json:"volumes,omitzero")"},
};

// The creation body of a job or service, in wire order: the service's body has its service block between these.
inline constexpr utils::FieldDesc kCreateLeadFields[] = {
    {"Access", utils::Ptr(ComputeAccessCreate), R"(json:"access,omitzero")"},
    {"Compute", ComputeRequest, R"(json:"compute")"},
    {"Container", ComputeContainerCreateUnion, R"(json:"container")"},
    {"Limits", utils::Ptr(ComputeLimits), R"(json:"limits,omitzero")"},
    {"Name", utils::Ptr(utils::kText), R"(json:"name,omitzero")"},
    {"Placement", utils::Ptr(ComputePlacement), R"(json:"placement,omitzero")"},
};
// Kept apart from the lead rows so that a service can put its own block between the two, while a
// job joins them directly. Merging the arrays would move the service block and change the wire
// order. An absent list leaves "volumes" out.
inline constexpr utils::FieldDesc kCreateVolumesFields[] = {
    {"Volumes", utils::ListOf(ComputeStandaloneVolumeMount), R"(json:"volumes,omitzero")"},
};

}  // namespace vorn::sdk::components::compute

namespace vorn::sdk::operations::compute {

// The id fills {id} in the path, so it is plain text and not a pointer: a request cannot do
// without it. The event and log requests below start with the same row.
inline constexpr utils::FieldDesc kIDRequestFields[] = {
    {"ID", utils::kText, R"(pathParam:"style=simple,explode=false,name=id")"},
};
// Limit is a pointer with a default, so an unset one counts as 50, while state and cursor have no
// default. Filtering for running resources gives state=running&limit=50 in the query. The cursor
// is opaque text here; no row describes its form.
inline constexpr utils::FieldDesc kListByStateRequestFields[] = {
    {"State", utils::Ptr(components::ComputeResourceState), R"(queryParam:"style=form,explode=true,name=state")"},
    {"Cursor", utils::Ptr(utils::kText), R"(queryParam:"style=form,explode=true,name=cursor")"},
    {"Limit", utils::Ptr(utils::kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"},
};
// Adds an order to the paging rows, with "asc" standing in when it is unset. A request with just
// an id therefore asks for limit=50 and order=asc. The order type is closed, with "desc" as its
// one other value.
inline constexpr utils::FieldDesc kListEventsRequestFields[] = {
    {"ID", utils::kText, R"(pathParam:"style=simple,explode=false,name=id")"},
    {"Cursor", utils::Ptr(utils::kText), R"(queryParam:"style=form,explode=true,name=cursor")"},
    {"Limit", utils::Ptr(utils::kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"},
    {"Order", utils::Ptr(components::ComputeOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"},
};
// The same rows as for events plus a source filter, which has no default: leaving it unset names
// neither "system" nor "user". It takes the closed parameter type, not the open type found on
// returned log lines, so keep the two apart when changing this row.
inline constexpr utils::FieldDesc kListLogsRequestFields[] = {
    {"ID", utils::kText, R"(pathParam:"style=simple,explode=false,name=id")"},
    {"Source", utils::Ptr(components::ComputeLogSourceParameter),
     R"(queryParam:"style=form,explode=true,name=source")"},
    {"Cursor", utils::Ptr(utils::kText), R"(queryParam:"style=form,explode=true,name=cursor")"},
    {"Limit", utils::Ptr(utils::kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"},
    {"Order", utils::Ptr(components::ComputeOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"},
};

// HTTPMeta carries json:"-", which keeps it out of the record's JSON. The page and the error
// envelope are both pointers, so a caller has to check which of them is set before reading it.
// Their rows have no tag, because they stand for whole bodies and not for keys within one.
inline constexpr utils::FieldDesc kEventListResponseFields[] = {
    {"HTTPMeta", utils::kAny, R"(json:"-")"},
    {"ComputeEventList", utils::Ptr(components::ComputeEventList)},
    {"ComputeErrorEnvelope", utils::Ptr(components::ComputeErrorEnvelope)},
};
// Has the same shape as the event response, with the error envelope in the same place, so errors
// can be handled alike for the three listings. No request table here is specific to instances.
inline constexpr utils::FieldDesc kInstanceListResponseFields[] = {
    {"HTTPMeta", utils::kAny, R"(json:"-")"},
    {"ComputeInstanceList", utils::Ptr(components::ComputeInstanceList)},
    {"ComputeErrorEnvelope", utils::Ptr(components::ComputeErrorEnvelope)},
};
// The page's row is named after its type, as in the two responses above. Keep name and type in
// step when adding another listing.
inline constexpr utils::FieldDesc kLogListResponseFields[] = {
    {"HTTPMeta", utils::kAny, R"(json:"-")"},
    {"ComputeLogList", utils::Ptr(components::ComputeLogList)},
    {"ComputeErrorEnvelope", utils::Ptr(components::ComputeErrorEnvelope)},
};

}  // namespace vorn::sdk::operations::compute
