// The `llm fine-tuning` command group as data: create a fine-tuning job, list, fetch, cancel, pause and resume
// jobs, and page through one job's events and checkpoints. The optional-nullable members take JSON values, so
// that a value, an explicit null and absence can each be given: a text needs a JSON string literal.
#include <string_view>

#include "api/llm/finetuning/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::finetuning {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using paging::kAfterRow;
using paging::kLimitRow;

constexpr FlagMeta kJobIDRow = {
    .FlagName = "fine-tuning-job-id"sv, .Shorthand = "f"sv, .FieldPath = "FineTuningJobID"sv, .Required = true};

// The help of each create flag is its member's description in the body schema.
constexpr FlagMeta kCreateFineTuningJobFlags[] = {
    {.FlagName = "model"sv, .FieldPath = "Model"sv, .Required = true},
    {.FlagName = "training-file"sv, .Shorthand = "t"sv, .FieldPath = "TrainingFile"sv, .Required = true},
    {.FlagName = "validation-file"sv, .Shorthand = "v"sv, .FieldPath = "ValidationFile"sv},
    {.FlagName = "suffix"sv, .FieldPath = "Suffix"sv},
    {.FlagName = "seed"sv, .FieldPath = "Seed"sv},
    {.FlagName = "hyperparameters"sv, .FieldPath = "Hyperparameters"sv},
    {.FlagName = "method"sv, .FieldPath = "Method"sv},
    {.FlagName = "integrations"sv, .Shorthand = "i"sv, .FieldPath = "Integrations"sv},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
};

constexpr FlagMeta kListFineTuningJobsFlags[] = {kAfterRow, kLimitRow};
// retrieve, cancel, pause and resume share one request shape.
constexpr FlagMeta kJobIDFlags[] = {kJobIDRow};
// The two pages of one job share their rows; the default limit comes from each request.
constexpr FlagMeta kJobPageFlags[] = {kJobIDRow, kAfterRow, kLimitRow};

// The pages of jobs and of events name no last id: the next starts after the last item's id. The checkpoint
// page names its own.
constexpr PagingDesc kListByLastItemPaging = {
    .Cursor = "After"sv, .More = "HasMore"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 100};
constexpr PagingDesc kListFineTuningCheckpointsPaging = paging::AfterLastIDPaging(100);

// A job's state. There is no paused state, so pause and resume do not wait.
constexpr WaitKey kJobKeys[] = {{.Field = "FineTuningJobID"sv, .Flag = "fine-tuning-job-id"sv}};
constexpr WaitDesc kJobWait = {.Noun = "fine-tuning job"sv,
                               .Poll = "llm fine-tuning retrieve"sv,
                               .Operation = &ops::kRetrieveFineTuningJob,
                               .Keys = kJobKeys,
                               .State = "Status"sv,
                               .Success = Words<"succeeded">,
                               .Failure = Words<"failed", "cancelled">,
                               .InProgress = Words<"validating_files", "queued", "running">,
                               .Reasons = Words<"Error">};
constexpr WaitFrom kJobInRequest[] = {{.Request = "FineTuningJobID"sv}};
constexpr WaitFrom kJobInAnswer[] = {{.Answer = "ID"sv}};
constexpr WaitUse kRetrieveWait = {.Wait = &kJobWait, .IDs = kJobInRequest};
constexpr WaitUse kCreateWait = {.Wait = &kJobWait, .IDs = kJobInAnswer, .Creates = true};
constexpr WaitUse kCancelWait = {.Wait = &kJobWait, .IDs = kJobInAnswer, .Goal = Words<"cancelled">};

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a fine-tuning job"sv,
     .Long = "Creates a fine-tuning job which begins the process of training a new model from a given dataset."sv,
     .Example = "  vorn fine-tuning create --model chat-large-v1 --training-file file_abc123"sv,
     .Operation = &ops::kCreateFineTuningJob,
     .Flags = kCreateFineTuningJobFlags,
     .Wait = &kCreateWait},
    {.Name = "list"sv,
     .Short = "List fine-tuning jobs"sv,
     .Long = "List your organization's fine-tuning jobs."sv,
     .Example = "  vorn fine-tuning list"sv,
     .Operation = &ops::kListFineTuningJobs,
     .Flags = kListFineTuningJobsFlags,
     .Paging = &kListByLastItemPaging},
    {.Name = "retrieve"sv,
     .Short = "Retrieve a fine-tuning job"sv,
     .Long = "Get info about a fine-tuning job."sv,
     .Example = "  vorn fine-tuning retrieve --fine-tuning-job-id ftjob_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kRetrieveFineTuningJob,
     .Flags = kJobIDFlags,
     .Wait = &kRetrieveWait},
    {.Name = "cancel"sv,
     .Short = "Cancel a fine-tuning job"sv,
     .Long = "Immediately cancel a fine-tuning job."sv,
     .Example = "  vorn fine-tuning cancel --fine-tuning-job-id ftjob_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kCancelFineTuningJob,
     .Flags = kJobIDFlags,
     .Wait = &kCancelWait,
     .Kind = OperationKind::kDestructive},
    {.Name = "pause"sv,
     .Short = "Pause a fine-tuning job"sv,
     .Long = "Pause a running fine-tuning job."sv,
     .Example = "  vorn fine-tuning pause --fine-tuning-job-id ftjob_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kPauseFineTuningJob,
     .Flags = kJobIDFlags},
    {.Name = "resume"sv,
     .Short = "Resume a fine-tuning job"sv,
     .Long = "Resume a paused fine-tuning job."sv,
     .Example = "  vorn fine-tuning resume --fine-tuning-job-id ftjob_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kResumeFineTuningJob,
     .Flags = kJobIDFlags},
    {.Name = "list-events"sv,
     .Aliases = Words<"le">,
     .Short = "List fine-tuning events"sv,
     .Long = "Get status updates for a fine-tuning job."sv,
     .Example = "  vorn fine-tuning list-events --fine-tuning-job-id ftjob_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListFineTuningEvents,
     .Flags = kJobPageFlags,
     .Paging = &kListByLastItemPaging},
    {.Name = "list-checkpoints"sv,
     .Aliases = Words<"lc">,
     .Short = "List fine-tuning checkpoints"sv,
     .Long = "List checkpoints for a fine-tuning job."sv,
     .Example = "  vorn fine-tuning list-checkpoints --fine-tuning-job-id ftjob_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListFineTuningCheckpoints,
     .Flags = kJobPageFlags,
     .Paging = &kListFineTuningCheckpointsPaging},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "fine-tuning"sv, .Aliases = Words<"ft">, .Short = "Operations for fine-tuning"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::finetuning
