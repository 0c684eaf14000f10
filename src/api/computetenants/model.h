// Records of the organizations' compute tenants and the operation rows that list, fetch and upsert them.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the ComputeTenants service.
extern const utils::OperationDesc kListComputeTenants;
extern const utils::OperationDesc kGetComputeTenant;
extern const utils::OperationDesc kPutComputeTenant;

// The ComputeTenants service: its operations in the order it lists them.
extern const utils::ServiceDesc kComputeTenantsService;

}  // namespace vorn::sdk::operations
