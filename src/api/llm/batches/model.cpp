// Descriptor tables and operation rows of the batch-job operations. A batch's input file is the gateway's
// business: the client passes only its id, and the create body is the request record itself. The "object"
// members and the completion window hold no value of their own: they are always written with their constant and
// checked against it when read.

#include "api/llm/batches/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Used for the request alone. BatchObject keeps its endpoint as plain text, so an answer naming a
// fifth endpoint can still be read.
VORN_CLOSED_ENUM(BatchEndpoint, "/v1/chat/completions"sv, "/v1/responses"sv, "/v1/embeddings"sv,
                 "/v1/images/generations"sv);
// Open, so a status outside these eight is kept as it came instead of failing the whole answer.
// kBatchWait sorts the same eight names into success, failure and in progress; a change here has
// to be carried there.
VORN_OPEN_ENUM(BatchObjectStatus, "validating"sv, "failed"sv, "in_progress"sv, "finalizing"sv, "completed"sv,
               "expired"sv, "cancelling"sv, "cancelled"sv);

// The endpoint is sent as stored: only a decoded body is held to the four values.
constexpr FieldDesc kCreateBatchRequestFields[] = {
    {"InputFileID"sv, kText, R"(json:"input_file_id")"sv},
    {"Endpoint"sv, BatchEndpoint, R"(json:"endpoint")"sv},
    {"completionWindow"sv, kText, R"(const:"24h" json:"completion_window")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};

// Plain integers without omitzero: a count of 0 is written as 0 and not dropped. The wait in the
// command group reads Total and Completed by these names, as RequestCounts.Total and
// RequestCounts.Completed.
constexpr FieldDesc kRequestCountsFields[] = {
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Completed"sv, kInt64, R"(json:"completed")"sv},
    {"Failed"sv, kInt64, R"(json:"failed")"sv},
};
// Param and Line are nullable because an error need not belong to one parameter or one input line;
// a missing key, null and a value are three separate states.
constexpr FieldDesc kBatchErrorDataFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Param"sv, NullableOf(kText), R"(json:"param,omitzero")"sv},
    {"Line"sv, NullableOf(kInt64), R"(json:"line,omitzero")"sv},
};

VORN_RECORD(CreateBatchRequest);
VORN_RECORD_WITHOUT_JSON(RequestCounts);
// model.h does not declare RequestCounts, BatchErrorData or BatchErrors, so each has to be defined
// before the first table that names it: this one before kBatchErrorsFields, the other two before
// kBatchObjectFields.
VORN_RECORD_WITHOUT_JSON(BatchErrorData);

// Errors.Data, the path kBatchWait uses for its reasons, ends in this list. The member it goes
// through, Errors, is nullable, so the path may lead nowhere on a batch without errors.
constexpr FieldDesc kBatchErrorsFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(BatchErrorData), R"(json:"data")"sv},
};
VORN_RECORD(BatchErrors);

// The answer's endpoint and completion window are plain text: the gateway may report values the request could
// not name. Instants are passed through as the integers they are.
constexpr FieldDesc kBatchObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"batch" json:"object")"sv},
    {"Endpoint"sv, kText, R"(json:"endpoint")"sv},
    {"Errors"sv, NullableOf(BatchErrors), R"(json:"errors,omitzero")"sv},
    {"InputFileID"sv, kText, R"(json:"input_file_id")"sv},
    {"CompletionWindow"sv, kText, R"(json:"completion_window")"sv},
    {"Status"sv, BatchObjectStatus, R"(json:"status")"sv},
    {"OutputFileID"sv, NullableOf(kText), R"(json:"output_file_id,omitzero")"sv},
    {"ErrorFileID"sv, NullableOf(kText), R"(json:"error_file_id,omitzero")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"InProgressAt"sv, NullableOf(kInt64), R"(json:"in_progress_at,omitzero")"sv},
    {"ExpiresAt"sv, NullableOf(kInt64), R"(json:"expires_at,omitzero")"sv},
    {"FinalizingAt"sv, NullableOf(kInt64), R"(json:"finalizing_at,omitzero")"sv},
    {"CompletedAt"sv, NullableOf(kInt64), R"(json:"completed_at,omitzero")"sv},
    {"FailedAt"sv, NullableOf(kInt64), R"(json:"failed_at,omitzero")"sv},
    {"ExpiredAt"sv, NullableOf(kInt64), R"(json:"expired_at,omitzero")"sv},
    {"CancellingAt"sv, NullableOf(kInt64), R"(json:"cancelling_at,omitzero")"sv},
    {"CancelledAt"sv, NullableOf(kInt64), R"(json:"cancelled_at,omitzero")"sv},
    {"RequestCounts"sv, RequestCounts, R"(json:"request_counts")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// One record serves four answers: create, get and cancel return it whole, and list returns it as
// the items of Data.
VORN_RECORD(BatchObject);

// An empty page has no first or last item, so both ids are optional. For a page b1, b2, b3 the
// last_id is b3, which as after asks for what follows; has_more tells whether there is anything
// left.
constexpr FieldDesc kListBatchesResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(BatchObject), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD(ListBatchesResponse);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// An unset After adds no query parameter, while Limit has the default 20. After = b3 with Limit =
// 50 gives after=b3&limit=50.
constexpr FieldDesc kListBatchesRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
};
// The name batch_id has to match the {batch_id} placeholder in the path templates. BatchID = b7
// turns the cancel path into /api/v1/llm/batches/b7/cancel.
constexpr FieldDesc kBatchesBatchIDRequestFields[] = {
    {"BatchID"sv, kText, R"(pathParam:"style=simple,explode=false,name=batch_id")"sv},
};

VORN_RECORD(ListBatchesRequest);
constinit const TypeDesc GetBatchRequest = utils::Record(kPkg, "GetBatchRequest"sv, kBatchesBatchIDRequestFields, 0);
constinit const TypeDesc CancelBatchRequest = utils::Record(kPkg, "CancelBatchRequest"sv, kBatchesBatchIDRequestFields, 0);

// The quoted name has to be the one given to JSONAnswer in the matching operation row, since it
// ties the decoded body to its member of the response.
VORN_BODY_RESPONSE(CreateBatchResponse, "BatchObject", components::BatchObject);
VORN_BODY_RESPONSE(ListBatchesResponse, "ListBatchesResponse", components::ListBatchesResponse);
VORN_BODY_RESPONSE(GetBatchResponse, "BatchObject", components::BatchObject);
VORN_BODY_RESPONSE(CancelBatchResponse, "BatchObject", components::BatchObject);

constinit const OperationDesc kCreateBatch{.OperationID = "createBatch"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/llm/batches"sv,
                                           .RequestType = &components::CreateBatchRequest,
                                           .Body = &utils::kJSONWholeRequest,
                                           .ResponseType = &CreateBatchResponse,
                                           .Success = utils::JSONAnswer<"BatchObject">};
// Same path as create; the method tells them apart. No Body is set, so After and Limit travel in
// the query.
constinit const OperationDesc kListBatches{.OperationID = "listBatches"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/llm/batches"sv,
                                           .RequestType = &ListBatchesRequest,
                                           .ResponseType = &ListBatchesResponse,
                                           .Success = utils::JSONAnswer<"ListBatchesResponse">};
constinit const OperationDesc kGetBatch{.OperationID = "getBatch"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/llm/batches/{batch_id}"sv,
                                        .RequestType = &GetBatchRequest,
                                        .ResponseType = &GetBatchResponse,
                                        .Success = utils::JSONAnswer<"BatchObject">};
// A cancel is a POST without a body.
constinit const OperationDesc kCancelBatch{.OperationID = "cancelBatch"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/llm/batches/{batch_id}/cancel"sv,
                                           .RequestType = &CancelBatchRequest,
                                           .ResponseType = &CancelBatchResponse,
                                           .Success = utils::JSONAnswer<"BatchObject">};
}  // namespace vorn::sdk::operations
