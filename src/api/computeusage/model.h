// Records of the compute usage and cost report and the operation row that fetches one page of it.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation row of the ComputeUsage service.
extern const utils::OperationDesc kGetComputeUsage;

// The ComputeUsage service: its one operation.
extern const utils::ServiceDesc kComputeUsageService;

}  // namespace vorn::sdk::operations
