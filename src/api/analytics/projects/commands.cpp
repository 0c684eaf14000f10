// The `analytics projects` command group as data: create, list, rename and archive a tenant's analytics
// projects. Every command sends the configured bearer credential.
#include <string_view>

#include "api/analytics/projects/model.h"
#include "api/shared/analytics.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::analytics::projects {
namespace {

using namespace std::literals;
using analyticsrows::kAfterRow;
using analyticsrows::kLimitRow;
using analyticsrows::kProjectIDRow;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Each FieldPath names a field of the operation's request record. Here that record is itself the
// JSON body, so the path is Name and not Body.Name as in the update flags. An empty name is
// refused by MinLength; team-id may be left out, which leaves the field unset.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "team-id"sv, .Shorthand = "t"sv, .FieldPath = "TeamID"sv},
};
// include-archived maps to a text field taking "true" or "false", not to a boolean. Unlike the
// create flag, team-id must not be empty when given. Nothing here stops ownership and team-id from
// being combined; both are sent.
constexpr FlagMeta kListFlags[] = {
    kLimitRow,
    kAfterRow,
    {.FlagName = "include-archived"sv, .Shorthand = "i"sv, .FieldPath = "IncludeArchived"sv},
    {.FlagName = "team-id"sv,
     .Shorthand = "t"sv,
     .FieldPath = "TeamID"sv,
     .MinLength = 1,
     .Description = "Return only projects owned by this team. Filters narrow the projects the caller can already "
                    "access; a team the caller cannot access returns an empty list."sv},
    {.FlagName = "ownership"sv,
     .FieldPath = "Ownership"sv,
     .Description = "Return only team-owned projects (team) or organization-level projects with a null team_id "
                    "(organization). organization cannot be combined with team_id."sv},
};
// Get and archive share this table because their request records hold the project id and nothing
// else.
constexpr FlagMeta kProjectFlags[] = {kProjectIDRow};
// The id goes into the path while the name belongs to the nested JSON record, hence Body.Name. The
// name is required because it is the one thing an update can change.
constexpr FlagMeta kUpdateFlags[] = {
    kProjectIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1},
};

// These strings are field names from the records in model.cpp: Cursor and PageSize belong to the
// list request, NextCursor and Items to the list answer. Renaming a field there means changing it
// here too, as the compiler does not tie the strings to the tables. At the largest page size, 250
// projects take three pages of 100, 100 and 50.
constexpr PagingDesc kListPaging = {.Cursor = "After"sv,
                                    .NextCursor = "NextCursor"sv,
                                    .Items = "Projects"sv,
                                    .PageSize = "Limit"sv,
                                    .MaxPageSize = 100};

// Each entry joins help text, an operation row and a flag table. The flags must fit that
// operation's request record, so an operation and its flags change as a pair. List is the one
// entry with Paging, since its answer is the one that carries a cursor.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create an analytics project"sv,
     .Long = "Create a project in the caller's organization. Without team_id the project belongs to the "
             "authenticated team. Organization owners and admins can create a project for any team in their "
             "organization, including teams they are not a member of, or pass team_id: null for an "
             "organization-level project. Service accounts can only create projects for their own team; any other "
             "team_id returns 403. team_id is trimmed. Ownership cannot be changed after creation."sv,
     .Example = "  vorn projects create --name <value>"sv,
     .Operation = &ops::kAnalyticsProjectsCreate,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List accessible analytics projects"sv,
     .Long = "Organization owners and admins see every project in their organization: all teams' projects and "
             "organization-level projects, regardless of their active team. This also applies to an owner's or "
             "admin's API keys and exchanged JWTs, whichever team the key was issued for; use a service account "
             "for a team-confined credential. Service accounts see only their own team's projects. team_id and "
             "ownership narrow that set and never widen it, so filtering by a team the caller cannot access "
             "returns an empty list. ownership=organization combined with team_id returns 400. Unknown or repeated "
             "query parameters also return 400."sv,
     .Example = "  vorn projects list"sv,
     .Operation = &ops::kAnalyticsProjectsList,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Get an analytics project"sv,
     .Example = "  vorn projects get --id <id>"sv,
     .Operation = &ops::kAnalyticsProjectsGet,
     .Flags = kProjectFlags},
    {.Name = "update"sv,
     .Short = "Rename an active analytics project"sv,
     .Long = "Rename an active project. Project ownership cannot be changed."sv,
     .Example = "  vorn projects update --id <id> --name <value>"sv,
     .Operation = &ops::kAnalyticsProjectsUpdate,
     .Flags = kUpdateFlags},
    {.Name = "archive"sv,
     .Short = "Archive an analytics project"sv,
     .Long = "Stop new captures and queries for this project. Previously accepted events continue processing. "
             "Archiving does not delete stored events."sv,
     .Example = "  vorn projects archive --id <id>"sv,
     .Operation = &ops::kAnalyticsProjectsArchive,
     .Flags = kProjectFlags},
};

}  // namespace

// A const object at namespace scope has internal linkage by default. This earlier extern
// declaration gives the definition below external linkage, so other source files can refer to the
// group.
extern const GroupDesc kGroup;
// constinit makes the compiler reject any initializer that would have to run at startup, so the
// group is usable from other static objects whatever the initialization order. The command table
// it points to has static storage and lives as long as the program.
constinit const GroupDesc kGroup = {.Name = "projects"sv,
                                    .Short = "Create, list, rename, and archive analytics projects"sv,
                                    .Long = "Create, list, rename, and archive analytics projects."sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::analytics::projects
