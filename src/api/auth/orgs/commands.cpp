// The `auth orgs` command group as data: an organization's details and metadata, its usage quota and its rate
// limit. get-by-id and update carry their own --bearer-auth and --session-cookie, never the configured credential.
#include <string_view>

#include "api/auth/orgs/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::auth::orgs {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .Required = true};

constexpr FlagMeta kOrgIDFlags[] = {kOrgIDRow};
constexpr FlagMeta kUpdateFlags[] = {
    kOrgIDRow,
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv, .Required = true},
};
constexpr FlagMeta kUpdateQuotaFlags[] = {
    kOrgIDRow,
    {.FlagName = "quota-enabled"sv, .FieldPath = "Body.QuotaEnabled"sv},
    {.FlagName = "quota-period"sv, .FieldPath = "Body.QuotaPeriod"sv},
    {.FlagName = "quota-max"sv,
     .FieldPath = "Body.QuotaMax"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 2147483647},
};
constexpr FlagMeta kUpdateRateLimitFlags[] = {
    kOrgIDRow,
    {.FlagName = "rate-limit-enabled"sv, .FieldPath = "Body.RateLimitEnabled"sv},
    {.FlagName = "rate-limit-time-window"sv, .FieldPath = "Body.RateLimitTimeWindow"sv},
    {.FlagName = "rate-limit-max"sv, .FieldPath = "Body.RateLimitMax"sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "get-by-id"sv,
     .Aliases = Words<"gbi">,
     .Short = "Get basic organization details"sv,
     .Long = "Returns basic fields and the full metadata object to a member of the organization or a cluster admin. "
             "It never includes member identities, invitations, or API-key details."sv,
     .Example = "  vorn orgs get-by-id --org-id <id>"sv,
     .Operation = &ops::kGetOrgByID,
     .Flags = kOrgIDFlags},
    {.Name = "update"sv,
     .Short = "Patch organization metadata (cluster-admin)"sv,
     .Long = "Merges supplied top-level metadata keys while preserving omitted siblings. metadata.codeConfig accepts "
             "one releaseManifestUrl; codeConfig:null removes that override."sv,
     .Example = "  vorn orgs update --org-id <id> --metadata '{}'"sv,
     .Operation = &ops::kUpdateOrganization,
     .Flags = kUpdateFlags},
    {.Name = "get-quota"sv,
     .Aliases = Words<"gq">,
     .Short = "Get an org's usage quota"sv,
     .Example = "  vorn orgs get-quota --org-id <id>"sv,
     .Operation = &ops::kGetOrgQuota,
     .Flags = kOrgIDFlags},
    {.Name = "update-quota"sv,
     .Aliases = Words<"uq">,
     .Short = "Set an org's usage quota (cluster-admin)"sv,
     .Example = "  vorn orgs update-quota --org-id <id>"sv,
     .Operation = &ops::kUpdateOrgQuota,
     .Flags = kUpdateQuotaFlags},
    {.Name = "get-rate-limit"sv,
     .Aliases = Words<"grl">,
     .Short = "Get an org's rate limit"sv,
     .Example = "  vorn orgs get-rate-limit --org-id <id>"sv,
     .Operation = &ops::kGetOrgRateLimit,
     .Flags = kOrgIDFlags},
    {.Name = "update-rate-limit"sv,
     .Aliases = Words<"url">,
     .Short = "Set an org's rate limit (cluster-admin)"sv,
     .Example = "  vorn orgs update-rate-limit --org-id <id>"sv,
     .Operation = &ops::kUpdateOrgRateLimit,
     .Flags = kUpdateRateLimitFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "orgs"sv, .Short = "Operations for orgs"sv, .Commands = kCommands};

}  // namespace vorn::cli::auth::orgs
