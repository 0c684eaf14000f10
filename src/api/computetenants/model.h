// Records of the organizations' compute tenants and the operation rows that list, fetch and upsert them.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kListComputeTenants;
extern const utils::OperationDesc kGetComputeTenant;
extern const utils::OperationDesc kPutComputeTenant;

}  // namespace vorn::sdk::operations
