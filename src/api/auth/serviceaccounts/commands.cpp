// The `auth service-accounts` command group as data: an organization's service accounts and their API keys. Keys
// are minted by `auth api-keys create` on behalf of the account; here they are listed, changed, rotated and
// deleted. Every command sends the configured bearer credential.
#include <string_view>

#include "api/auth/serviceaccounts/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::auth::serviceaccounts {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Joins each command's name and help text to an operation descriptor and a list of flags. A flag's
// FieldPath names the request field it stands for, and a dotted path such as Body.Name reaches
// into the body. The flag lists copy the shared id rows, so an edit to one of these rows changes
// every command whose list includes it. kGroup at the end gathers the commands and is the one
// object here with a name visible to other source files.
constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .Required = true};
// kUpdateAPIKeyFlags writes its own --sa-id row, so a change here does not reach update-api-key.
constexpr FlagMeta kSaIDRow = {.FlagName = "sa-id"sv, .Shorthand = "s"sv, .FieldPath = "SaID"sv, .Required = true};
constexpr FlagMeta kKeyIDRow = {.FlagName = "key-id"sv, .Shorthand = "k"sv, .FieldPath = "KeyID"sv, .Required = true};

constexpr FlagMeta kListFlags[] = {kOrgIDRow};
constexpr FlagMeta kAccountFlags[] = {kOrgIDRow, kSaIDRow};
constexpr FlagMeta kKeyFlags[] = {kOrgIDRow, kSaIDRow, kKeyIDRow};
// Required and MinLength are separate rules: the flag has to be given, and its text may not be
// empty. In kUpdateAPIKeyFlags the name has just the second rule, so it can be left out but not
// given as "".
constexpr FlagMeta kCreateFlags[] = {
    kOrgIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1},
};
// --sa-id has no shorthand here.
constexpr FlagMeta kUpdateAPIKeyFlags[] = {
    kOrgIDRow,
    {.FlagName = "sa-id"sv, .FieldPath = "SaID"sv, .Required = true},
    kKeyIDRow,
    {.FlagName = "scopes"sv, .FieldPath = "Body.Scopes"sv, .Required = true},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "rate-limit-enabled"sv, .FieldPath = "Body.RateLimitEnabled"sv},
    {.FlagName = "rate-limit-time-window"sv, .FieldPath = "Body.RateLimitTimeWindow"sv},
    {.FlagName = "rate-limit-max"sv, .FieldPath = "Body.RateLimitMax"sv},
};

// Each FieldPath in a row's Flags has to exist in the request of that row's Operation, so the two
// are changed together. Members that a row does not name keep their defaults; regenerate-api-key
// is the only one to set Kind.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a service account"sv,
     .Long = "Mint a non-human principal scoped to this org (org owner/admin only)."sv,
     .Example = "  vorn service-accounts create --org-id <id> --name <value>"sv,
     .Operation = &ops::kCreateServiceAccount,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List service accounts"sv,
     .Example = "  vorn service-accounts list --org-id <id>"sv,
     .Operation = &ops::kListServiceAccounts,
     .Flags = kListFlags},
    {.Name = "get"sv,
     .Short = "Get a service account"sv,
     .Example = "  vorn service-accounts get --org-id <id> --sa-id <id>"sv,
     .Operation = &ops::kGetServiceAccount,
     .Flags = kAccountFlags},
    {.Name = "delete"sv,
     .Short = "Delete a service account"sv,
     .Example = "  vorn service-accounts delete --org-id <id> --sa-id <id>"sv,
     .Operation = &ops::kDeleteServiceAccount,
     .Flags = kAccountFlags},
    {.Name = "list-api-keys"sv,
     .Aliases = Words<"lak">,
     .Short = "List a service account's API keys"sv,
     .Example = "  vorn service-accounts list-api-keys --org-id <id> --sa-id <id>"sv,
     .Operation = &ops::kListServiceAccountAPIKeys,
     .Flags = kAccountFlags},
    {.Name = "update-api-key"sv,
     .Aliases = Words<"uak">,
     .Short = "Update a service-account API key"sv,
     .Example = "  vorn service-accounts update-api-key --org-id <id> --sa-id <id> --key-id <id> --scopes <value>"sv,
     .Operation = &ops::kUpdateServiceAccountAPIKey,
     .Flags = kUpdateAPIKeyFlags},
    {.Name = "delete-api-key"sv,
     .Aliases = Words<"dak">,
     .Short = "Delete a service-account API key"sv,
     .Example = "  vorn service-accounts delete-api-key --org-id <id> --sa-id <id> --key-id <id>"sv,
     .Operation = &ops::kDeleteServiceAccountAPIKey,
     .Flags = kKeyFlags},
    {.Name = "regenerate-api-key"sv,
     .Aliases = Words<"rak">,
     .Short = "Rotate a service-account API key's secret"sv,
     .Example = "  vorn service-accounts regenerate-api-key --org-id <id> --sa-id <id> --key-id <id>"sv,
     .Operation = &ops::kRegenerateServiceAccountAPIKey,
     .Flags = kKeyFlags,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

// Without this declaration the const object below would have internal linkage, and other source
// files could not link to it. kCommands can stay private because kGroup refers to it and both last
// for the whole program.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "service-accounts"sv,
                                    .Aliases = Words<"sa">,
                                    .Short = "Operations for service-accounts"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::auth::serviceaccounts
