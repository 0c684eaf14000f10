// The `compute-jobs` command group as data: create, list, fetch and terminate jobs and page through a job's
// events, instances and logs. The container is one JSON flag: the union picks the command or script form.
#include <string_view>

#include "api/computejobs/model.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::computejobs {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kIDRow = {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true};
constexpr FlagMeta kCursorRow = {.FlagName = "cursor"sv, .Shorthand = "c"sv, .FieldPath = "Cursor"sv};
constexpr FlagMeta kLimitRow = {.FlagName = "limit"sv,
                                .Shorthand = "l"sv,
                                .FieldPath = "Limit"sv,
                                .HasMinimum = true,
                                .Minimum = 1,
                                .HasMaximum = true,
                                .Maximum = 200};
constexpr FlagMeta kOrderRow = {
    .FlagName = "order"sv,
    .FieldPath = "Order"sv,
    .Description =
        "asc pages oldest-first (default); desc pages newest-first. A cursor is only valid within a traversal that keeps the same order."sv};

constexpr FlagMeta kListJobsFlags[] = {
    {.FlagName = "state"sv, .Shorthand = "s"sv, .FieldPath = "State"sv},
    kCursorRow,
    kLimitRow,
};

// Neither required nor optional: without a body the container must be given, with one the body may carry it.
constexpr flagutil::UnionMeta kContainerUnion = {
    .TypeDescription = R"(JSON value (one of: { "command": string[], "image": string, ... } | )"
                       R"({ "image": string, "script_b64": string, ... }))"sv};

constexpr FlagMeta kCreateJobFlags[] = {
    {.FlagName = "idempotency-key"sv,
     .Shorthand = "i"sv,
     .FieldPath = "IdempotencyKey"sv,
     .Required = true,
     .MinLength = 1},
    {.FlagName = "access"sv, .Shorthand = "a"sv, .FieldPath = "Body.Access"sv},
    {.FlagName = "compute"sv, .FieldPath = "Body.Compute"sv, .Required = true},
    {.FlagName = "container"sv, .FieldPath = "Body.Container"sv, .Union = &kContainerUnion},
    {.FlagName = "limits"sv, .Shorthand = "l"sv, .FieldPath = "Body.Limits"sv},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv},
    {.FlagName = "placement"sv, .Shorthand = "p"sv, .FieldPath = "Body.Placement"sv},
    {.FlagName = "volumes"sv, .Shorthand = "v"sv, .FieldPath = "Body.Volumes"sv},
};

// get and terminate share one request shape.
constexpr FlagMeta kJobIDFlags[] = {kIDRow};

constexpr FlagMeta kListJobEventsFlags[] = {
    kIDRow,
    kCursorRow,
    kLimitRow,
    kOrderRow,
};

constexpr FlagMeta kListJobInstancesFlags[] = {
    kIDRow, {.FlagName = "state"sv, .Shorthand = "s"sv, .FieldPath = "State"sv}, kCursorRow, kLimitRow, kOrderRow,
};

constexpr FlagMeta kListJobLogsFlags[] = {
    kIDRow, {.FlagName = "source"sv, .Shorthand = "s"sv, .FieldPath = "Source"sv}, kCursorRow, kLimitRow, kOrderRow,
};

constexpr CommandDesc kCommands[] = {
    {.Name = "list-jobs"sv,
     .Aliases = Words<"lj">,
     .Short = "List jobs"sv,
     .Example = "  vorn compute-jobs list-jobs"sv,
     .Operation = &ops::kListJobs,
     .Flags = kListJobsFlags},
    {.Name = "create-job"sv,
     .Aliases = Words<"cj">,
     .Short = "Create a job"sv,
     .Example = "  vorn compute-jobs create-job --idempotency-key <value>"
                R"( --compute '{"accelerator":"<value>","ephemeral_disk_gb":166801,"gpu_count":580753}')"
                R"( --container '{"image":"registry.example.com/acme/trainer:latest","script_b64":"<value>"}')"sv,
     .Operation = &ops::kCreateJob,
     .Flags = kCreateJobFlags},
    {.Name = "get-job"sv,
     .Aliases = Words<"gj">,
     .Short = "Get a job"sv,
     .Example = "  vorn compute-jobs get-job --id <id>"sv,
     .Operation = &ops::kGetJob,
     .Flags = kJobIDFlags},
    {.Name = "list-job-events"sv,
     .Aliases = Words<"lje">,
     .Short = "List job events"sv,
     .Example = "  vorn compute-jobs list-job-events --id <id>"sv,
     .Operation = &ops::kListJobEvents,
     .Flags = kListJobEventsFlags},
    {.Name = "list-job-instances"sv,
     .Aliases = Words<"lji">,
     .Short = "List observed job instances"sv,
     .Example = "  vorn compute-jobs list-job-instances --id <id>"sv,
     .Operation = &ops::kListJobInstances,
     .Flags = kListJobInstancesFlags},
    {.Name = "list-job-logs"sv,
     .Aliases = Words<"ljl">,
     .Short = "List job logs"sv,
     .Example = "  vorn compute-jobs list-job-logs --id <id>"sv,
     .Operation = &ops::kListJobLogs,
     .Flags = kListJobLogsFlags},
    {.Name = "terminate-job"sv,
     .Aliases = Words<"tj">,
     .Short = "Terminate a job"sv,
     .Example = "  vorn compute-jobs terminate-job --id <id>"sv,
     .Operation = &ops::kTerminateJob,
     .Flags = kJobIDFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "compute-jobs"sv, .Aliases = Words<"cj">, .Short = "Operations for compute-jobs"sv, .Commands = kCommands};

}  // namespace vorn::cli::computejobs
