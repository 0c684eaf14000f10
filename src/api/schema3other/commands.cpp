// The `schema-3-other` command group as data: one command per operation of the sandbox code-hosting service,
// named after its operation id; so far the GitHub connection and the catalogue of repositories it reaches.
#include <string_view>

#include "api/schema3other/model.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::schema3other {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kConnectFlags[] = {
    {.FlagName = "code"sv, .Shorthand = "c"sv, .FieldPath = "Code"sv, .Required = true, .MinLength = 8},
    {.FlagName = "state"sv, .Shorthand = "s"sv, .FieldPath = "State"sv, .Required = true, .MinLength = 32},
};

constexpr FlagMeta kGetConnectionFlags[] = {
    {.FlagName = "verify"sv, .Shorthand = "v"sv, .FieldPath = "Verify"sv},
};

constexpr FlagMeta kResolveReferenceFlags[] = {
    {.FlagName = "repository-id"sv, .FieldPath = "RepositoryID"sv, .Required = true},
    {.FlagName = "ref"sv, .FieldPath = "Ref"sv},
};

// In the order the service registers them; the session-repository and environment commands follow.
constexpr CommandDesc kCommands[] = {
    {.Name = "create-intent-api-v1-sandbox-github-oauth-intents-post"sv,
     .Aliases = Words<"ciavsgoip">,
     .Short = "Create Intent"sv,
     .Example = "  vorn schema-3-other create-intent-api-v1-sandbox-github-oauth-intents-post"sv,
     .Operation = &ops::kCreateIntentAPIV1SandboxGithubOauthIntentsPost},
    {.Name = "connect-api-v1-sandbox-github-oauth-connections-post"sv,
     .Aliases = Words<"cavsgocp">,
     .Short = "Connect"sv,
     .Example = "  vorn schema-3-other connect-api-v1-sandbox-github-oauth-connections-post --code <value> --state "
                "Wyoming"sv,
     .Operation = &ops::kConnectAPIV1SandboxGithubOauthConnectionsPost,
     .Flags = kConnectFlags},
    {.Name = "get-connection-api-v1-sandbox-github-oauth-connections-get"sv,
     .Aliases = Words<"gcavsgocg">,
     .Short = "Get Connection"sv,
     .Example = "  vorn schema-3-other get-connection-api-v1-sandbox-github-oauth-connections-get"sv,
     .Operation = &ops::kGetConnectionAPIV1SandboxGithubOauthConnectionsGet,
     .Flags = kGetConnectionFlags},
    {.Name = "disconnect-api-v1-sandbox-github-oauth-connections-delete"sv,
     .Aliases = Words<"davsgocd">,
     .Short = "Disconnect"sv,
     .Example = "  vorn schema-3-other disconnect-api-v1-sandbox-github-oauth-connections-delete"sv,
     .Operation = &ops::kDisconnectAPIV1SandboxGithubOauthConnectionsDelete},
    {.Name = "list-repositories-api-v1-sandbox-github-repositories-get"sv,
     .Aliases = Words<"lravsgrg">,
     .Short = "List Repositories"sv,
     .Example = "  vorn schema-3-other list-repositories-api-v1-sandbox-github-repositories-get"sv,
     .Operation = &ops::kListRepositoriesAPIV1SandboxGithubRepositoriesGet},
    {.Name = "refresh-repositories-api-v1-sandbox-github-repositories-refresh-post"sv,
     .Aliases = Words<"rravsgrrp">,
     .Short = "Refresh Repositories"sv,
     .Example = "  vorn schema-3-other refresh-repositories-api-v1-sandbox-github-repositories-refresh-post"sv,
     .Operation = &ops::kRefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost},
    {.Name = "resolve-reference-api-v1-sandbox-github-repositories-resolve-post"sv,
     .Aliases = Words<"rravsgrrpo">,
     .Short = "Resolve Reference"sv,
     .Example = "  vorn schema-3-other resolve-reference-api-v1-sandbox-github-repositories-resolve-post "
                "--repository-id 716014"sv,
     .Operation = &ops::kResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost,
     .Flags = kResolveReferenceFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "schema-3-other"sv,
                                    .Aliases = Words<"s3o">,
                                    .Short = "Operations for schema-3-other"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::schema3other
