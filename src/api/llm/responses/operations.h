// Request and response records of the model-response operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

extern const utils::TypeDesc GetResponseInclude;     // closed
extern const utils::TypeDesc ListInputItemsInclude;  // closed
extern const utils::TypeDesc ListInputItemsOrder;    // closed: "asc", "desc"
extern const utils::TypeDesc ListResponsesOrder;     // closed: "asc", "desc"
extern const utils::TypeDesc WakeResponseObject;     // closed: "response.sleep_wake"

// Request records (create and compact pass their bodies directly).
extern const utils::TypeDesc ListResponsesRequest;
extern const utils::TypeDesc GetResponseRequest;
extern const utils::TypeDesc UpdateResponseRequest;
extern const utils::TypeDesc DeleteResponseRequest;
extern const utils::TypeDesc CancelResponseRequest;
extern const utils::TypeDesc WakeResponseRequest;
extern const utils::TypeDesc WakeResponseRequestBody;
extern const utils::TypeDesc ListInputItemsRequest;
extern const utils::TypeDesc WakeResponseResponseBody;

// One message of a streamed create or get answer: Event, Data (a ResponseStreamingEvent), ID, Retry.
extern const utils::TypeDesc CreateResponseResponseBody;
extern const utils::TypeDesc GetResponseResponseBody;

// Response records: HTTPMeta and one result field.
extern const utils::TypeDesc CreateResponseResponse;
extern const utils::TypeDesc ListResponsesResponse;
extern const utils::TypeDesc GetResponseResponse;
extern const utils::TypeDesc UpdateResponseResponse;
extern const utils::TypeDesc DeleteResponseResponse;
extern const utils::TypeDesc CancelResponseResponse;
extern const utils::TypeDesc WakeResponseResponse;
extern const utils::TypeDesc ListInputItemsResponse;
extern const utils::TypeDesc CompactResponseResponse;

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
