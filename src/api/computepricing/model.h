// Records of the storage price of the compute platform and the operation rows that read and write it.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kGetPricing;
extern const utils::OperationDesc kPutPricing;

}  // namespace vorn::sdk::operations
