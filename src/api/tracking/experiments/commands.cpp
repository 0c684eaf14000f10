// The `tracking experiments` command group as data: create, search, fetch (by id or by name) and delete
// experiments. Create, search and delete send their request record as the whole body, so every flag of theirs
// is a body field.
#include <string_view>

#include "api/shared/trackingrows.h"
#include "api/tracking/experiments/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::tracking::experiments {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// FieldPath names a field of the request record, not its JSON key: "Name" must match the row in
// kTrackingExperimentsCreateRequestFields.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true},
    {.FlagName = "tags"sv, .Shorthand = "t"sv, .FieldPath = "Tags"sv},
};

// No row is required, so a bare search is valid. The shared rows already use the shorthands m, f
// and p; a new flag needs a different letter.
constexpr FlagMeta kSearchFlags[] = {
    kMaxResultsRow,
    kFilterRow,
    kOrderByRow,
    kPageTokenRow,
    {.FlagName = "view-type"sv, .Shorthand = "v"sv, .FieldPath = "ViewType"sv},
};

// get (a query parameter) and delete (a body key) name the experiment the same way.
constexpr FlagMeta kExperimentIDFlags[] = {
    {.FlagName = "experiment-id"sv, .Shorthand = "e"sv, .FieldPath = "ExperimentID"sv, .Required = true},
};

// Here -e takes the name, while in get and delete it takes the id.
constexpr FlagMeta kGetByNameFlags[] = {
    {.FlagName = "experiment-name"sv, .Shorthand = "e"sv, .FieldPath = "ExperimentName"sv, .Required = true},
};

// Cursor and PageSize are fields of the search request, NextCursor and Items of its response body:
// the NextPageToken of one page becomes the PageToken of the next request. Renaming any of them in
// the model must be repeated here.
constexpr PagingDesc kSearchPaging = {.Cursor = "PageToken"sv,
                                      .NextCursor = "NextPageToken"sv,
                                      .Items = "Experiments"sv,
                                      .PageSize = "MaxResults"sv,
                                      .MaxPageSize = 0};

// Kind is given where the HTTP method would mislead: search is a POST that only reads, and delete
// is a POST that destroys.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create"sv,
     .Long = "Create a namespaced experiment. Artifact locations are managed by the service. Requires "
             "`write:tracking`. Results are restricted to the API key organization and team."sv,
     .Example = "  vorn experiments create --name <value>"sv,
     .Operation = &ops::kTrackingExperimentsCreate,
     .Flags = kCreateFlags},
    {.Name = "search"sv,
     .Short = "Search"sv,
     .Long = kReadLong,
     .Example = "  vorn experiments search"sv,
     .Operation = &ops::kTrackingExperimentsSearch,
     .Flags = kSearchFlags,
     .Paging = &kSearchPaging,
     .Kind = OperationKind::kRead},
    {.Name = "get"sv,
     .Short = "Get"sv,
     .Long = kReadLong,
     .Example = "  vorn experiments get --experiment-id <id>"sv,
     .Operation = &ops::kTrackingExperimentsGet,
     .Flags = kExperimentIDFlags},
    {.Name = "get-by-name"sv,
     .Aliases = Words<"gbn">,
     .Short = "GetByName"sv,
     .Long = kReadLong,
     .Example = "  vorn experiments get-by-name --experiment-name <value>"sv,
     .Operation = &ops::kTrackingExperimentsGetByName,
     .Flags = kGetByNameFlags},
    {.Name = "delete"sv,
     .Short = "Delete"sv,
     .Long = kWriteLong,
     .Example = "  vorn experiments delete --experiment-id <id>"sv,
     .Operation = &ops::kTrackingExperimentsDelete,
     .Flags = kExperimentIDFlags,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration makes the
// group visible to other translation units.
extern const GroupDesc kGroup;
// constinit makes the compiler reject any run-time initialisation, so the group is ready before
// dynamic initialisers run.
constinit const GroupDesc kGroup = {
    .Name = "experiments"sv, .Short = "Operations for experiments"sv, .Commands = kCommands};

}  // namespace vorn::cli::tracking::experiments
