// Response record of the classification operation and its operation row.
// Model types of text classification: the request naming the labels to choose from, and the verdict with
// the facts of the run.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ClassificationRequest;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::OperationDesc kClassifyText;

}  // namespace vorn::sdk::operations
