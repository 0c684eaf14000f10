// Model types of embeddings: the request with its one-text-or-many input, the vectors it answers with, and
// the list of embedding models with their limits.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc EmbeddingsRequest;
extern const utils::TypeDesc EmbeddingsRequestInput;  // one text or a list of texts, written bare
extern const utils::TypeDesc EncodingFormat;          // closed: "float", "base64"

extern const utils::TypeDesc EmbeddingsResponse;  // "object" is always "list"
extern const utils::TypeDesc Embedding;  // numbers or a base64 text, by the JSON shape; keeps what fits neither

extern const utils::TypeDesc EmbeddingModelListResponse;  // "object" is always "list"

}  // namespace vorn::sdk::components
