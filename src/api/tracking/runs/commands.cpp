// The `tracking runs` command group as data: the lifecycle of tracked runs (create, fetch, search, update,
// delete, restore), the writes into a run (metrics, parameters, tags, batches, dataset inputs) and the history of
// one metric. Every command but get and get-metric-history sends its request record as the whole body, so every
// flag of theirs is a body field. The shorthands differ from command to command: -r is the run id of get, delete and
// restore, the run name of create and the view type of search, and update has none for either.
#include <string_view>

#include "api/shared/trackingrows.h"
#include "api/tracking/runs/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::tracking::runs {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "experiment-id"sv, .Shorthand = "e"sv, .FieldPath = "ExperimentID"sv, .Required = true},
    {.FlagName = "start-time"sv, .Shorthand = "s"sv, .FieldPath = "StartTime"sv},
    {.FlagName = "run-name"sv, .Shorthand = "r"sv, .FieldPath = "RunName"sv},
    {.FlagName = "tags"sv, .Shorthand = "t"sv, .FieldPath = "Tags"sv},
};

// Every command but update names the run -r; the writes into a run name their key -k and value -v (a text, or the
// number of a metric).
constexpr FlagMeta kRunIDRow = {.FlagName = "run-id"sv, .Shorthand = "r"sv, .FieldPath = "RunID"sv, .Required = true};
constexpr FlagMeta kKeyRow = {.FlagName = "key"sv, .Shorthand = "k"sv, .FieldPath = "Key"sv, .Required = true};
constexpr FlagMeta kValueRow = {.FlagName = "value"sv, .Shorthand = "v"sv, .FieldPath = "Value"sv, .Required = true};

// get (a query parameter), delete and restore (a body key) name the run the same way.
constexpr FlagMeta kRunIDFlags[] = {kRunIDRow};

constexpr FlagMeta kSearchFlags[] = {
    {.FlagName = "experiment-ids"sv, .Shorthand = "e"sv, .FieldPath = "ExperimentIds"sv, .Required = true},
    kFilterRow,
    kMaxResultsRow,
    kOrderByRow,
    kPageTokenRow,
    {.FlagName = "run-view-type"sv, .Shorthand = "r"sv, .FieldPath = "RunViewType"sv},
};

constexpr FlagMeta kUpdateFlags[] = {
    {.FlagName = "run-id"sv, .FieldPath = "RunID"sv, .Required = true},
    {.FlagName = "status"sv, .Shorthand = "s"sv, .FieldPath = "Status"sv},
    {.FlagName = "end-time"sv, .Shorthand = "e"sv, .FieldPath = "EndTime"sv},
    {.FlagName = "run-name"sv, .FieldPath = "RunName"sv},
};

// log-parameter and set-tag take the same three body keys.
constexpr FlagMeta kKeyValueFlags[] = {kRunIDRow, kKeyRow, kValueRow};

constexpr FlagMeta kLogMetricFlags[] = {
    kRunIDRow,
    kKeyRow,
    kValueRow,
    {.FlagName = "timestamp"sv, .Shorthand = "t"sv, .FieldPath = "Timestamp"sv, .Required = true},
    {.FlagName = "step"sv, .Shorthand = "s"sv, .FieldPath = "Step"sv},
};

constexpr FlagMeta kDeleteTagFlags[] = {kRunIDRow, kKeyRow};

constexpr FlagMeta kLogBatchFlags[] = {
    kRunIDRow,
    {.FlagName = "metrics"sv, .Shorthand = "m"sv, .FieldPath = "Metrics"sv},
    {.FlagName = "params"sv, .Shorthand = "p"sv, .FieldPath = "Params"sv},
    {.FlagName = "tags"sv, .Shorthand = "t"sv, .FieldPath = "Tags"sv},
};

constexpr FlagMeta kLogInputsFlags[] = {
    kRunIDRow,
    {.FlagName = "datasets"sv, .FieldPath = "Datasets"sv, .Required = true},
};

// Query parameters; unlike the searches, the page size has no shorthand here.
constexpr FlagMeta kGetMetricHistoryFlags[] = {
    kRunIDRow,
    {.FlagName = "metric-key"sv, .FieldPath = "MetricKey"sv, .Required = true},
    {.FlagName = "max-results"sv, .FieldPath = "MaxResults"sv, .HasMinimum = true, .Minimum = 1},
    kPageTokenRow,
};

constexpr PagingDesc kSearchPaging = {.Cursor = "PageToken"sv,
                                      .NextCursor = "NextPageToken"sv,
                                      .Items = "Runs"sv,
                                      .PageSize = "MaxResults"sv,
                                      .MaxPageSize = 0};
constexpr PagingDesc kGetMetricHistoryPaging = {.Cursor = "PageToken"sv,
                                                .NextCursor = "NextPageToken"sv,
                                                .Items = "Metrics"sv,
                                                .PageSize = "MaxResults"sv,
                                                .MaxPageSize = 0};

// A run's state, nested in its answer and written by whoever drives the run: only its get waits.
constexpr WaitKey kRunKeys[] = {{.Field = "RunID"sv, .Flag = "run-id"sv}};
constexpr WaitDesc kRunWait = {.Noun = "tracking run"sv,
                               .Poll = "tracking runs get"sv,
                               .Operation = &ops::kTrackingRunsGet,
                               .Keys = kRunKeys,
                               .State = "Run.Info.Status"sv,
                               .Success = Words<"FINISHED">,
                               .Failure = Words<"FAILED", "KILLED">,
                               .InProgress = Words<"RUNNING", "SCHEDULED">};
constexpr WaitFrom kRunInRequest[] = {{.Request = "RunID"sv}};
constexpr WaitUse kGetWait = {.Wait = &kRunWait, .IDs = kRunInRequest};

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs create --experiment-id <id>"sv,
     .Operation = &ops::kTrackingRunsCreate,
     .Flags = kCreateFlags},
    {.Name = "get"sv,
     .Short = "Get"sv,
     .Long = kReadLong,
     .Example = "  vorn runs get --run-id <id>"sv,
     .Operation = &ops::kTrackingRunsGet,
     .Flags = kRunIDFlags,
     .Wait = &kGetWait},
    {.Name = "search"sv,
     .Short = "Search"sv,
     .Long = "Explicit experiment IDs are required; every experiment must belong to the caller. Requires "
             "`read:tracking`. Results are restricted to the API key organization and team."sv,
     .Example = R"(  vorn runs search --experiment-ids '["<value 1>"]')"sv,
     .Operation = &ops::kTrackingRunsSearch,
     .Flags = kSearchFlags,
     .Paging = &kSearchPaging,
     .Kind = OperationKind::kRead},
    {.Name = "update"sv,
     .Short = "Update"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs update --run-id <id>"sv,
     .Operation = &ops::kTrackingRunsUpdate,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs delete --run-id <id>"sv,
     .Operation = &ops::kTrackingRunsDelete,
     .Flags = kRunIDFlags,
     .Kind = OperationKind::kDestructive},
    {.Name = "restore"sv,
     .Short = "Restore"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs restore --run-id <id>"sv,
     .Operation = &ops::kTrackingRunsRestore,
     .Flags = kRunIDFlags},
    {.Name = "log-metric"sv,
     .Aliases = Words<"lm">,
     .Short = "LogMetric"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs log-metric --run-id <id> --key <key> --value 1403.55 --timestamp 778356"sv,
     .Operation = &ops::kTrackingRunsLogMetric,
     .Flags = kLogMetricFlags},
    {.Name = "log-parameter"sv,
     .Aliases = Words<"lp">,
     .Short = "LogParameter"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs log-parameter --run-id <id> --key <key> --value <value>"sv,
     .Operation = &ops::kTrackingRunsLogParameter,
     .Flags = kKeyValueFlags},
    {.Name = "set-tag"sv,
     .Aliases = Words<"st">,
     .Short = "SetTag"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs set-tag --run-id <id> --key <key> --value <value>"sv,
     .Operation = &ops::kTrackingRunsSetTag,
     .Flags = kKeyValueFlags},
    {.Name = "delete-tag"sv,
     .Aliases = Words<"dt">,
     .Short = "DeleteTag"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs delete-tag --run-id <id> --key <key>"sv,
     .Operation = &ops::kTrackingRunsDeleteTag,
     .Flags = kDeleteTagFlags,
     .Kind = OperationKind::kDestructive},
    {.Name = "log-batch"sv,
     .Aliases = Words<"lb">,
     .Short = "LogBatch"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs log-batch --run-id <id>"sv,
     .Operation = &ops::kTrackingRunsLogBatch,
     .Flags = kLogBatchFlags},
    {.Name = "log-inputs"sv,
     .Aliases = Words<"li">,
     .Short = "LogInputs"sv,
     .Long = kWriteLong,
     .Example =
         R"(  vorn runs log-inputs --run-id <id> --datasets '[{"dataset":{"name":"<value>","digest":"<value>","source_type":"<value>","source":"<value>"}}]')"sv,
     .Operation = &ops::kTrackingRunsLogInputs,
     .Flags = kLogInputsFlags},
    {.Name = "get-metric-history"sv,
     .Aliases = Words<"gmh">,
     .Short = "GetMetricHistory"sv,
     .Long = kReadLong,
     .Example = "  vorn runs get-metric-history --run-id <id> --metric-key <value>"sv,
     .Operation = &ops::kTrackingRunsGetMetricHistory,
     .Flags = kGetMetricHistoryFlags,
     .Paging = &kGetMetricHistoryPaging},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "runs"sv, .Short = "Operations for runs"sv, .Commands = kCommands};

}  // namespace vorn::cli::tracking::runs
