// Response records of the embeddings operations and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

extern const utils::OperationDesc kListEmbeddingModels;
extern const utils::OperationDesc kEmbed;

// The Embeddings service: its operations in the order it lists them.
extern const utils::ServiceDesc kEmbeddingsService;

}  // namespace vorn::sdk::operations
