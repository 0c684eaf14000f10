// Records of the secrets compute workloads read their values from, and the operation rows that list, create,
// fetch and delete them.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kListComputeSecrets;
extern const utils::OperationDesc kCreateComputeSecret;
extern const utils::OperationDesc kDeleteComputeSecret;
extern const utils::OperationDesc kGetComputeSecret;

}  // namespace vorn::sdk::operations
