// Schema types the compute platform shares: the error envelope, list pages of events, instances and log
// lines, the state enumerations, the blocks of the creation and quote bodies, the container union and the
// standalone volume record.
#pragma once

#include <span>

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

}  // namespace vorn::sdk::components
