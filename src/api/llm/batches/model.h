// Request and response records of the batch-job operations, and their operation rows.
// Model types of batch jobs: the create body, one batch as the gateway reports it and a page of batches.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc BatchEndpoint;      // closed: the four inference endpoints a batch can target
extern const utils::TypeDesc BatchObjectStatus;  // open: "validating" ... "cancelled"

// {InputFileID, Endpoint, completion_window (always "24h"), Metadata}: the whole request of a create.
extern const utils::TypeDesc CreateBatchRequest;
extern const utils::TypeDesc BatchObject;          // "object" is always "batch"
extern const utils::TypeDesc ListBatchesResponse;  // "object" is always "list"

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: ListBatchesRequest {After, Limit}; GetBatchRequest and CancelBatchRequest {BatchID}.
extern const utils::TypeDesc ListBatchesRequest;
extern const utils::TypeDesc GetBatchRequest;
extern const utils::TypeDesc CancelBatchRequest;

// Operation rows.
extern const utils::OperationDesc kCreateBatch;
extern const utils::OperationDesc kListBatches;
extern const utils::OperationDesc kGetBatch;
extern const utils::OperationDesc kCancelBatch;

}  // namespace vorn::sdk::operations
