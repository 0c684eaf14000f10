// The root `usage-stats` command group as data: the sandbox usage of the caller's scope, bucketed and optionally
// grouped, and the budgeting cost report, which sums stored cost entries over a time range by dimension.
#include <string_view>

#include "api/shared/timerows.h"
#include "api/usagestats/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::usagestats {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

using timerows::TimeRow;

// The end time and the two lists take JSON: null or an empty text leaves them out, and several dimensions or
// organisations are the elements of one array (a repeated flag keeps its last value).
constexpr FlagMeta kSandboxFlags[] = {
    {.FlagName = "start-time"sv,
     .Shorthand = "s"sv,
     .FieldPath = "StartTime"sv,
     .Required = true,
     .Description = "Start time as Unix seconds, inclusive"sv},
    {.FlagName = "end-time"sv,
     .Shorthand = "e"sv,
     .FieldPath = "EndTime"sv,
     .Description = "End time as Unix seconds, exclusive. Defaults to now."sv},
    {.FlagName = "bucket-width"sv,
     .Shorthand = "b"sv,
     .FieldPath = "BucketWidth"sv,
     .Description = "Time bucket width."sv},
    {.FlagName = "group-by"sv,
     .Shorthand = "g"sv,
     .FieldPath = "GroupBy"sv,
     .Description = "Repeat or comma-separate grouping dimensions."sv},
    {.FlagName = "all-orgs"sv,
     .Shorthand = "a"sv,
     .FieldPath = "AllOrgs"sv,
     .Description = "Aggregate usage across all organizations (cluster admins only)."sv},
    {.FlagName = "org-ids"sv,
     .FieldPath = "OrgIds"sv,
     .Description = "Filter by organization IDs (cluster admins only, implies cluster scope)."sv},
};

// group_by is always sent: the given text, else the empty one.
constexpr FlagMeta kCostsFlags[] = {
    TimeRow("start-time"sv, "s"sv, "StartTime"sv, true),
    TimeRow("end-time"sv, "e"sv, "EndTime"sv, true),
    {.FlagName = "group-by"sv, .Shorthand = "g"sv, .FieldPath = "GroupBy"sv},
    {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .MinLength = 1},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "sandbox"sv,
     .Short = "Get Sandbox Usage"sv,
     .Long = "Aggregate sandbox usage (session lifecycle, execution, and workspace operations) over a time range, "
             "bucketed and optionally grouped. Buckets are calendar-aligned in UTC: `start_time` is snapped down and "
             "`end_time` snapped up to the nearest bucket-width boundary, so the first and last buckets may extend "
             "slightly beyond the requested range. Org-scoped: callers see their own usage, org admins their team's; "
             "cluster admins may pass `all_orgs` or `org_ids`. Cost and spend reporting lives in the budgeting API "
             "(`/api/v1/budgeting/usage/costs`)."sv,
     .Example = "  vorn usage-stats sandbox --start-time 311532"sv,
     .Operation = &ops::kGetSandboxUsage,
     .Flags = kSandboxFlags},
    {.Name = "costs"sv,
     .Short = "Aggregate cost by dimension"sv,
     .Long = "Sums stored per-entry cost over [start_time, end_time), grouped by any of service, task_type, model, "
             "api_key_id, team_id, user_id, external_user_id, org_id. Point-in-time correct for chargeback/showback."sv,
     .Example = "  vorn usage-stats costs --start-time 624757 --end-time 189930"sv,
     .Operation = &ops::kGetCosts,
     .Flags = kCostsFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "usage-stats"sv, .Aliases = Words<"us">, .Short = "Operations for usage-stats"sv, .Commands = kCommands};

}  // namespace vorn::cli::usagestats
