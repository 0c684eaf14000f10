// Request and response records of the vector-store operations, and their operation rows.
// Model types of vector stores: the attribute and metadata values, the chunking strategies, the store records,
// the create, modify and search bodies with the three-level attribute filter, the search results, and a store's
// files and file batches with their bodies.
#pragma once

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

// A store's files: one file ("vector_store.file"), a page of them ("list"), a file's parsed text pieces and
// the answer to a removal ("vector_store.file.deleted"); a file batch ("vector_store.file_batch").
extern const utils::TypeDesc VectorStoreFile;
extern const utils::TypeDesc VectorStoreFileList;
extern const utils::TypeDesc VectorStoreFileContent;
extern const utils::TypeDesc VectorStoreFileDeletionStatus;
extern const utils::TypeDesc VectorStoreFileBatch;

// The bodies that add a file, change its attributes and add a batch of files; the operation records of the
// same names in operations hold them in Body.
extern const utils::TypeDesc CreateVectorStoreFileRequest;
extern const utils::TypeDesc UpdateVectorStoreFileAttributesRequest;
extern const utils::TypeDesc CreateVectorStoreFileBatchRequest;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: ListVectorStoresRequest {Limit, Order, After, Before}; Get and DeleteVectorStoreRequest
// {VectorStoreID}; ModifyVectorStoreRequest and SearchVectorStoreRequest {VectorStoreID, Body}. The create
// request is the body itself.
extern const utils::TypeDesc ListVectorStoresRequest;
extern const utils::TypeDesc ModifyVectorStoreRequest;
extern const utils::TypeDesc SearchVectorStoreRequest;
// The two file listings {VectorStoreID, [BatchID,] Limit, Order, After, Before, Filter}, with their JSON form of
// field names.
extern const utils::TypeDesc ListVectorStoreFilesRequest;
extern const utils::TypeDesc ListVectorStoreFilesInBatchRequest;

// Operation rows.
extern const utils::OperationDesc kCreateVectorStore;
extern const utils::OperationDesc kListVectorStores;
extern const utils::OperationDesc kGetVectorStore;
extern const utils::OperationDesc kModifyVectorStore;
extern const utils::OperationDesc kDeleteVectorStore;
extern const utils::OperationDesc kSearchVectorStore;
extern const utils::OperationDesc kCreateVectorStoreFile;
extern const utils::OperationDesc kListVectorStoreFiles;
extern const utils::OperationDesc kGetVectorStoreFile;
extern const utils::OperationDesc kUpdateVectorStoreFileAttributes;
extern const utils::OperationDesc kDeleteVectorStoreFile;
extern const utils::OperationDesc kGetVectorStoreFileContent;
extern const utils::OperationDesc kCreateVectorStoreFileBatch;
extern const utils::OperationDesc kGetVectorStoreFileBatch;
extern const utils::OperationDesc kCancelVectorStoreFileBatch;
extern const utils::OperationDesc kListVectorStoreFilesInBatch;

}  // namespace vorn::sdk::operations
