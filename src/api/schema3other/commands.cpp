// The `schema-3-other` command group as data: one command per operation of the sandbox code-hosting service,
// named after its operation id: the GitHub connection and the catalogue of repositories it reaches, a session's
// repositories with their push and pull request, and the saved sandbox environments.
#include <string_view>

#include "api/schema3other/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::schema3other {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// These paths carry no "Body." prefix because the connect operation takes ConnectRequest itself as
// its request and sends the whole of it as JSON. "Code" and "State" therefore name its fields
// directly, and a renamed field in that record has to be renamed here too. Both values are
// required, with minimum lengths of 8 and 32 characters.
constexpr FlagMeta kConnectFlags[] = {
    {.FlagName = "code"sv, .Shorthand = "c"sv, .FieldPath = "Code"sv, .Required = true, .MinLength = 8},
    {.FlagName = "state"sv, .Shorthand = "s"sv, .FieldPath = "State"sv, .Required = true, .MinLength = 32},
};

// The flag is optional and its row states no default. The default sits in the tag of the request's
// Verify field, which is a pointer, so leaving the flag out and giving false are two different
// inputs that reach the server as the same query value.
constexpr FlagMeta kGetConnectionFlags[] = {
    {.FlagName = "verify"sv, .Shorthand = "v"sv, .FieldPath = "Verify"sv},
};

// Both names begin with "r", so neither takes a shorthand. Leaving out --ref is a real choice: the
// Ref field is nullable and its key is dropped from the JSON when unset. The command that uses
// these rows is the one entry in kCommands that sets Kind, to kRead, since its operation is a POST
// and the HTTP method alone would not show that it counts as a read.
constexpr FlagMeta kResolveReferenceFlags[] = {
    {.FlagName = "repository-id"sv, .FieldPath = "RepositoryID"sv, .Required = true},
    {.FlagName = "ref"sv, .FieldPath = "Ref"sv},
};

// Rows several session commands share.
constexpr FlagMeta kSessionIDFlag = {
    .FlagName = "session-id"sv, .Shorthand = "s"sv, .FieldPath = "SessionID"sv, .Required = true};
// The path goes through Body, so this row fits only an operation whose request has a Body record
// with an AssignmentGeneration field: read-clone, put, dismiss and push. The pull request body has
// no such field, which is why kCreateOrUpdateFlags leaves the row out. With HasMinimum set and
// Minimum at 1, a value of 0 lies below the range and 1 is the lowest within it.
constexpr FlagMeta kAssignmentGenerationFlag = {.FlagName = "assignment-generation"sv,
                                                .Shorthand = "a"sv,
                                                .FieldPath = "Body.AssignmentGeneration"sv,
                                                .Required = true,
                                                .HasMinimum = true,
                                                .Minimum = 1};

// The session id fills the path and every other row fills the JSON body, which is why
// repository-id is "Body.RepositoryID" here but plain "RepositoryID" for put and dismiss, where
// the id is part of the path. The names repository-id and repository would compete for -r, so both
// go without it. The shared rows are copied in by value and bring -s and -a with them, so no row
// added here may reuse those letters.
constexpr FlagMeta kReadCloneFlags[] = {
    kSessionIDFlag,
    kAssignmentGenerationFlag,
    {.FlagName = "repository-id"sv, .FieldPath = "Body.RepositoryID"sv, .Required = true},
    {.FlagName = "owner"sv, .FieldPath = "Body.Owner"sv, .Required = true, .MinLength = 1},
    {.FlagName = "repository"sv, .FieldPath = "Body.Repository"sv, .Required = true, .MinLength = 1},
    {.FlagName = "base-sha"sv, .Shorthand = "b"sv, .FieldPath = "Body.BaseSha"sv, .Required = true},
};
// Serves the two commands whose request is a session id and nothing else: the manifest and the
// environment setup run. The shared row is wrapped in an array because Flags takes a list of rows;
// a flag added for one of these commands would appear on the other as well, so it needs a list of
// its own.
constexpr FlagMeta kSessionIDFlags[] = {kSessionIDFlag};
// Two destinations meet in this list: the session and repository ids go into the URL, the
// generation and the ref into the body. As in the resolve command, repository-id and ref both
// start with "r" and have no shorthand. Without --ref the body holds the generation alone.
constexpr FlagMeta kPutRepositoryFlags[] = {
    kSessionIDFlag,
    {.FlagName = "repository-id"sv, .FieldPath = "RepositoryID"sv, .Required = true},
    kAssignmentGenerationFlag,
    {.FlagName = "ref"sv, .FieldPath = "Body.Ref"sv},
};
// The same rows as for put, less the ref. With no second name starting with "r", repository-id can
// take -r here, so the shorthand works for dismiss and not for put.
constexpr FlagMeta kDismissRepositoryFlags[] = {
    kSessionIDFlag,
    {.FlagName = "repository-id"sv, .Shorthand = "r"sv, .FieldPath = "RepositoryID"sv, .Required = true},
    kAssignmentGenerationFlag,
};
// Letters are handed out per command: -b is the branch here but the base commit in read-clone, and
// -s is the session id here but the setup script in the environment commands. The last two flags
// are optional, and their defaults come from the tags of GitHubPushRequest, not from these rows.
// No flag chooses a repository, as the push body has no field for one.
constexpr FlagMeta kPushFlags[] = {
    kSessionIDFlag,
    kAssignmentGenerationFlag,
    {.FlagName = "branch"sv, .Shorthand = "b"sv, .FieldPath = "Body.Branch"sv, .Required = true, .MinLength = 1},
    {.FlagName = "checkout-path"sv, .Shorthand = "c"sv, .FieldPath = "Body.CheckoutPath"sv},
    {.FlagName = "force"sv, .Shorthand = "f"sv, .FieldPath = "Body.Force"sv},
};
// --body is the whole body, so the pull request's own `body` member is --body-param.
constexpr FlagMeta kCreateOrUpdateFlags[] = {
    kSessionIDFlag,
    {.FlagName = "branch"sv, .FieldPath = "Body.Branch"sv, .Required = true, .MinLength = 1},
    {.FlagName = "title"sv, .Shorthand = "t"sv, .FieldPath = "Body.Title"sv, .Required = true, .MinLength = 1},
    {.FlagName = "body-param"sv, .FieldPath = "Body.Body"sv},
    {.FlagName = "base"sv, .FieldPath = "Body.Base"sv},
    {.FlagName = "draft"sv, .FieldPath = "Body.Draft"sv},
    {.FlagName = "checkout-path"sv, .Shorthand = "c"sv, .FieldPath = "Body.CheckoutPath"sv},
};

// Create sends SaveEnvironmentRequest as the whole request, so its paths are bare: "Name" here is
// "Body.Name" in the update list, although both lead to the same record. A field added to that
// record needs a row in both lists, each with its own form of the path. Only the name is required.
constexpr FlagMeta kCreateEnvironmentFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "environment-variables"sv, .Shorthand = "e"sv, .FieldPath = "EnvironmentVariables"sv},
    {.FlagName = "setup-script"sv, .Shorthand = "s"sv, .FieldPath = "SetupScript"sv},
    {.FlagName = "repositories"sv, .Shorthand = "r"sv, .FieldPath = "Repositories"sv},
};
// Shared by get and delete, whose requests hold the id alone. Here -e means the environment id,
// while in the create command it means the environment variables.
constexpr FlagMeta kEnvironmentIDFlags[] = {
    {.FlagName = "environment-id"sv, .Shorthand = "e"sv, .FieldPath = "EnvironmentID"sv, .Required = true},
};
// No -e here: neither the id nor the variables take it.
constexpr FlagMeta kUpdateEnvironmentFlags[] = {
    {.FlagName = "environment-id"sv, .FieldPath = "EnvironmentID"sv, .Required = true},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "environment-variables"sv, .FieldPath = "Body.EnvironmentVariables"sv},
    {.FlagName = "setup-script"sv, .Shorthand = "s"sv, .FieldPath = "Body.SetupScript"sv},
    {.FlagName = "repositories"sv, .Shorthand = "r"sv, .FieldPath = "Body.Repositories"sv},
};

// In the order the group registers them.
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
     .Flags = kResolveReferenceFlags,
     .Kind = OperationKind::kRead},
    {.Name = "read-clone-api-v1-sandbox-sessions-session-id-github-read-clone-post"sv,
     .Aliases = Words<"rcavsssigrcp">,
     .Short = "Read Clone"sv,
     .Example =
         "  vorn schema-3-other read-clone-api-v1-sandbox-sessions-session-id-github-read-clone-post --session-id "
         "<id> --assignment-generation 416733 --repository-id 247255 --owner <value> --repository <value>"sv,
     .Operation = &ops::kReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePost,
     .Flags = kReadCloneFlags},
    {.Name = "manifest-api-v1-sandbox-sessions-session-id-github-repositories-get"sv,
     .Aliases = Words<"mavsssigrg">,
     .Short = "Manifest"sv,
     .Example =
         "  vorn schema-3-other manifest-api-v1-sandbox-sessions-session-id-github-repositories-get --session-id "
         "<id>"sv,
     .Operation = &ops::kManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGet,
     .Flags = kSessionIDFlags},
    {.Name = "put-repository-api-v1-sandbox-sessions-session-id-github-repositories-repository-id-put"sv,
     .Aliases = Words<"pravsssigrrip">,
     .Short = "Put Repository"sv,
     .Example =
         "  vorn schema-3-other put-repository-api-v1-sandbox-sessions-session-id-github-repositories-repository-"
         "id-put --session-id <id> --repository-id 299392 --assignment-generation 155720"sv,
     .Operation = &ops::kPutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPut,
     .Flags = kPutRepositoryFlags},
    {.Name = "dismiss-repository-api-v1-sandbox-sessions-session-id-github-repositories-repository-id-delete"sv,
     .Aliases = Words<"dravsssigrrid">,
     .Short = "Dismiss Repository"sv,
     .Example = "  vorn schema-3-other dismiss-repository-api-v1-sandbox-sessions-session-id-github-repositories-"
                "repository-id-delete --session-id <id> --repository-id 324689 --assignment-generation 294447"sv,
     .Operation = &ops::kDismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDelete,
     .Flags = kDismissRepositoryFlags},
    {.Name = "list-environments-api-v1-sandbox-environments-get"sv,
     .Aliases = Words<"leavseg">,
     .Short = "List Environments"sv,
     .Example = "  vorn schema-3-other list-environments-api-v1-sandbox-environments-get"sv,
     .Operation = &ops::kListEnvironmentsAPIV1SandboxEnvironmentsGet},
    {.Name = "create-environment-api-v1-sandbox-environments-post"sv,
     .Aliases = Words<"ceavsep">,
     .Short = "Create Environment"sv,
     .Example = "  vorn schema-3-other create-environment-api-v1-sandbox-environments-post --name <value>"sv,
     .Operation = &ops::kCreateEnvironmentAPIV1SandboxEnvironmentsPost,
     .Flags = kCreateEnvironmentFlags},
    {.Name = "get-environment-api-v1-sandbox-environments-environment-id-get"sv,
     .Aliases = Words<"geavseeig">,
     .Short = "Get Environment"sv,
     .Example = "  vorn schema-3-other get-environment-api-v1-sandbox-environments-environment-id-get --environment-id "
                "870075"sv,
     .Operation = &ops::kGetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGet,
     .Flags = kEnvironmentIDFlags},
    {.Name = "update-environment-api-v1-sandbox-environments-environment-id-put"sv,
     .Aliases = Words<"ueavseeip">,
     .Short = "Update Environment"sv,
     .Example = "  vorn schema-3-other update-environment-api-v1-sandbox-environments-environment-id-put "
                "--environment-id 594591 --name <value>"sv,
     .Operation = &ops::kUpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPut,
     .Flags = kUpdateEnvironmentFlags},
    {.Name = "delete-environment-api-v1-sandbox-environments-environment-id-delete"sv,
     .Aliases = Words<"deavseeid">,
     .Short = "Delete Environment"sv,
     .Example = "  vorn schema-3-other delete-environment-api-v1-sandbox-environments-environment-id-delete "
                "--environment-id 458423"sv,
     .Operation = &ops::kDeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDelete,
     .Flags = kEnvironmentIDFlags},
    {.Name = "run-environment-setup-api-v1-sandbox-sessions-session-id-environment-setup-post"sv,
     .Aliases = Words<"resavsssiesp">,
     .Short = "Run Environment Setup"sv,
     .Example = "  vorn schema-3-other run-environment-setup-api-v1-sandbox-sessions-session-id-environment-setup-post "
                "--session-id <id>"sv,
     .Operation = &ops::kRunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPost,
     .Flags = kSessionIDFlags},
    {.Name = "push-api-v1-sandbox-sessions-session-id-github-push-post"sv,
     .Aliases = Words<"pavsssigpp">,
     .Short = "Push"sv,
     .Example = "  vorn schema-3-other push-api-v1-sandbox-sessions-session-id-github-push-post --session-id <id> "
                "--assignment-generation 210842 --branch <value>"sv,
     .Operation = &ops::kPushAPIV1SandboxSessionsSessionIDGithubPushPost,
     .Flags = kPushFlags},
    {.Name = "create-or-update-api-v1-sandbox-sessions-session-id-github-pull-request-post"sv,
     .Aliases = Words<"couavsssigprp">,
     .Short = "Create Or Update"sv,
     .Example = "  vorn schema-3-other create-or-update-api-v1-sandbox-sessions-session-id-github-pull-request-post "
                "--session-id <id> --branch <value> --title <value>"sv,
     .Operation = &ops::kCreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPost,
     .Flags = kCreateOrUpdateFlags},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++ unless it is declared extern. This
// declaration gives kGroup external linkage, so other translation units can refer to it by name.
extern const GroupDesc kGroup;
// The group is the way in to the tables above: they sit in the unnamed namespace and are reached
// through Commands. With constinit the build fails unless the value is a constant, so other static
// initialisers can read the group without depending on their order. Aliases are the initials of
// the name's parts, as "s3o" is for schema-3-other. Refresh-repositories and resolve-reference
// would both come to "rravsgrrp", so the second takes one more letter of "post" and becomes
// "rravsgrrpo"; a new command needs the same check for a clash.
constinit const GroupDesc kGroup = {.Name = "schema-3-other"sv,
                                    .Aliases = Words<"s3o">,
                                    .Short = "Operations for schema-3-other"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::schema3other
