// The `auth cluster` command group as data: the cluster operator's invitations and organizations, and the two
// public steps of the person an invitation was sent to. invite-org-members authenticates with its own
// --session-cookie only; every other command sends the configured bearer credential when there is one.
#include <string_view>

#include "api/auth/cluster/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::auth::cluster {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// The seed descriptions live on the schemas' definitions, which the flags cannot reach through their reference.
constexpr std::string_view kSeedQuotaHelp =
    "API request quota to apply when the invitation is accepted. All fields are required when seedQuota is "
    "supplied. Enabling requires non-null period and max; when disabled, period and max must either both be null or "
    "both be valid."sv;
constexpr std::string_view kSeedComputeHelp =
    "Compute policy to apply when the invitation is accepted. All fields are required when seedCompute is supplied. "
    "A null limit is unlimited and zero blocks new resources."sv;
constexpr std::string_view kSeedBudgetHelp =
    "Cluster-owned organization spend limit applied before invitation acceptance commits. Uses the cluster pricing "
    "currency and blocks new requests at 100% of the limit. All fields are required when supplied. Enabling "
    "requires a positive finite limit and non-null period; when disabled, period and limit must both be null or both "
    "be valid. Existing budgeting outage and in-flight-request behavior still applies."sv;

constexpr FlagMeta kIDRow = {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true};

constexpr FlagMeta kIDFlags[] = {kIDRow};
constexpr FlagMeta kCreateInviteFlags[] = {
    {.FlagName = "email"sv, .FieldPath = "Email"sv},
    {.FlagName = "suggested-org-name"sv, .FieldPath = "SuggestedOrgName"sv},
    {.FlagName = "expires-in-days"sv,
     .FieldPath = "ExpiresInDays"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 90},
    {.FlagName = "model-ids"sv, .Shorthand = "m"sv, .FieldPath = "ModelIds"sv},
    {.FlagName = "seed-quota"sv, .FieldPath = "SeedQuota"sv, .Description = kSeedQuotaHelp},
    {.FlagName = "seed-compute"sv, .FieldPath = "SeedCompute"sv, .Description = kSeedComputeHelp},
    {.FlagName = "seed-budget"sv, .FieldPath = "SeedBudget"sv, .Description = kSeedBudgetHelp},
};
constexpr FlagMeta kUpdateInviteFlags[] = {
    kIDRow,
    {.FlagName = "expires-at"sv, .Shorthand = "e"sv, .FieldPath = "Body.ExpiresAt"sv},
    {.FlagName = "model-ids"sv, .Shorthand = "m"sv, .FieldPath = "Body.ModelIds"sv},
    {.FlagName = "seed-quota"sv, .FieldPath = "Body.SeedQuota"sv, .Description = kSeedQuotaHelp},
    {.FlagName = "seed-compute"sv, .FieldPath = "Body.SeedCompute"sv, .Description = kSeedComputeHelp},
    {.FlagName = "seed-budget"sv, .FieldPath = "Body.SeedBudget"sv, .Description = kSeedBudgetHelp},
};
// --id has no shorthand here.
constexpr FlagMeta kInviteOrgMembersFlags[] = {
    {.FlagName = "id"sv, .FieldPath = "ID"sv, .Required = true},
    {.FlagName = "invitations"sv, .FieldPath = "Body.Invitations"sv, .Required = true},
};
constexpr FlagMeta kReissueOwnerKeyFlags[] = {
    kIDRow,
    {.FlagName = "user-id"sv, .Shorthand = "u"sv, .FieldPath = "Body.UserID"sv, .MinLength = 1},
    {.FlagName = "team-id"sv, .Shorthand = "t"sv, .FieldPath = "Body.TeamID"sv, .MinLength = 1},
};
constexpr FlagMeta kInviteInfoFlags[] = {
    {.FlagName = "token"sv, .Shorthand = "t"sv, .FieldPath = "Token"sv, .Required = true},
};
constexpr FlagMeta kAcceptInviteFlags[] = {
    {.FlagName = "token"sv, .Shorthand = "t"sv, .FieldPath = "Token"sv, .Required = true, .MinLength = 1},
    {.FlagName = "email"sv, .Shorthand = "e"sv, .FieldPath = "Email"sv, .Required = true},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv},
    {.FlagName = "password"sv, .FieldPath = "Password"sv, .MinLength = 8},
    {.FlagName = "org-name"sv, .FieldPath = "OrgName"sv, .Required = true, .MinLength = 1},
    {.FlagName = "org-slug"sv, .FieldPath = "OrgSlug"sv},
    {.FlagName = "logo"sv, .Shorthand = "l"sv, .FieldPath = "Logo"sv},
    {.FlagName = "passwordless"sv, .FieldPath = "Passwordless"sv},
    {.FlagName = "issue-api-key"sv, .Shorthand = "i"sv, .FieldPath = "IssueAPIKey"sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "create-invite"sv,
     .Aliases = Words<"ci">,
     .Short = "Create a cluster invitation"sv,
     .Long = "Issue a one-shot invite that provisions a new org on acceptance. Email-bound invites can be accepted "
             "headless (passwordless + issueApiKey)."sv,
     .Example = "  vorn auth cluster create-invite"sv,
     .Operation = &ops::kCreateClusterInvite,
     .Flags = kCreateInviteFlags},
    {.Name = "list-invites"sv,
     .Aliases = Words<"li">,
     .Short = "List cluster invitations"sv,
     .Example = "  vorn auth cluster list-invites"sv,
     .Operation = &ops::kListClusterInvites},
    {.Name = "update-invite"sv,
     .Aliases = Words<"ui">,
     .Short = "Update a pending cluster invitation"sv,
     .Long = "Extend the expiry or atomically replace the available-model, API-quota, or compute policy of an "
             "unclaimed, unexpired invitation. Omitted top-level fields are preserved."sv,
     .Example = "  vorn auth cluster update-invite --id <id>"sv,
     .Operation = &ops::kUpdateClusterInvite,
     .Flags = kUpdateInviteFlags},
    {.Name = "revoke-invite"sv,
     .Aliases = Words<"ri">,
     .Short = "Revoke a cluster invitation"sv,
     .Example = "  vorn auth cluster revoke-invite --id <id>"sv,
     .Operation = &ops::kRevokeClusterInvite,
     .Flags = kIDFlags},
    {.Name = "list-orgs"sv,
     .Aliases = Words<"lo">,
     .Short = "List all organizations"sv,
     .Example = "  vorn auth cluster list-orgs"sv,
     .Operation = &ops::kListClusterOrgs},
    {.Name = "get-org"sv,
     .Aliases = Words<"go">,
     .Short = "Get an organization"sv,
     .Example = "  vorn auth cluster get-org --id <id>"sv,
     .Operation = &ops::kGetClusterOrg,
     .Flags = kIDFlags},
    {.Name = "delete-org"sv,
     .Aliases = Words<"do">,
     .Short = "Soft-delete an organization"sv,
     .Example = "  vorn auth cluster delete-org --id <id>"sv,
     .Operation = &ops::kDeleteClusterOrg,
     .Flags = kIDFlags},
    {.Name = "invite-org-members"sv,
     .Aliases = Words<"iom">,
     .Short = "Invite members on behalf of an organization"sv,
     .Long = "Requires a cluster-admin session with Cluster as its active organization. The target must be active "
             "and cannot be Cluster. Sends up to 20 organization invitations without switching the admin's session "
             "or joining the target organization. Each row accepts role member or admin, defaulting to member; owner "
             "and custom roles are not supported. New invitations include the target's oldest team when one exists. "
             "Results follow input order; invalid emails, duplicates, existing members, pending invitations, and "
             "delivery failures are reported per row. An existing pending invitation must match the requested role, "
             "including when resend is false. An explicit resend reuses a matching pending invitation with no team or "
             "the target's oldest team, preserving its inviter, role, and team. Invitation expiry is 48 hours; at "
             "most 100 unexpired pending invitations are allowed per organization. API keys are not supported."sv,
     .Example =
         R"(  vorn auth cluster invite-org-members --id <id> --invitations '[{"email":"user@example.com","role":"member"}]')"sv,
     .Operation = &ops::kInviteClusterOrgMembers,
     .Flags = kInviteOrgMembersFlags},
    {.Name = "suspend-org"sv,
     .Aliases = Words<"so">,
     .Short = "Suspend an organization"sv,
     .Example = "  vorn auth cluster suspend-org --id <id>"sv,
     .Operation = &ops::kSuspendClusterOrg,
     .Flags = kIDFlags,
     .Kind = OperationKind::kDestructive},
    {.Name = "unsuspend-org"sv,
     .Aliases = Words<"uo">,
     .Short = "Unsuspend an organization"sv,
     .Example = "  vorn auth cluster unsuspend-org --id <id>"sv,
     .Operation = &ops::kUnsuspendClusterOrg,
     .Flags = kIDFlags},
    {.Name = "reissue-owner-key"sv,
     .Aliases = Words<"rok">,
     .Short = "Re-issue an org owner key (recovery)"sv,
     .Long = "Mint a fresh owner-bound key for an org whose credential was lost. Cluster-admin only "
             "(`write:cluster`). Defaults to the org's oldest human owner and oldest team; `userId` / `teamId` "
             "override."sv,
     .Example = "  vorn auth cluster reissue-owner-key --id <id>"sv,
     .Operation = &ops::kReissueOwnerKey,
     .Flags = kReissueOwnerKeyFlags},
    {.Name = "invite-info"sv,
     .Aliases = Words<"ii">,
     .Short = "Read cluster-invite info (public)"sv,
     .Example = "  vorn auth cluster invite-info --token <value>"sv,
     .Operation = &ops::kGetClusterInviteInfo,
     .Flags = kInviteInfoFlags},
    {.Name = "accept-invite"sv,
     .Aliases = Words<"ai">,
     .Short = "Accept a cluster invitation (public)"sv,
     .Long = "Accept an invite and create the org. Existing signed-in user, new email/password owner, or "
             "(email-bound) headless machine owner with `passwordless: true, issueApiKey: true`. A reserved slug "
             "(`api`, whether supplied as `orgSlug` or derived from `orgName`) is refused with 400 "
             "`reserved_org_slug`; a slug another org already holds is refused with 409. Note `POST "
             "/organization/check-slug` does not know about reserved slugs and will report `api` as available."sv,
     .Example = "  vorn auth cluster accept-invite --token <value> --email <value> --org-name <value>"sv,
     .Operation = &ops::kAcceptClusterInvite,
     .Flags = kAcceptInviteFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "cluster"sv, .Short = "Operations for cluster"sv, .Commands = kCommands};

}  // namespace vorn::cli::auth::cluster
