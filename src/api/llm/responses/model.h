// Request and response records of the model-response operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Request records (create and compact pass their bodies directly).
extern const utils::TypeDesc UpdateResponseRequest;

// Operation rows of the Responses service; create and get may answer with an event stream.
extern const utils::OperationDesc kCreateResponse;
extern const utils::OperationDesc kListResponses;
extern const utils::OperationDesc kGetResponse;
extern const utils::OperationDesc kUpdateResponse;
extern const utils::OperationDesc kDeleteResponse;
extern const utils::OperationDesc kCancelResponse;
extern const utils::OperationDesc kWakeResponse;
extern const utils::OperationDesc kListInputItems;
extern const utils::OperationDesc kCompactResponse;

// The Responses service: its operations in the order it lists them.
extern const utils::ServiceDesc kResponsesService;

}  // namespace vorn::sdk::operations
