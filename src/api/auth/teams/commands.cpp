// The `auth teams` command group as data: an organization's teams and the members of a team. Every command sends
// the configured bearer credential.
#include <string_view>

#include "api/auth/teams/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::auth::teams {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .Required = true};
constexpr FlagMeta kTeamIDRow = {
    .FlagName = "team-id"sv, .Shorthand = "t"sv, .FieldPath = "TeamID"sv, .Required = true};
constexpr FlagMeta kNameRow = {
    .FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1};

constexpr FlagMeta kListFlags[] = {kOrgIDRow};
constexpr FlagMeta kTeamFlags[] = {kOrgIDRow, kTeamIDRow};
constexpr FlagMeta kCreateFlags[] = {kOrgIDRow, kNameRow};
constexpr FlagMeta kUpdateFlags[] = {kOrgIDRow, kTeamIDRow, kNameRow};
constexpr FlagMeta kAddMemberFlags[] = {
    kOrgIDRow,
    kTeamIDRow,
    {.FlagName = "user-id"sv, .Shorthand = "u"sv, .FieldPath = "Body.UserID"sv, .Required = true, .MinLength = 1},
};
constexpr FlagMeta kRemoveMemberFlags[] = {
    kOrgIDRow,
    kTeamIDRow,
    {.FlagName = "member-id"sv, .Shorthand = "m"sv, .FieldPath = "MemberID"sv, .Required = true},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a team"sv,
     .Example = "  vorn teams create --org-id <id> --name <value>"sv,
     .Operation = &ops::kCreateTeam,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List teams in an org"sv,
     .Example = "  vorn teams list --org-id <id>"sv,
     .Operation = &ops::kListTeams,
     .Flags = kListFlags},
    {.Name = "get"sv,
     .Short = "Get a team"sv,
     .Example = "  vorn teams get --org-id <id> --team-id <id>"sv,
     .Operation = &ops::kGetTeam,
     .Flags = kTeamFlags},
    {.Name = "update"sv,
     .Short = "Rename a team"sv,
     .Example = "  vorn teams update --org-id <id> --team-id <id> --name <value>"sv,
     .Operation = &ops::kUpdateTeam,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete a team"sv,
     .Example = "  vorn teams delete --org-id <id> --team-id <id>"sv,
     .Operation = &ops::kDeleteTeam,
     .Flags = kTeamFlags},
    {.Name = "add-member"sv,
     .Aliases = Words<"am">,
     .Short = "Add a team member"sv,
     .Long = "Attach a principal (user or service account) to the team by its userId."sv,
     .Example = "  vorn teams add-member --org-id <id> --team-id <id> --user-id <value>"sv,
     .Operation = &ops::kAddTeamMember,
     .Flags = kAddMemberFlags},
    {.Name = "list-members"sv,
     .Aliases = Words<"lm">,
     .Short = "List team members"sv,
     .Example = "  vorn teams list-members --org-id <id> --team-id <id>"sv,
     .Operation = &ops::kListTeamMembers,
     .Flags = kTeamFlags},
    {.Name = "remove-member"sv,
     .Aliases = Words<"rm">,
     .Short = "Remove a team member"sv,
     .Example = "  vorn teams remove-member --org-id <id> --team-id <id> --member-id <id>"sv,
     .Operation = &ops::kRemoveTeamMember,
     .Flags = kRemoveMemberFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "teams"sv, .Short = "Operations for teams"sv, .Commands = kCommands};

}  // namespace vorn::cli::auth::teams
