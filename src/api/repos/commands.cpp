// The `repos` command group as data: list, create, read, relabel and delete the code repositories of the
// caller's organization. A repository is addressed by its organization's slug and its name.
#include <string_view>

#include "api/repos/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::repos {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Here name is the body's name for the new repository, not a path segment. There is no org flag
// because the repository goes to the caller's own organization. Without --description the member
// is left out of the body.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true},
};

// Fills the {org} segment of /api/v1/repos/{org}/{name}. A path cannot be built without it, hence
// Required.
constexpr FlagMeta kOrgRow = {
    .FlagName = "org"sv, .FieldPath = "Org"sv, .Required = true, .Description = "The organization URL slug."sv};
// The repository the command addresses; update gives a new name with --body-param.name.
constexpr FlagMeta kNameRow = {.FlagName = "name"sv,
                               .Shorthand = "n"sv,
                               .FieldPath = "Name"sv,
                               .Required = true,
                               .Description = "The repository name (URL label)."sv};

// get and delete share one request shape.
constexpr FlagMeta kRepoFlags[] = {kOrgRow, kNameRow};

// The prefix separates the address from the change: --org acme --name old --body-param.name new
// sends PATCH /api/v1/repos/acme/old with {"name":"new"}. Neither body flag is required, and one
// that is not given leaves its member out, so the stored value stays.
constexpr FlagMeta kUpdateFlags[] = {
    kOrgRow,
    kNameRow,
    {.FlagName = "body-param.description"sv, .FieldPath = "Body.Description"sv},
    {.FlagName = "body-param.name"sv, .FieldPath = "Body.Name"sv},
};

// Each row's FieldPaths must exist in the request type of its Operation. kRepoFlags serves both
// get and delete because their request records are built from one path field table. List has no
// flags, as its operation has no request record. Create and update answer with the repository,
// while delete answers 204 and has none to show.
constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List the caller's org's repositories"sv,
     .Long = "Returns every repository in the caller's org (org owner/admin only).\nPure DB read."sv,
     .Example = "  vorn repos list"sv,
     .Operation = &ops::kListRepos},
    {.Name = "create"sv,
     .Short = "Create a repository"sv,
     .Long = "Provisions a repository (org owner/admin only): DB insert\n(authoritative) → Gitea create (rolled back "
             "on failure). The repository\nbelongs to the caller's org."sv,
     .Example = "  vorn repos create --name my-model"sv,
     .Operation = &ops::kCreateRepo,
     .Flags = kCreateFlags},
    {.Name = "delete"sv,
     .Short = "Delete a repository"sv,
     .Long = "Removes a repository; org owner/admin only. The DB delete is\nauthoritative; the Gitea teardown is "
             "best-effort cleanup."sv,
     .Example = "  vorn repos delete --org <value> --name <value>"sv,
     .Operation = &ops::kDeleteRepo,
     .Flags = kRepoFlags},
    {.Name = "get"sv,
     .Short = "Get a repository"sv,
     .Long = "Reads a single repository after the org+role access check (org\nowner/admin of the repository's org "
             "only)."sv,
     .Example = "  vorn repos get --org <value> --name <value>"sv,
     .Operation = &ops::kGetRepo,
     .Flags = kRepoFlags},
    {.Name = "update"sv,
     .Short = "Update a repository's labels"sv,
     .Long = "Applies a label-only update (name/description); org owner/admin only.\nThe repository id is stable, so a "
             "rename is a one-row DB update — no\nGitea write. Omitted fields are left unchanged."sv,
     .Example = "  vorn repos update --org <value> --name <value>"sv,
     .Operation = &ops::kPatchRepo,
     .Flags = kUpdateFlags},
};

}  // namespace

// Without this declaration the const below would have internal linkage and could not be reached
// from another translation unit.
extern const GroupDesc kGroup;
// Holds a view of kCommands, not a copy; the table is constexpr at namespace scope and so lives as
// long as the program.
constinit const GroupDesc kGroup = {.Name = "repos"sv, .Short = "Operations for repos"sv, .Commands = kCommands};

}  // namespace vorn::cli::repos
