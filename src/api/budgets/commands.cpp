// The `budgets` command group as data: every budget the caller may see; the budgets of an organisation, an API key,
// a user, a team, an external user and the organisation's per-member defaults, read, set, deleted and their events
// listed; and the display currency.
#include <string_view>

#include "api/budgets/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::budgets {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// The value fills the {id} segment of paths such as /api/v1/budgeting/budgets/user/{id}, so it is
// required and must have at least one character; an empty one would leave an empty segment. The
// same row serves users, teams and external users, and the command name says which kind of id is
// meant.
constexpr FlagMeta kIDRow = {
    .FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .MinLength = 1};
// Fills {apiKeyId} in the path, hence the same two demands as for the member id. The field path
// has to match the APIKeyID row of the request layouts in model.cpp, not the spelling of the flag.
constexpr FlagMeta kAPIKeyIDRow = {
    .FlagName = "api-key-id"sv, .Shorthand = "a"sv, .FieldPath = "APIKeyID"sv, .Required = true, .MinLength = 1};
// Not required: the OrgID field behind it is a pointer, so leaving the flag out sends no org_id.
// MinLength applies to a value that is given, so an empty organisation is not a way of saying "my
// own".
constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .MinLength = 1};

// The organisation and the defaults take the target organisation, the API key scope its key, the member scopes
// the member and its organisation.
constexpr FlagMeta kOrgFlags[] = {kOrgIDRow};
// Serves get-api-key and api-key-events. There is no org-id row because the API key request
// layouts have no OrgID field for such a flag to fill.
constexpr FlagMeta kAPIKeyFlags[] = {kAPIKeyIDRow};
// Serves the get and events commands of users, teams and external users, six in all. The member is
// required and the organisation optional, just as the request layout has a plain ID and a pointer
// OrgID.
constexpr FlagMeta kMemberFlags[] = {kIDRow, kOrgIDRow};

// A set body field by field. The owner is "org" unless given; the webhook members take JSON, so that null can be
// sent; the limit is only checked to be a finite number.
constexpr FlagMeta kBodyOwnerRow = {.FlagName = "owner"sv, .FieldPath = "Body.Owner"sv};
// The dotted path leads through the request's Body field into the set body. The accepted words are
// not listed here; they come from the closed period enumeration of the body: daily, weekly or
// monthly.
constexpr FlagMeta kPeriodRow = {
    .FlagName = "period"sv, .Shorthand = "p"sv, .FieldPath = "Body.Period"sv, .Required = true};
// Fills a double, so an amount with a fraction such as 8365.1 is fine. It is required because the
// body field is neither a pointer nor given a default, so there is no value to send in its place.
constexpr FlagMeta kLimitRow = {
    .FlagName = "limit"sv, .Shorthand = "l"sv, .FieldPath = "Body.Limit"sv, .Required = true};
// A JSON list of objects with a whole-number pct and an action of alert or block. The flag is
// required but the list may be empty: the examples pass '[]' for a budget without thresholds.
constexpr FlagMeta kThresholdsRow = {
    .FlagName = "thresholds"sv, .Shorthand = "t"sv, .FieldPath = "Body.Thresholds"sv, .Required = true};
// Three outcomes have to stay apart: without the flag the member is left out of the body, with
// null it is sent as null, and with a JSON string it is sent as that text. As JSON, a text needs
// its own double quotes inside the shell's quotes.
constexpr FlagMeta kWebhookURLRow = {.FlagName = "webhook-url"sv, .FieldPath = "Body.WebhookURL"sv};
// Follows the same three outcomes as the webhook URL. The budget record that comes back has no
// member for the secret, so a get command cannot be used to look up what was set.
constexpr FlagMeta kWebhookSecretRow = {.FlagName = "webhook-secret"sv, .FieldPath = "Body.WebhookSecret"sv};
// Shared by set-org and the three set commands of the per-member defaults, since a default also
// belongs to an organisation and names no single member. A row added here therefore appears on
// four commands.
constexpr FlagMeta kSetOrgFlags[] = {kOrgIDRow,      kBodyOwnerRow,  kPeriodRow,       kLimitRow,
                                     kThresholdsRow, kWebhookURLRow, kWebhookSecretRow};
// The organisation set with the key in place of the organisation; the six body rows are the same.
// A new body flag has to be added to this list, the one above and the one below to reach all set
// commands of the budgets.
constexpr FlagMeta kSetAPIKeyFlags[] = {kAPIKeyIDRow,   kBodyOwnerRow,  kPeriodRow,       kLimitRow,
                                        kThresholdsRow, kWebhookURLRow, kWebhookSecretRow};
// Both target rows, then the six body rows, shared by set-user, set-team and set-external-user.
constexpr FlagMeta kSetMemberFlags[] = {kIDRow,    kOrgIDRow,      kBodyOwnerRow,  kPeriodRow,
                                        kLimitRow, kThresholdsRow, kWebhookURLRow, kWebhookSecretRow};

// A delete always names the owner; there is no default to fall back on.
constexpr FlagMeta kOwnerRow = {.FlagName = "owner"sv, .FieldPath = "Owner"sv, .Required = true};
// Shared by delete-org and the three delete commands of the defaults. The owner's field path is
// "Owner" and not "Body.Owner", because a delete has no body and sends the owner in the query.
constexpr FlagMeta kDeleteOrgFlags[] = {kOwnerRow, kOrgIDRow};
// Key and owner together name the budget to remove. No period is asked for, in keeping with one
// budget per scope and owner.
constexpr FlagMeta kDeleteAPIKeyFlags[] = {kAPIKeyIDRow, kOwnerRow};
// Shared by the three member scopes. The member and the owner are required; the organisation says
// where the member is looked up and may be left out.
constexpr FlagMeta kDeleteMemberFlags[] = {kIDRow, kOwnerRow, kOrgIDRow};

// The field path has no "Body." prefix because the whole request of this operation is the body,
// unlike the budget set commands. A code needs at least three characters, so "EU" is too short and
// "EUR" long enough.
constexpr FlagMeta kSetCurrencyFlags[] = {
    {.FlagName = "currency"sv, .Shorthand = "c"sv, .FieldPath = "Currency"sv, .Required = true, .MinLength = 3},
};

// The sentences the long help texts share.
#define VORN_TARGETS_ORG                                                                                     \
  "Targets the caller's own organization (inferred from the API key or session) unless the optional org_id " \
  "query parameter names another org — cluster admins only."
// WHAT must be a string literal, since the sentence is built by joining adjacent literals. "users"
// gives "org admins for users in their own organization"; the spaces around the word belong to the
// fixed parts, so the argument carries none.
#define VORN_CALLABLE_FOR(WHAT) \
  "Callable by cluster admins, or org admins for " WHAT " in their own organization (owner=org)."
// The wording for commands aimed at the organisation as a whole. It cannot come from the macro
// above, which would put an "in" between the noun and "their own organization".
#define VORN_CALLABLE_FOR_ORG "Callable by cluster admins, or org admins for their own organization (owner=org)."
// Stands where other scopes have the text about the target organisation: the API key commands take
// no org-id, so that text would describe a flag they lack.
#define VORN_APIKEY_CALLERS "Callable by cluster admins, or org admins for API keys in their own organization."
// Starts in the middle of a sentence. The caller supplies the beginning and a space, as in
// "Returns the org's budgets " followed by this. The get commands of the defaults do not use it,
// since a default budget has no gauge.
#define VORN_GAUGE "(self-budget and/or ceiling) with each one's live spend gauge."
// MEMBER is a singular noun as a literal and is put in four times, so "team" gives "per-team",
// "every team", "that team's" and "an explicit team budget". The closing sentence about the
// missing gauge matches the default record in model.cpp, which has no Spend field.
#define VORN_DEFAULTS(MEMBER)                                                                                      \
  "Returns the org's per-" MEMBER                                                                                  \
  " default budgets (self-set and/or operator ceiling). A default budget "                                         \
  "applies to every " MEMBER " in the org against that " MEMBER "'s own spend counter, unless an explicit " MEMBER \
  " budget of the same owner and period exists for them. It has no spend gauge of its own."
// Ends in "the " so that a caller can go straight on with the owner of the budgets, for example
// "org's budgets. ". Dropping the trailing space would run two words together in the help of all
// eight events commands.
#define VORN_EVENTS_OF "Returns recent threshold-alert and block events for the "
// Needed for the defaults only: those commands name an organisation, yet an event there concerns
// one member, and target_id is the one place that tells which.
#define VORN_FIRED_FOR(MEMBER) "Each event's target_id names the " MEMBER " it fired for."
// A whole sentence without spaces at either end, so callers put a " " on both sides. The texts of
// set-org and set-api-key use it directly, those of the member scopes through the macro below.
#define VORN_ONE_BUDGET "One budget per (scope, owner); editing re-evaluates against live spend."
// The complete help text of a member's set command. MEMBER "s" joins to "users", "teams" or
// "external users", so a noun with an irregular plural would not fit. The macros inside are
// expanded where this one is used, so they must stay defined until after the command table.
#define VORN_SET_MEMBER(MEMBER)                                                                                   \
  "Creates or updates a budget for the " MEMBER " in the target org. " VORN_ONE_BUDGET " An explicit " MEMBER     \
  " budget replaces the org's per-" MEMBER " default budget of the same owner and period for this " MEMBER        \
  " (exemption-by-override — it may raise or tighten it); different-period defaults, org budgets, and API-key " \
  "budgets still apply. " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR(MEMBER "s")
// The stress on EACH tells a default from an organisation budget: with a default of 100, three
// users without a budget of their own may each spend 100, and so 300 together. It ends with the
// organisation wording because the organisation owns the default.
#define VORN_SET_DEFAULT(MEMBER)                                                                       \
  "Creates or updates the org's per-" MEMBER " default budget: a cap applying to EACH " MEMBER         \
  " in the org individually (not in aggregate), unless an explicit " MEMBER                            \
  " budget of the same owner and period exists for them. Threshold alerts and blocks fire per " MEMBER \
  ". " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG
// Deleting a member's budget does not have to leave the member without a limit, which is why the
// text names the default that takes over again.
#define VORN_DELETE_MEMBER(MEMBER)                                             \
  "Removes the " MEMBER "'s budget for the given owner; the org's per-" MEMBER \
  " default budget (if any) applies to them again. " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR(MEMBER "s")
// The reverse of the member delete: the common cap goes, while budgets set for single members stay
// in force.
#define VORN_DELETE_DEFAULT(MEMBER)                                                            \
  "Removes the org's per-" MEMBER " default budget for the given owner; only explicit " MEMBER \
  " budgets remain. " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG

// One row per command: the list, then get, set, delete and events for each of eight scopes, then
// the two currency commands, 35 in all. Flags must be the array whose field paths exist in the
// request type of Operation; list and get-currency have none because their operations take no
// request. Aliases are the initials of the name and have to stay distinct, such as "st" for
// set-team and "std" for set-team-default. The sv suffix on the last piece of a joined literal
// covers the whole text.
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
    {.Name = "set-org"sv,
     .Aliases = Words<"so">,
     .Short = "Set an org budget"sv,
     .Long = "Creates or updates a budget for the org. " VORN_ONE_BUDGET " " VORN_TARGETS_ORG ""sv,
     .Example = "  vorn budgets set-org --period monthly --limit 8365.1 --thresholds '[]'"sv,
     .Operation = &ops::kSetOrgBudget,
     .Flags = kSetOrgFlags},
    {.Name = "delete-org"sv,
     .Aliases = Words<"do">,
     .Short = "Delete an org budget"sv,
     .Long = "Removes the org's budget for the given owner; enforcement and alerts stop. " VORN_TARGETS_ORG ""sv,
     .Example = "  vorn budgets delete-org --owner cluster"sv,
     .Operation = &ops::kDeleteOrgBudget,
     .Flags = kDeleteOrgFlags},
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
    {.Name = "set-api-key"sv,
     .Aliases = Words<"sak">,
     .Short = "Set an apikey budget"sv,
     .Long = "Creates or updates a budget for the apikey. " VORN_ONE_BUDGET " " VORN_APIKEY_CALLERS ""sv,
     .Example = "  vorn budgets set-api-key --api-key-id <id> --period weekly --limit 7295.26 --thresholds '[]'"sv,
     .Operation = &ops::kSetAPIKeyBudget,
     .Flags = kSetAPIKeyFlags},
    {.Name = "delete-api-key"sv,
     .Aliases = Words<"dak">,
     .Short = "Delete an apikey budget"sv,
     .Long = "Removes the apikey's budget for the given owner; enforcement and alerts stop. " VORN_APIKEY_CALLERS ""sv,
     .Example = "  vorn budgets delete-api-key --api-key-id <id> --owner org"sv,
     .Operation = &ops::kDeleteAPIKeyBudget,
     .Flags = kDeleteAPIKeyFlags},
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
    {.Name = "set-user"sv,
     .Aliases = Words<"su">,
     .Short = "Set a user budget"sv,
     .Long = VORN_SET_MEMBER("user") ""sv,
     .Example = "  vorn budgets set-user --id <id> --period weekly --limit 6011.89 --thresholds '[]'"sv,
     .Operation = &ops::kSetUserBudget,
     .Flags = kSetMemberFlags},
    {.Name = "delete-user"sv,
     .Aliases = Words<"du">,
     .Short = "Delete a user budget"sv,
     .Long = VORN_DELETE_MEMBER("user") ""sv,
     .Example = "  vorn budgets delete-user --id <id> --owner org"sv,
     .Operation = &ops::kDeleteUserBudget,
     .Flags = kDeleteMemberFlags},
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
    {.Name = "set-team"sv,
     .Aliases = Words<"st">,
     .Short = "Set a team budget"sv,
     .Long = VORN_SET_MEMBER("team") ""sv,
     .Example = "  vorn budgets set-team --id <id> --period daily --limit 3256.74 --thresholds '[]'"sv,
     .Operation = &ops::kSetTeamBudget,
     .Flags = kSetMemberFlags},
    {.Name = "delete-team"sv,
     .Aliases = Words<"dt">,
     .Short = "Delete a team budget"sv,
     .Long = VORN_DELETE_MEMBER("team") ""sv,
     .Example = "  vorn budgets delete-team --id <id> --owner cluster"sv,
     .Operation = &ops::kDeleteTeamBudget,
     .Flags = kDeleteMemberFlags},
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
    {.Name = "set-external-user"sv,
     .Aliases = Words<"seu">,
     .Short = "Set a external user budget"sv,
     .Long = VORN_SET_MEMBER("external user") ""sv,
     .Example = R"(  vorn budgets set-external-user --id <id> --period monthly --limit 9414.34 )"
                R"(--thresholds '[{"pct":649006,"action":"block"}]')"sv,
     .Operation = &ops::kSetExternalUserBudget,
     .Flags = kSetMemberFlags},
    {.Name = "delete-external-user"sv,
     .Aliases = Words<"deu">,
     .Short = "Delete a external user budget"sv,
     .Long = VORN_DELETE_MEMBER("external user") ""sv,
     .Example = "  vorn budgets delete-external-user --id <id> --owner cluster"sv,
     .Operation = &ops::kDeleteExternalUserBudget,
     .Flags = kDeleteMemberFlags},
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
    {.Name = "set-user-default"sv,
     .Aliases = Words<"sud">,
     .Short = "Set a per-user default budget"sv,
     .Long = VORN_SET_DEFAULT("user") ""sv,
     .Example = "  vorn budgets set-user-default --period weekly --limit 6669.11 --thresholds '[]'"sv,
     .Operation = &ops::kSetUserDefaultBudget,
     .Flags = kSetOrgFlags},
    {.Name = "delete-user-default"sv,
     .Aliases = Words<"dud">,
     .Short = "Delete a per-user default budget"sv,
     .Long = VORN_DELETE_DEFAULT("user") ""sv,
     .Example = "  vorn budgets delete-user-default --owner cluster"sv,
     .Operation = &ops::kDeleteUserDefaultBudget,
     .Flags = kDeleteOrgFlags},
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
    {.Name = "set-team-default"sv,
     .Aliases = Words<"std">,
     .Short = "Set a per-team default budget"sv,
     .Long = VORN_SET_DEFAULT("team") ""sv,
     .Example = "  vorn budgets set-team-default --period daily --limit 1351.42 --thresholds '[]'"sv,
     .Operation = &ops::kSetTeamDefaultBudget,
     .Flags = kSetOrgFlags},
    {.Name = "delete-team-default"sv,
     .Aliases = Words<"dtd">,
     .Short = "Delete a per-team default budget"sv,
     .Long = VORN_DELETE_DEFAULT("team") ""sv,
     .Example = "  vorn budgets delete-team-default --owner org"sv,
     .Operation = &ops::kDeleteTeamDefaultBudget,
     .Flags = kDeleteOrgFlags},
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
    {.Name = "set-external-user-default"sv,
     .Aliases = Words<"seud">,
     .Short = "Set a per-external user default budget"sv,
     .Long = VORN_SET_DEFAULT("external user") ""sv,
     .Example = "  vorn budgets set-external-user-default --period monthly --limit 7392.64 --thresholds '[]'"sv,
     .Operation = &ops::kSetExternalUserDefaultBudget,
     .Flags = kSetOrgFlags},
    {.Name = "delete-external-user-default"sv,
     .Aliases = Words<"deud">,
     .Short = "Delete a per-external user default budget"sv,
     .Long = VORN_DELETE_DEFAULT("external user") ""sv,
     .Example = "  vorn budgets delete-external-user-default --owner cluster"sv,
     .Operation = &ops::kDeleteExternalUserDefaultBudget,
     .Flags = kDeleteOrgFlags},
    {.Name = "external-user-default-events"sv,
     .Aliases = Words<"eude">,
     .Short = "List per-external user default budget events"sv,
     .Long = VORN_EVENTS_OF "org's per-external user default budgets. " VORN_FIRED_FOR(
         "external user") " " VORN_TARGETS_ORG " " VORN_CALLABLE_FOR_ORG ""sv,
     .Example = "  vorn budgets external-user-default-events"sv,
     .Operation = &ops::kListExternalUserDefaultBudgetEvents,
     .Flags = kOrgFlags},

    {.Name = "get-currency"sv,
     .Aliases = Words<"gc">,
     .Short = "Get display currency"sv,
     .Example = "  vorn budgets get-currency"sv,
     .Operation = &ops::kGetCurrency},
    {.Name = "set-currency"sv,
     .Aliases = Words<"sc">,
     .Short = "Set display currency"sv,
     .Long = "ISO 4217 code used for display on budgets and cost reports. No conversion is performed anywhere."sv,
     .Example = "  vorn budgets set-currency --currency Kwacha"sv,
     .Operation = &ops::kSetCurrency,
     .Flags = kSetCurrencyFlags},
};

#undef VORN_DELETE_DEFAULT
#undef VORN_DELETE_MEMBER
#undef VORN_SET_DEFAULT
#undef VORN_SET_MEMBER
#undef VORN_ONE_BUDGET
#undef VORN_FIRED_FOR
#undef VORN_EVENTS_OF
#undef VORN_DEFAULTS
#undef VORN_GAUGE
#undef VORN_APIKEY_CALLERS
#undef VORN_CALLABLE_FOR_ORG
#undef VORN_CALLABLE_FOR
#undef VORN_TARGETS_ORG

}  // namespace

// A const object at namespace scope has internal linkage unless it was first declared extern.
// Without this line the group could not be referred to by name from another source file.
extern const GroupDesc kGroup;
// constinit makes the compiler refuse an initialiser that would have to run at start-up, so the
// group is ready before any dynamic initialisation. The command table has internal linkage and is
// reached from elsewhere through this object.
constinit const GroupDesc kGroup = {.Name = "budgets"sv, .Short = "Operations for budgets"sv, .Commands = kCommands};

}  // namespace vorn::cli::budgets
