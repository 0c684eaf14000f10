// Model types of text classification: the request naming the labels to choose from, and the verdict with
// the facts of the run.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ClassificationRequest;
extern const utils::TypeDesc ClassificationResponse;

}  // namespace vorn::sdk::components
