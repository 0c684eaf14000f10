// The `compute-jobs` command group as data: create, list, fetch and terminate jobs and page through a job's
// events, instances and logs. The container is one JSON flag: the union picks the command or script form.
#include <string_view>

#include "api/computejobs/model.h"
#include "api/shared/computerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computejobs {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

using namespace compute;

// Builds the command group from constant tables that refer to one another. Flag lists, paging and
// wait descriptions come first, the command rows point to them and to the operation rows of the
// SDK, and the group at the end exposes the commands. List commands carry paging, while create,
// get and terminate carry a wait that follows the job's state through get-job.
constexpr FlagMeta kListJobsFlags[] = {
    kStateRow,
    kCursorRow,
    kLimitRow,
};

// The create request has just two fields, IdempotencyKey and Body, so the first row fills the
// header and the other seven are parts of the JSON body.
constexpr FlagMeta kCreateJobFlags[] = {
    kIdempotencyKeyRow, kAccessRow, kComputeRow, kContainerRow, kLimitsRow, kNameRow, kPlacementRow, kVolumesRow,
};

// get and terminate share one request shape.
constexpr FlagMeta kJobIDFlags[] = {kIDRow};

constexpr FlagMeta kListJobEventsFlags[] = {
    kIDRow,
    kCursorRow,
    kLimitRow,
    kOrderRow,
};

// The same five inputs, in the same order, as kListJobInstancesRequestFields. State here filters
// on the state of an instance, not of the job.
constexpr FlagMeta kListJobInstancesFlags[] = {
    kIDRow, kStateRow, kCursorRow, kLimitRow, kOrderRow,
};

constexpr FlagMeta kListJobLogsFlags[] = {
    kIDRow, kSourceRow, kCursorRow, kLimitRow, kOrderRow,
};

// Shared by the four list commands, so each of their flag lists must keep the cursor and limit
// rows. The strings are field names, not flag names. At the largest page size, 450 items take
// three pages: 200, 200 and 50.
constexpr PagingDesc kListPaging = {
    .Cursor = "Cursor"sv, .NextCursor = "NextCursor"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 200};

// A job's state. A job runs to its end, so ready is a step on the way there; terminated is an end not asked for,
// except after terminate-job, whose 202 names no job: the id is its own --id.
constexpr WaitKey kJobKeys[] = {{.Field = "ID"sv, .Flag = "id"sv}};
// Sorts each polled state into success, failure or still going: requested and running keep the
// wait alive, succeeded ends it well. A new job state needs a place in one of the three lists.
// Poll and Operation both mean get-job and must change together.
constexpr WaitDesc kJobWait = {
    .Noun = "compute job"sv,
    .Poll = "compute-jobs get-job"sv,
    .Operation = &ops::kGetJob,
    .Keys = kJobKeys,
    .State = "State"sv,
    .Success = Words<"succeeded">,
    .Failure = Words<"failed", "terminated">,
    .InProgress = Words<"requested", "allocating", "provisioning", "running", "ready", "finalizing", "terminating">,
    .Reasons = Words<"Reason">};
constexpr WaitFrom kJobInRequest[] = {{.Request = "ID"sv}};
// A new job has no id until the server replies, so create-job takes it from the answer, while
// get-job and terminate-job already have it in the request.
constexpr WaitFrom kJobInAnswer[] = {{.Answer = "ID"sv}};
constexpr WaitUse kGetJobWait = {.Wait = &kJobWait, .IDs = kJobInRequest};
constexpr WaitUse kCreateJobWait = {.Wait = &kJobWait, .IDs = kJobInAnswer, .Creates = true};
// Goal turns terminated, a failure for the other two waits, into the wanted end.
constexpr WaitUse kTerminateJobWait = {.Wait = &kJobWait, .IDs = kJobInRequest, .Goal = Words<"terminated">};

// No command has both Paging and Wait. Only terminate-job is marked destructive. In the create-job
// example, adjacent literals merge into one string and the closing sv covers the whole of it.
constexpr CommandDesc kCommands[] = {
    {.Name = "list-jobs"sv,
     .Aliases = Words<"lj">,
     .Short = "List jobs"sv,
     .Example = "  vorn compute-jobs list-jobs"sv,
     .Operation = &ops::kListJobs,
     .Flags = kListJobsFlags,
     .Paging = &kListPaging},
    {.Name = "create-job"sv,
     .Aliases = Words<"cj">,
     .Short = "Create a job"sv,
     .Example = "  vorn compute-jobs create-job --idempotency-key <value>"
                R"( --compute '{"accelerator":"<value>","ephemeral_disk_gb":166801,"gpu_count":580753}')"
                R"( --container '{"image":"registry.example.com/acme/trainer:latest","script_b64":"<value>"}')"sv,
     .Operation = &ops::kCreateJob,
     .Flags = kCreateJobFlags,
     .Wait = &kCreateJobWait},
    {.Name = "get-job"sv,
     .Aliases = Words<"gj">,
     .Short = "Get a job"sv,
     .Example = "  vorn compute-jobs get-job --id <id>"sv,
     .Operation = &ops::kGetJob,
     .Flags = kJobIDFlags,
     .Wait = &kGetJobWait},
    {.Name = "list-job-events"sv,
     .Aliases = Words<"lje">,
     .Short = "List job events"sv,
     .Example = "  vorn compute-jobs list-job-events --id <id>"sv,
     .Operation = &ops::kListJobEvents,
     .Flags = kListJobEventsFlags,
     .Paging = &kListPaging},
    {.Name = "list-job-instances"sv,
     .Aliases = Words<"lji">,
     .Short = "List observed job instances"sv,
     .Example = "  vorn compute-jobs list-job-instances --id <id>"sv,
     .Operation = &ops::kListJobInstances,
     .Flags = kListJobInstancesFlags,
     .Paging = &kListPaging},
    {.Name = "list-job-logs"sv,
     .Aliases = Words<"ljl">,
     .Short = "List job logs"sv,
     .Example = "  vorn compute-jobs list-job-logs --id <id>"sv,
     .Operation = &ops::kListJobLogs,
     .Flags = kListJobLogsFlags,
     .Paging = &kListPaging},
    {.Name = "terminate-job"sv,
     .Aliases = Words<"tj">,
     .Short = "Terminate a job"sv,
     .Example = "  vorn compute-jobs terminate-job --id <id>"sv,
     .Operation = &ops::kTerminateJob,
     .Flags = kJobIDFlags,
     .Wait = &kTerminateJobWait,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

// A const object at namespace scope is local to its source file by default; this extern
// declaration is what lets other files link to kGroup.
extern const GroupDesc kGroup;
// The alias cj also belongs to create-job; one names a group and the other a command inside it.
constinit const GroupDesc kGroup = {
    .Name = "compute-jobs"sv, .Aliases = Words<"cj">, .Short = "Operations for compute-jobs"sv, .Commands = kCommands};

}  // namespace vorn::cli::computejobs
