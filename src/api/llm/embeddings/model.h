// Response records of the embeddings operations and their operation rows.
// Model types of embeddings: the request with its one-text-or-many input, the vectors it answers with, and
// the list of embedding models with their limits.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc EmbeddingsRequest;
extern const utils::TypeDesc EmbeddingsRequestInput;  // one text or a list of texts, written bare
extern const utils::TypeDesc EncodingFormat;          // closed: "float", "base64"

extern const utils::TypeDesc Embedding;  // numbers or a base64 text, by the JSON shape; keeps what fits neither

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::OperationDesc kListEmbeddingModels;
extern const utils::OperationDesc kEmbed;

}  // namespace vorn::sdk::operations
