// Model types of image generation: the request with its five closed enumerations and their defaults, and
// the generated images.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ImageGenerationRequest;
extern const utils::TypeDesc ImageGenerationRequestQuality;       // low, medium, high, auto, standard, hd
extern const utils::TypeDesc ResponseFormatEnum;                  // url, b64_json
extern const utils::TypeDesc ImageGenerationRequestSize;          // eight sizes and auto
extern const utils::TypeDesc Style;                               // vivid, natural
extern const utils::TypeDesc ImageGenerationRequestOutputFormat;  // png, webp, jpeg

extern const utils::TypeDesc ImageGenerationResponse;
extern const utils::TypeDesc ImageGenerationResponseData;

}  // namespace vorn::sdk::components
