// Response record of image generation and its operation row.
// Model types of image generation: the request with its five closed enumerations and their defaults, and
// the generated images.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ImageGenerationRequest;
extern const utils::TypeDesc Style;  // vivid, natural

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::OperationDesc kCreateImage;

}  // namespace vorn::sdk::operations
