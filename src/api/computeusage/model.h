// Records of the compute usage and cost report and the operation row that fetches one page of it.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation row.
extern const utils::OperationDesc kGetComputeUsage;

}  // namespace vorn::sdk::operations
