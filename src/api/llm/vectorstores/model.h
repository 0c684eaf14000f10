// Request and response records of the vector-store operations, and their operation rows.
// Model types of vector stores: the attribute and metadata values, the chunking strategies, the store records,
// the create, modify and search bodies with the three-level attribute filter, and the search results.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// One attribute or metadata value: a text, a boolean or a number, chosen by fit. The answer side keeps any other
// value raw ("Unknown"); the request side refuses it.
extern const utils::TypeDesc Metadata;
extern const utils::TypeDesc VectorStoreFileAttributes;
extern const utils::TypeDesc VectorSearchResultAttributes;
extern const utils::TypeDesc VectorStoreFileContentAttributes;
extern const utils::TypeDesc CreateVectorStoreFileRequestAttributes;
extern const utils::TypeDesc UpdateVectorStoreFileAttributesRequestAttributes;
extern const utils::TypeDesc CreateVectorStoreFileBatchRequestAttributes;
extern const utils::TypeDesc FileWithMetadataAttributes;

// Chunking strategies, told apart by "type": "auto", "static" {Static {ChunkOverlapTokens, MaxChunkSizeTokens}}
// and "other". The answer's union keeps an unknown strategy raw ("UNKNOWN"); the request unions take only auto
// and static.
extern const utils::TypeDesc AutoChunkingStrategy;
extern const utils::TypeDesc StaticChunkingStrategy;
extern const utils::TypeDesc OtherChunkingStrategy;
extern const utils::TypeDesc ChunkingStrategy;
extern const utils::TypeDesc CreateVectorStoreRequestChunkingStrategy;
extern const utils::TypeDesc CreateVectorStoreFileRequestChunkingStrategy;
extern const utils::TypeDesc CreateVectorStoreFileBatchRequestChunkingStrategy;
extern const utils::TypeDesc FileWithMetadataChunkingStrategy;

// The per-status file counters of a store and of a file batch.
extern const utils::TypeDesc FileCounts;

extern const utils::TypeDesc VectorStore;                // "object" is always "vector_store"
extern const utils::TypeDesc VectorStoreList;            // "object" is always "list"
extern const utils::TypeDesc VectorStoreDeletionStatus;  // "object" is always "vector_store.deleted"

// The request bodies ("components.CreateVectorStoreRequest"); the operation records of the modify and search
// requests have the same names in operations.
extern const utils::TypeDesc CreateVectorStoreRequest;
extern const utils::TypeDesc ModifyVectorStoreRequest;
extern const utils::TypeDesc SearchVectorStoreRequest;
extern const utils::TypeDesc VectorStoreSearchResults;  // "object" is always "vector_store.search_results.page"

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: ListVectorStoresRequest {Limit, Order, After, Before}; Get and DeleteVectorStoreRequest
// {VectorStoreID}; ModifyVectorStoreRequest and SearchVectorStoreRequest {VectorStoreID, Body}. The create
// request is the body itself.
extern const utils::TypeDesc ListVectorStoresRequest;
extern const utils::TypeDesc ModifyVectorStoreRequest;
extern const utils::TypeDesc SearchVectorStoreRequest;

// Operation rows of the VectorStores service.
extern const utils::OperationDesc kCreateVectorStore;
extern const utils::OperationDesc kListVectorStores;
extern const utils::OperationDesc kGetVectorStore;
extern const utils::OperationDesc kModifyVectorStore;
extern const utils::OperationDesc kDeleteVectorStore;
extern const utils::OperationDesc kSearchVectorStore;

// The VectorStores service: its operations in the order it lists them.
extern const utils::ServiceDesc kVectorStoresService;

}  // namespace vorn::sdk::operations
