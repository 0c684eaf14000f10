// Response record of image generation and its operation row.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

extern const utils::OperationDesc kCreateImage;

// The Images service: its one operation.
extern const utils::ServiceDesc kImagesService;

}  // namespace vorn::sdk::operations
