// The `budgets` command group as data: every budget the caller may see, and the budgets and their events of an
// organisation, an API key, a user, a team, an external user and the organisation's per-member defaults.
#include <string_view>

#include "api/budgets/model.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::budgets {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kIDRow = {
    .FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .MinLength = 1};
constexpr FlagMeta kAPIKeyIDRow = {
    .FlagName = "api-key-id"sv, .Shorthand = "a"sv, .FieldPath = "APIKeyID"sv, .Required = true, .MinLength = 1};
constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .MinLength = 1};

// The organisation and the defaults take the target organisation, the API key scope its key, the member scopes
// the member and its organisation.
constexpr FlagMeta kOrgFlags[] = {kOrgIDRow};
constexpr FlagMeta kAPIKeyFlags[] = {kAPIKeyIDRow};
constexpr FlagMeta kMemberFlags[] = {kIDRow, kOrgIDRow};

// The sentences the long help texts share.
#define VORN_TARGETS_ORG                                                                                     \
  "Targets the caller's own organization (inferred from the API key or session) unless the optional org_id " \
  "query parameter names another org — cluster admins only."
#define VORN_CALLABLE_FOR(WHAT) \
  "Callable by cluster admins, or org admins for " WHAT " in their own organization (owner=org)."
#define VORN_CALLABLE_FOR_ORG "Callable by cluster admins, or org admins for their own organization (owner=org)."
#define VORN_APIKEY_CALLERS "Callable by cluster admins, or org admins for API keys in their own organization."
#define VORN_GAUGE "(self-budget and/or ceiling) with each one's live spend gauge."
#define VORN_DEFAULTS(MEMBER)                                                                                      \
  "Returns the org's per-" MEMBER                                                                                  \
  " default budgets (self-set and/or operator ceiling). A default budget "                                         \
  "applies to every " MEMBER " in the org against that " MEMBER "'s own spend counter, unless an explicit " MEMBER \
  " budget of the same owner and period exists for them. It has no spend gauge of its own."
#define VORN_EVENTS_OF "Returns recent threshold-alert and block events for the "
#define VORN_FIRED_FOR(MEMBER) "Each event's target_id names the " MEMBER " it fired for."

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List budgets"sv,
     .Long = "Cluster admins see all budgets; org admins see their org's budgets (including member budgets and "
             "per-member default budgets) plus budgets on API keys in their org."sv,
     .Example = "  vorn budgets list"sv,
     .Operation = &ops::kListBudgets},

    {.Name = "get-org"sv,
     .Aliases = Words<"go">,
     .Short = "List org budgets"sv,
     .Long = "Returns the org's budgets " VORN_GAUGE " " VORN_TARGETS_ORG ""sv,
     .Example = "  vorn budgets get-org"sv,
     .Operation = &ops::kGetOrgBudgets,
     .Flags = kOrgFlags},
    {.Name = "org-events"sv,
     .Aliases = Words<"oe">,
     .Short = "List org budget events"sv,
     .Long = VORN_EVENTS_OF "org's budgets. " VORN_TARGETS_ORG ""sv,
     .Example = "  vorn budgets org-events"sv,
     .Operation = &ops::kListOrgBudgetEvents,
     .Flags = kOrgFlags},

    {.Name = "get-api-key"sv,
     .Aliases = Words<"gak">,
     .Short = "List apikey budgets"sv,
     .Long = "Returns the apikey's budgets " VORN_GAUGE " " VORN_APIKEY_CALLERS ""sv,
     .Example = "  vorn budgets get-api-key --api-key-id <id>"sv,
     .Operation = &ops::kGetAPIKeyBudgets,
     .Flags = kAPIKeyFlags},
    {.Name = "api-key-events"sv,
     .Aliases = Words<"ake">,
     .Short = "List apikey budget events"sv,
     .Long = VORN_EVENTS_OF "apikey's budgets. " VORN_APIKEY_CALLERS ""sv,
     .Example = "  vorn budgets api-key-events --api-key-id <id>"sv,
     .Operation = &ops::kListAPIKeyBudgetEvents,
     .Flags = kAPIKeyFlags},

    {.Name = "get-user"sv,
     .Aliases = Words<"gu">,
     .Short = "List user budgets"sv,
     .Long = "Returns the user's budgets in the target org " VORN_GAUGE " " VORN_TARGETS_ORG
             " " VORN_CALLABLE_FOR("users") ""sv,
     .Example = "  vorn budgets get-user --id <id>"sv,
     .Operation = &ops::kGetUserBudgets,
     .Flags = kMemberFlags},
    {.Name = "user-events"sv,
     .Aliases = Words<"ue">,
     .Short = "List user budget events"sv,
     .Long = VORN_EVENTS_OF "user's budgets in the target org. " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR("users") ""sv,
     .Example = "  vorn budgets user-events --id <id>"sv,
     .Operation = &ops::kListUserBudgetEvents,
     .Flags = kMemberFlags},

    {.Name = "get-team"sv,
     .Aliases = Words<"gt">,
     .Short = "List team budgets"sv,
     .Long = "Returns the team's budgets in the target org " VORN_GAUGE " " VORN_TARGETS_ORG
             " " VORN_CALLABLE_FOR("teams") ""sv,
     .Example = "  vorn budgets get-team --id <id>"sv,
     .Operation = &ops::kGetTeamBudgets,
     .Flags = kMemberFlags},
    {.Name = "team-events"sv,
     .Aliases = Words<"te">,
     .Short = "List team budget events"sv,
     .Long = VORN_EVENTS_OF "team's budgets in the target org. " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR("teams") ""sv,
     .Example = "  vorn budgets team-events --id <id>"sv,
     .Operation = &ops::kListTeamBudgetEvents,
     .Flags = kMemberFlags},

    {.Name = "get-external-user"sv,
     .Aliases = Words<"geu">,
     .Short = "List external user budgets"sv,
     .Long = "Returns the external user's budgets in the target org " VORN_GAUGE " " VORN_TARGETS_ORG
             " " VORN_CALLABLE_FOR("external users") ""sv,
     .Example = "  vorn budgets get-external-user --id <id>"sv,
     .Operation = &ops::kGetExternalUserBudgets,
     .Flags = kMemberFlags},
    {.Name = "external-user-events"sv,
     .Aliases = Words<"eue">,
     .Short = "List external user budget events"sv,
     .Long = VORN_EVENTS_OF "external user's budgets in the target org. " VORN_TARGETS_ORG
                            " " VORN_CALLABLE_FOR("external users") ""sv,
     .Example = "  vorn budgets external-user-events --id <id>"sv,
     .Operation = &ops::kListExternalUserBudgetEvents,
     .Flags = kMemberFlags},

    {.Name = "get-user-default"sv,
     .Aliases = Words<"gud">,
     .Short = "List per-user default budgets"sv,
     .Long = VORN_DEFAULTS("user") " " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets get-user-default"sv,
     .Operation = &ops::kGetUserDefaultBudgets,
     .Flags = kOrgFlags},
    {.Name = "user-default-events"sv,
     .Aliases = Words<"ude">,
     .Short = "List per-user default budget events"sv,
     .Long = VORN_EVENTS_OF "org's per-user default budgets. " VORN_FIRED_FOR("user") " " VORN_TARGETS_ORG
                                                                                      " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets user-default-events"sv,
     .Operation = &ops::kListUserDefaultBudgetEvents,
     .Flags = kOrgFlags},

    {.Name = "get-team-default"sv,
     .Aliases = Words<"gtd">,
     .Short = "List per-team default budgets"sv,
     .Long = VORN_DEFAULTS("team") " " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets get-team-default"sv,
     .Operation = &ops::kGetTeamDefaultBudgets,
     .Flags = kOrgFlags},
    {.Name = "team-default-events"sv,
     .Aliases = Words<"tde">,
     .Short = "List per-team default budget events"sv,
     .Long = VORN_EVENTS_OF "org's per-team default budgets. " VORN_FIRED_FOR("team") " " VORN_TARGETS_ORG
                                                                                      " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets team-default-events"sv,
     .Operation = &ops::kListTeamDefaultBudgetEvents,
     .Flags = kOrgFlags},

    {.Name = "get-external-user-default"sv,
     .Aliases = Words<"geud">,
     .Short = "List per-external user default budgets"sv,
     .Long = VORN_DEFAULTS("external user") " " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets get-external-user-default"sv,
     .Operation = &ops::kGetExternalUserDefaultBudgets,
     .Flags = kOrgFlags},
    {.Name = "external-user-default-events"sv,
     .Aliases = Words<"eude">,
     .Short = "List per-external user default budget events"sv,
     .Long = VORN_EVENTS_OF "org's per-external user default budgets. " VORN_FIRED_FOR(
         "external user") " " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets external-user-default-events"sv,
     .Operation = &ops::kListExternalUserDefaultBudgetEvents,
     .Flags = kOrgFlags},
};

#undef VORN_FIRED_FOR
#undef VORN_EVENTS_OF
#undef VORN_DEFAULTS
#undef VORN_GAUGE
#undef VORN_APIKEY_CALLERS
#undef VORN_CALLABLE_FOR_ORG
#undef VORN_CALLABLE_FOR
#undef VORN_TARGETS_ORG

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "budgets"sv, .Short = "Operations for budgets"sv, .Commands = kCommands};

}  // namespace vorn::cli::budgets
