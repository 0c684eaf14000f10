// The `auth api-keys` command group as data (scoped API keys), and beside it the older key-to-token exchange
// `auth api-key`.
#include <string_view>

#include "api/auth/apikeys/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::auth::apikeys {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// The two token exchanges take the same flags.
constexpr FlagMeta kExchangeTokenFlags[] = {
    {.FlagName = "audience"sv, .Shorthand = "a"sv, .FieldPath = "Audience"sv, .Required = true},
    {.FlagName = "external-user-id"sv, .FieldPath = "ExternalUserID"sv, .Required = true, .MinLength = 1},
    {.FlagName = "expires-in"sv,
     .FieldPath = "ExpiresIn"sv,
     .HasMinimum = true,
     .Minimum = 300,
     .HasMaximum = true,
     .Maximum = 2592000},
    {.FlagName = "permissions"sv, .Shorthand = "p"sv, .FieldPath = "Permissions"sv},
};

// Shared by create and update, so scopes are mandatory for both and a change here alters both
// commands.
constexpr FlagMeta kRequiredScopesRow = {
    .FlagName = "scopes"sv, .Shorthand = "s"sv, .FieldPath = "Scopes"sv, .Required = true};
// Shared by update and regenerate. MinLength refuses an empty id, which would otherwise satisfy
// Required by merely being present.
constexpr FlagMeta kRequiredKeyIDRow = {
    .FlagName = "key-id"sv, .Shorthand = "k"sv, .FieldPath = "KeyID"sv, .Required = true, .MinLength = 1};
// Optional, and this row puts no length or range on the value.
constexpr FlagMeta kRateLimitTimeWindowRow = {.FlagName = "rate-limit-time-window"sv,
                                              .FieldPath = "RateLimitTimeWindow"sv};
// Minimum counts only together with HasMinimum, which tells a real bound from a field left at its
// default. Here 0 is refused and 1 is the smallest value accepted; there is no upper bound.
constexpr FlagMeta kRateLimitMaxRow = {
    .FlagName = "rate-limit-max"sv, .FieldPath = "RateLimitMax"sv, .HasMinimum = true, .Minimum = 1};

// expires-in has only an upper bound here, whereas the token exchange limits its flag of the same
// name to 300 through 2592000. The three rate limit flags are independent: this table does not
// demand a maximum or a window when rate-limit-enabled is given.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "team-id"sv, .Shorthand = "t"sv, .FieldPath = "TeamID"sv, .Required = true, .MinLength = 1},
    kRequiredScopesRow,
    {.FlagName = "expires-in"sv,
     .Shorthand = "e"sv,
     .FieldPath = "ExpiresIn"sv,
     .HasMaximum = true,
     .Maximum = 9007199254740991},
    {.FlagName = "rate-limit-enabled"sv, .FieldPath = "RateLimitEnabled"sv},
    kRateLimitTimeWindowRow,
    kRateLimitMaxRow,
    {.FlagName = "on-behalf-of"sv, .FieldPath = "OnBehalfOf"sv},
};

// Both filters are optional and have no minimum length, in contrast to create, where team-id is
// required and must not be empty.
constexpr FlagMeta kListFlags[] = {
    {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv},
    {.FlagName = "team-id"sv, .Shorthand = "t"sv, .FieldPath = "TeamID"sv},
};

// Scopes are required even when only the name or the rate limit should change: key-id k1 with the
// name web and no scopes is refused. The name may be left out, but not given as empty text.
constexpr FlagMeta kUpdateFlags[] = {
    kRequiredKeyIDRow,
    kRequiredScopesRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .MinLength = 1},
    {.FlagName = "rate-limit-enabled"sv, .FieldPath = "RateLimitEnabled"sv},
    kRateLimitTimeWindowRow,
    kRateLimitMaxRow,
};

// The key id is the only input, so a rotation cannot change scopes, name or rate limits along the
// way.
constexpr FlagMeta kRegenerateFlags[] = {kRequiredKeyIDRow};

// Regenerate alone is marked destructive, because it replaces the secret of a key that already
// exists. Create also issues a secret but leaves existing keys as they are, so it keeps the
// default kind. The list entry has no Paging, unlike the list of analytics projects.
constexpr CommandDesc kAPIKeysCommands[] = {
    {.Name = "create"sv,
     .Short = "Mint a scoped API key"sv,
     .Long = "Mint an API key bound to a (principal, team) carrying an explicit scope set. Requires a session, or a "
             "bearer key holding `write:apikeys`. The plaintext secret is returned once."sv,
     .Example = "  vorn api-keys create --name <value> --team-id <value> --scopes <value>"sv,
     .Operation = &ops::kCreateScopedAPIKey,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List scoped API keys"sv,
     .Long = "List the caller's scoped API keys (metadata only — never the secret). Optional `?orgId=&teamId=` "
             "narrows; a key caller is scoped to its own org."sv,
     .Example = "  vorn api-keys list"sv,
     .Operation = &ops::kListScopedAPIKeys,
     .Flags = kListFlags},
    {.Name = "update"sv,
     .Short = "Update a scoped API key"sv,
     .Long = "Update a key's scopes (and optionally name / rate limit). Scopes already on the key are retained; "
             "newly-added scopes are bounded by the caller's role (and, for a key caller, the calling key's own "
             "scopes)."sv,
     .Example = "  vorn api-keys update --key-id <value> --scopes <value>"sv,
     .Operation = &ops::kUpdateScopedAPIKey,
     .Flags = kUpdateFlags},
    {.Name = "regenerate"sv,
     .Short = "Rotate a scoped API key's secret"sv,
     .Long = "Issue a new plaintext secret for an existing key in place (id / scopes / binding preserved). Returned "
             "once."sv,
     .Example = "  vorn api-keys regenerate --key-id <value>"sv,
     .Operation = &ops::kRegenerateScopedAPIKey,
     .Flags = kRegenerateFlags,
     .Kind = OperationKind::kDestructive},
    {.Name = "exchange-token"sv,
     .Aliases = Words<"et">,
     .Short = "Exchange API key for a JWT token"sv,
     .Long = "Exchange an API key for a short-lived JWT token."sv,
     .Example = "  vorn api-keys exchange-token --audience https://example.com --external-user-id <id>"sv,
     .Operation = &ops::kExchangeAPIKeyToken,
     .Flags = kExchangeTokenFlags},
};

// This command has its own operation row but shares its flag table with exchange-token. Both
// request records therefore need the fields Audience, ExternalUserID, ExpiresIn and Permissions,
// and a flag added for one command shows up in the other.
constexpr CommandDesc kAPIKeyCommands[] = {
    {.Name = "get-jwt-from-key"sv,
     .Aliases = Words<"gjfk">,
     .Short = "Exchange API key for a JWT token"sv,
     .Long = "DEPRECATED: Use auth.apiKeys.exchangeToken() instead. This method will be removed in a future "
             "release.\n\nExchange an API key for a JWT token"sv,
     .Example = "  vorn api-key get-jwt-from-key --audience https://example.com --external-user-id "
                "the-user-id-in-your-system"sv,
     .Operation = &ops::kGetJwtFromKey,
     .Flags = kExchangeTokenFlags},
};

}  // namespace

// Without this declaration the const definition below would have internal linkage and could not be
// named from another source file.
extern const GroupDesc kGroup;
// The whole group is a compile-time constant; constinit turns an initializer that needs startup
// code into a compile error.
constinit const GroupDesc kGroup = {
    .Name = "api-keys"sv, .Aliases = Words<"ake">, .Short = "Operations for api-keys"sv, .Commands = kAPIKeysCommands};

// The older key-to-token exchange shares the records of `api-keys exchange-token`, so it lives beside it.
namespace apikey {
// The nested namespace lets a second kGroup exist beside the outer one. They are separate objects,
// apikeys::kGroup and apikeys::apikey::kGroup, and inside this namespace the plain name means the
// inner one.
extern const GroupDesc kGroup;
// kAPIKeyCommands and kAPIKeysCommands differ by one letter and have the same element type, so
// mixing them up would still compile and put the wrong commands under this group.
constinit const GroupDesc kGroup = {
    .Name = "api-key"sv, .Aliases = Words<"ak">, .Short = "Operations for api-key"sv, .Commands = kAPIKeyCommands};
}  // namespace apikey

}  // namespace vorn::cli::auth::apikeys
