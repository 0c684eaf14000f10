// Request and response records of the model-response operations, and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Request records (create and compact pass their bodies directly).
extern const utils::TypeDesc UpdateResponseRequest;

// Operation rows; create and get may answer with an event stream.
extern const utils::OperationDesc kCreateResponse;
extern const utils::OperationDesc kListResponses;
extern const utils::OperationDesc kGetResponse;
extern const utils::OperationDesc kUpdateResponse;
extern const utils::OperationDesc kDeleteResponse;
extern const utils::OperationDesc kCancelResponse;
extern const utils::OperationDesc kWakeResponse;
extern const utils::OperationDesc kListInputItems;
extern const utils::OperationDesc kCompactResponse;

}  // namespace vorn::sdk::operations
