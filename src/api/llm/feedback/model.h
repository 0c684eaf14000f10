// Records and operation rows of feedback: a thumbs rating with an optional description on a chat completion or
// on a response, read back singly, in pages or in batches, exported as CSV, and the gateway's bulk export job.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The request bodies: create {ID, Rating (closed), Description} and batch fetch {Ids}.
extern const utils::TypeDesc CreateFeedbackRequest;
extern const utils::TypeDesc BatchGetFeedbackRequest;

// The entry as create, get and update return it (CreateFeedbackResponse, GetFeedbackResponse,
// UpdateFeedbackResponse, each with its own open rating) and a list page of ListFeedbackResponseData rows.
extern const utils::TypeDesc GetFeedbackResponse;
extern const utils::TypeDesc ListFeedbackResponse;  // "object" is always "list"

// The batch result: one Result per requested id, either not found (its "error" always "not_found") or the
// feedback found, told apart by how well the JSON fits; anything else is kept raw and written back as it came.
extern const utils::TypeDesc Result;
extern const utils::TypeDesc BatchGetFeedbackResponse;

// The bulk export job: the answer to starting it and its status, with open status and stage enumerations.
extern const utils::TypeDesc StartExportFeedbackResponse;
extern const utils::TypeDesc GetExportStatusResponse;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: List{Completion,Response}FeedbackRequest {After, Limit, Order, Rating};
// Get{...}FeedbackRequest {ID}; Update{...}FeedbackRequest {ID, Body {Rating, Description}, both three-state};
// Export{...}FeedbackRequest {Order, Rating}. Create and batch fetch take the components bodies whole; the
// export job's two operations take nothing. The CSV exports answer {HTTPMeta, ResponseStream, Headers}: the
// body handed over unread.
extern const utils::TypeDesc UpdateCompletionFeedbackRequestBody;

// Operation rows.
extern const utils::OperationDesc kCreateCompletionFeedback;
extern const utils::OperationDesc kListCompletionFeedback;
extern const utils::OperationDesc kGetCompletionFeedback;
extern const utils::OperationDesc kUpdateCompletionFeedback;
extern const utils::OperationDesc kBatchGetCompletionFeedback;
extern const utils::OperationDesc kCreateResponseFeedback;
extern const utils::OperationDesc kListResponseFeedback;
extern const utils::OperationDesc kGetResponseFeedback;
extern const utils::OperationDesc kUpdateResponseFeedback;
extern const utils::OperationDesc kBatchGetResponseFeedback;
extern const utils::OperationDesc kExportCompletionFeedback;
extern const utils::OperationDesc kExportResponseFeedback;
extern const utils::OperationDesc kStartExportFeedback;
extern const utils::OperationDesc kGetExportStatus;

}  // namespace vorn::sdk::operations
