// Records of the secrets compute workloads read their values from, and the operation rows that list, create,
// fetch and delete them.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the ComputeSecrets service.
extern const utils::OperationDesc kListComputeSecrets;
extern const utils::OperationDesc kCreateComputeSecret;
extern const utils::OperationDesc kDeleteComputeSecret;
extern const utils::OperationDesc kGetComputeSecret;

// The ComputeSecrets service: its operations in the order it lists them.
extern const utils::ServiceDesc kComputeSecretsService;

}  // namespace vorn::sdk::operations
