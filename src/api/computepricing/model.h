// Records of the storage price of the compute platform and the operation rows that read and write it.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the ComputePricing service.
extern const utils::OperationDesc kGetPricing;
extern const utils::OperationDesc kPutPricing;

// The ComputePricing service: its operations in the order it lists them.
extern const utils::ServiceDesc kComputePricingService;

}  // namespace vorn::sdk::operations
