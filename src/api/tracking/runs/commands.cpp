// The `tracking runs` command group as data: the lifecycle of tracked runs (create, fetch, search, update,
// delete, restore). Every command but get sends its request record as the whole body, so every flag of theirs
// is a body field. The shorthands differ from command to command: -r is the run id of get, delete and restore,
// the run name of create and the view type of search, and update has none for either.
#include <string_view>

#include "api/shared/trackingrows.h"
#include "api/tracking/runs/model.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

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

// get (a query parameter), delete and restore (a body key) name the run the same way.
constexpr FlagMeta kRunIDFlags[] = {
    {.FlagName = "run-id"sv, .Shorthand = "r"sv, .FieldPath = "RunID"sv, .Required = true},
};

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
     .Flags = kRunIDFlags},
    {.Name = "search"sv,
     .Short = "Search"sv,
     .Long = "Explicit experiment IDs are required; every experiment must belong to the caller. Requires "
             "`read:tracking`. Results are restricted to the API key organization and team."sv,
     .Example = R"(  vorn runs search --experiment-ids '["<value 1>"]')"sv,
     .Operation = &ops::kTrackingRunsSearch,
     .Flags = kSearchFlags},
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
     .Flags = kRunIDFlags},
    {.Name = "restore"sv,
     .Short = "Restore"sv,
     .Long = kWriteLong,
     .Example = "  vorn runs restore --run-id <id>"sv,
     .Operation = &ops::kTrackingRunsRestore,
     .Flags = kRunIDFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "runs"sv, .Short = "Operations for runs"sv, .Commands = kCommands};

}  // namespace vorn::cli::tracking::runs
