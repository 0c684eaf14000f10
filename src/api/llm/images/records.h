// Model types of image generation: the request with its five closed enumerations and their defaults, and
// the generated images.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ImageGenerationRequest;
extern const utils::TypeDesc Style;  // vivid, natural

extern const utils::TypeDesc ImageGenerationResponse;

}  // namespace vorn::sdk::components
