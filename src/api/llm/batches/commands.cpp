// The `llm batches` command group as data: start a batch job over an uploaded input file, list, fetch and
// cancel batch jobs. The create request is the JSON body itself, from its flags, --body or standard input.
#include <string_view>

#include "api/llm/batches/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::batches {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// No flag covers the completion window, because the record holds it as a constant. Each FieldPath
// has to spell the member's name in kCreateBatchRequestFields exactly: InputFileID, Endpoint,
// Metadata.
constexpr FlagMeta kCreateBatchFlags[] = {
    {.FlagName = "input-file-id"sv, .Shorthand = "i"sv, .FieldPath = "InputFileID"sv, .Required = true},
    {.FlagName = "endpoint"sv, .Shorthand = "e"sv, .FieldPath = "Endpoint"sv, .Required = true},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

// These two shared rows stand for the After and Limit members of ListBatchesRequest.
constexpr FlagMeta kListBatchesFlags[] = {paging::kAfterRow, paging::kLimitRow};
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

// get and cancel share one request shape.
constexpr FlagMeta kBatchIDFlags[] = {
    {.FlagName = "batch-id"sv, .Shorthand = "b"sv, .FieldPath = "BatchID"sv, .Required = true},
};

// A batch's state: expired is a failure (the window ran out); a completed batch with failed requests is a success,
// its counts shown.
constexpr WaitKey kBatchKeys[] = {{.Field = "BatchID"sv, .Flag = "batch-id"sv}};
// The three word lists split the eight names of BatchObjectStatus with no overlap: one success,
// three failures, four in progress. That enum is open, so a name the gateway adds belongs to none
// of them until it is listed here. Failed requests are a separate count that Done leaves out: with
// 50 in total, 47 completed and 3 failed, the figures are 47 of 50.
constexpr WaitDesc kBatchWait = {.Noun = "batch"sv,
                                 .Poll = "llm batches get"sv,
                                 .Operation = &ops::kGetBatch,
                                 .Keys = kBatchKeys,
                                 .State = "Status"sv,
                                 .Success = Words<"completed">,
                                 .Failure = Words<"failed", "expired", "cancelled">,
                                 .InProgress = Words<"validating", "in_progress", "finalizing", "cancelling">,
                                 .Reasons = Words<"Errors.Data">,
                                 .Done = "RequestCounts.Completed"sv,
                                 .Total = "RequestCounts.Total"sv};
constexpr WaitFrom kBatchInRequest[] = {{.Request = "BatchID"sv}};
// Create has no id to send, so the id to wait on can come only from the BatchObject it gets back.
// Get already has it in its own request.
constexpr WaitFrom kBatchInAnswer[] = {{.Answer = "ID"sv}};
constexpr WaitUse kGetWait = {.Wait = &kBatchWait, .IDs = kBatchInRequest};
constexpr WaitUse kCreateWait = {.Wait = &kBatchWait, .IDs = kBatchInAnswer, .Creates = true};
// Cancelled counts as a failure in kBatchWait, yet it is what this command wants, so Goal names
// it. The answer to a cancel may still say cancelling, which is in the in-progress list.
constexpr WaitUse kCancelWait = {.Wait = &kBatchWait, .IDs = kBatchInAnswer, .Goal = Words<"cancelled">};

// Designated initializers must keep the member order of CommandDesc, or the table does not
// compile; a member left out takes its default.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a batch"sv,
     .Long = "Creates and executes a batch from an uploaded JSONL file of requests. Each line must have custom_id, "
             "method, url, and body fields. Text batches also require write:responses."sv,
     .Example = "  vorn batches create --input-file-id file_abc123 --endpoint /v1/chat/completions"sv,
     .Operation = &ops::kCreateBatch,
     .Flags = kCreateBatchFlags,
     .Wait = &kCreateWait},
    {.Name = "list"sv,
     .Short = "List batches"sv,
     .Long = "Returns a paginated list of batches owned by the authenticated user."sv,
     .Example = "  vorn batches list"sv,
     .Operation = &ops::kListBatches,
     .Flags = kListBatchesFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Get a batch"sv,
     .Long = "Retrieves a batch by its ID."sv,
     .Example = "  vorn batches get --batch-id batch_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetBatch,
     .Flags = kBatchIDFlags,
     .Wait = &kGetWait},
    {.Name = "cancel"sv,
     .Short = "Cancel a batch"sv,
     .Long = "Cancels an in-progress batch. The batch status changes to cancelling, and remaining requests will not "
             "be processed."sv,
     .Example = "  vorn batches cancel --batch-id batch_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kCancelBatch,
     .Flags = kBatchIDFlags,
     .Wait = &kCancelWait,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

// A const object at namespace scope has internal linkage by default. This earlier extern
// declaration gives kGroup external linkage, so that other translation units can refer to it.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "batches"sv, .Short = "Operations for batches"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::batches
