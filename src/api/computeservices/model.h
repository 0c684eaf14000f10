// Records and operation rows of the compute service operations: long-running services, their page, the body
// that creates one with its readiness probe, scaling policy and own volume, and the scaling-policy replacement.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kListServices;
extern const utils::OperationDesc kCreateService;
extern const utils::OperationDesc kGetService;
extern const utils::OperationDesc kListServiceEvents;
extern const utils::OperationDesc kListServiceInstances;
extern const utils::OperationDesc kListServiceLogs;
extern const utils::OperationDesc kUpdateServiceScaling;
extern const utils::OperationDesc kTerminateService;

}  // namespace vorn::sdk::operations
