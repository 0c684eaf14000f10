// Response record of the classification operation and its operation row.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

extern const utils::OperationDesc kClassifyText;

// The Classify service: its one operation.
extern const utils::ServiceDesc kClassifyService;

}  // namespace vorn::sdk::operations
