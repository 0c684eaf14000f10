// Field rows that the compute tables share: the keys of a job or service as the gateway returns it, the keys of
// their creation bodies, a cursor page, the query of a listing, a request naming one resource, and the response
// record of every compute operation with the error envelope that answers any status outside its declared ones.
#pragma once

#include "api/shared/compute.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// A status that is neither a declared success nor 4XX/5XX answers with the error envelope.
inline constexpr utils::ResponseContent kComputeEnvelope{utils::kJSONAccept, utils::ContentKind::JSON,
                                                         "ComputeErrorEnvelope"};
// One cursor page of Item records: the cursor of the next page (null on the last), the total and the records.
template <utils::TypeRef Item>
inline constexpr utils::FieldDesc kComputePageFields[] = {
    {"NextCursor", utils::Ptr(utils::kText), R"(json:"next_cursor")"},
    {"Total", utils::kInt64, R"(json:"total")"},
    {"Data", utils::ListOf(Item), R"(json:"data")"},
};
template <utils::Literal Field, utils::TypeRef Type>
inline constexpr utils::FieldDesc kComputeResponseFields[] = {
    {"HTTPMeta", utils::kAny, R"(json:"-")"},
    {Field.view(), utils::Ptr(Type)},
    {"ComputeErrorEnvelope", utils::Ptr(ComputeErrorEnvelope)},
};

}  // namespace vorn::sdk::components

// A compute response record NAME: the HTTP metadata, the success field FIELD holding a *TYPE and the error
// envelope, as in VORN_COMPUTE_RESPONSE(GetComputeSecretResponse, "ComputeSecret", components::ComputeSecret).
#define VORN_COMPUTE_RESPONSE(NAME, FIELD, TYPE)      \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = \
      ::vorn::sdk::utils::Record(kPkg, #NAME, ::vorn::sdk::components::kComputeResponseFields<FIELD, TYPE>)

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
inline constexpr utils::FieldDesc kCreateVolumesFields[] = {
    {"Volumes", utils::ListOf(ComputeStandaloneVolumeMount), R"(json:"volumes,omitzero")"},
};

}  // namespace vorn::sdk::components::compute

namespace vorn::sdk::operations::compute {

inline constexpr utils::FieldDesc kIDRequestFields[] = {
    {"ID", utils::kText, R"(pathParam:"style=simple,explode=false,name=id")"},
};
// The paging every compute listing ends its query with: a page of `limit` (50 unless given) after `cursor`.
inline constexpr utils::FieldDesc kPageQueryFields[] = {
    {"Cursor", utils::Ptr(utils::kText), R"(queryParam:"style=form,explode=true,name=cursor")"},
    {"Limit", utils::Ptr(utils::kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"},
};
inline constexpr utils::FieldDesc kOrderQueryFields[] = {
    {"Order", utils::Ptr(components::ComputeOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"},
};
inline constexpr utils::FieldDesc kStateQueryFields[] = {
    {"State", utils::Ptr(components::ComputeResourceState), R"(queryParam:"style=form,explode=true,name=state")"},
};
inline constexpr utils::FieldDesc kLogSourceQueryFields[] = {
    {"Source", utils::Ptr(components::ComputeLogSourceParameter),
     R"(queryParam:"style=form,explode=true,name=source")"},
};
inline constexpr auto kListByStateRequestFields = utils::JoinFields(kStateQueryFields, kPageQueryFields);
inline constexpr auto kListEventsRequestFields =
    utils::JoinFields(kIDRequestFields, kPageQueryFields, kOrderQueryFields);
inline constexpr auto kListLogsRequestFields =
    utils::JoinFields(kIDRequestFields, kLogSourceQueryFields, kPageQueryFields, kOrderQueryFields);

inline constexpr auto& kEventListResponseFields =
    components::kComputeResponseFields<"ComputeEventList", components::ComputeEventList>;
inline constexpr auto& kInstanceListResponseFields =
    components::kComputeResponseFields<"ComputeInstanceList", components::ComputeInstanceList>;
inline constexpr auto& kLogListResponseFields =
    components::kComputeResponseFields<"ComputeLogList", components::ComputeLogList>;

}  // namespace vorn::sdk::operations::compute
