// The `compute-tenants` command group as data: list, fetch and upsert organizations' compute tenants. A
// limit flag takes JSON, so that null clears the limit; a limit not given is left out of the upsert.
#include <string_view>

#include "api/computetenants/model.h"
#include "api/shared/computerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computetenants {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .Required = true};

constexpr FlagMeta kListComputeTenantsFlags[] = {
    {.FlagName = "enabled"sv, .Shorthand = "e"sv, .FieldPath = "Enabled"sv},
    compute::kCursorRow,
    compute::kLimitRow,
};

constexpr FlagMeta kGetComputeTenantFlags[] = {kOrgIDRow};

constexpr FlagMeta kPutComputeTenantFlags[] = {
    kOrgIDRow,
    {.FlagName = "enabled"sv, .Shorthand = "e"sv, .FieldPath = "Body.Enabled"sv},
    {.FlagName = "max-live-jobs"sv, .FieldPath = "Body.MaxLiveJobs"sv},
    {.FlagName = "max-live-service-replicas"sv, .FieldPath = "Body.MaxLiveServiceReplicas"sv},
    {.FlagName = "max-live-services"sv, .FieldPath = "Body.MaxLiveServices"sv},
    {.FlagName = "max-live-volumes"sv, .FieldPath = "Body.MaxLiveVolumes"sv},
};

constexpr PagingDesc kListPaging = {
    .Cursor = "Cursor"sv, .NextCursor = "NextCursor"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 200};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List tenants"sv,
     .Long = "Cluster-administrator-only."sv,
     .Example = "  vorn compute-tenants list"sv,
     .Operation = &ops::kListComputeTenants,
     .Flags = kListComputeTenantsFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Get a tenant"sv,
     .Long = "Cluster-administrator-only."sv,
     .Example = "  vorn compute-tenants get --org-id <id>"sv,
     .Operation = &ops::kGetComputeTenant,
     .Flags = kGetComputeTenantFlags},
    {.Name = "put"sv,
     .Short = "Update a tenant"sv,
     .Long = "Cluster-administrator-only idempotent upsert."sv,
     .Example = "  vorn compute-tenants put --org-id <id>"sv,
     .Operation = &ops::kPutComputeTenant,
     .Flags = kPutComputeTenantFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-tenants"sv,
                                    .Aliases = Words<"ct">,
                                    .Short = "Operations for compute-tenants"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computetenants
