// Schema types the compute platform shares: the error envelope, list pages of events, instances and log
// lines, the state enumerations, the blocks of the creation and quote bodies, the container union and the
// standalone volume record; the response record every compute operation answers with.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ComputeErrorEnvelope;

extern const utils::TypeDesc ComputeOrder;               // closed: "asc", "desc"
extern const utils::TypeDesc ComputeResourceState;       // open: "requested" ... "terminated"
extern const utils::TypeDesc ComputeInstanceState;       // open: "requested" ... "unknown"
extern const utils::TypeDesc ComputeResourceType;        // open: "job", "service"
extern const utils::TypeDesc ComputeLogSourceParameter;  // closed: "system", "user"
extern const utils::TypeDesc Stream;                     // open: "stdout", "stderr"

extern const utils::TypeDesc ComputeReason;
extern const utils::TypeDesc ComputeEventList;
extern const utils::TypeDesc ComputeLogList;
extern const utils::TypeDesc ComputeEndpoint;
extern const utils::TypeDesc ComputeHardware;
extern const utils::TypeDesc ComputeSSH;
extern const utils::TypeDesc ComputeInstanceList;

extern const utils::TypeDesc ComputeRequest;
extern const utils::TypeDesc ComputeLimits;
extern const utils::TypeDesc ComputePlacement;
extern const utils::TypeDesc ComputePort;
// Closed: "ComputeContainerCreate_1", "ComputeContainerCreate_2" (the union's member labels).
// Best fit over the two forms, no raw slot. The command form has no `script_b64` key, so an object with one
// is the script form and is sent without "command": null.
extern const utils::TypeDesc ComputeContainerCreateUnion;
extern const utils::TypeDesc ComputeAccessCreate;
extern const utils::TypeDesc ComputeStandaloneVolumeMount;
extern const utils::TypeDesc ComputeScalingInput;
extern const utils::TypeDesc ComputeVolumeInput;

extern const utils::TypeDesc ComputeStandaloneVolumeState;  // open: "creating" ... "failed"
extern const utils::TypeDesc ComputeStandaloneVolume;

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
