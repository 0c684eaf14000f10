// The `agent-versions` command group as data: list an agent's configuration history, fetch one version,
// roll back to one. No operation here has a request body.
#include <string_view>

#include "api/agentversions/model.h"
#include "api/shared/agentrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::agentversions {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kAgentIDRow;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

// Binds command-line flags to the agent version operations through constant tables, with no code
// that runs. The group row refers to the command rows, and a command row points at its operation
// descriptor and its flag table. A flag row's FieldPath names a field of that operation's request
// record by string, so renaming a field there means changing the string here too.
constexpr FlagMeta kListAgentVersionsFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    kLimitRow,
    kOrderRow,
};

// get and rollback share one request shape.
constexpr FlagMeta kAgentVersionFlags[] = {
    kAgentIDRow,
    {.FlagName = "version-param"sv,
     .Shorthand = "v"sv,
     .FieldPath = "Version"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1},
    kOnBehalfOfRow,
};

// Both get and rollback take kAgentVersionFlags, whose version flag is required and has a minimum
// of 1, so 0 is out of range. Only rollback sets Kind, which marks it as destructive. Designators
// must follow the member order of CommandDesc, or the table does not compile.
constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List agent versions"sv,
     .Long = "Lists the configuration history for an agent. Each committed change (create, update, rollback) "
             "appends a version."sv,
     .Example = "  vorn agent-versions list --agent-id <id>"sv,
     .Operation = &ops::kListAgentVersions,
     .Flags = kListAgentVersionsFlags},
    {.Name = "get"sv,
     .Short = "Retrieve an agent version"sv,
     .Example = "  vorn agent-versions get --agent-id <id> --version-param 652149"sv,
     .Operation = &ops::kGetAgentVersion,
     .Flags = kAgentVersionFlags},
    {.Name = "rollback"sv,
     .Short = "Roll back an agent to a version"sv,
     .Long = "Restores the target version's configuration as a new current version. History is preserved: "
             "the restore is appended as a new version rather than deleting later ones."sv,
     .Example = "  vorn agent-versions rollback --agent-id <id> --version-param 880902"sv,
     .Operation = &ops::kRollbackAgentVersion,
     .Flags = kAgentVersionFlags,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

// A const object at namespace scope has internal linkage by default. This earlier extern
// declaration makes the definition below linkable from other source files.
extern const GroupDesc kGroup;
// constinit rejects an initializer that would need to run at startup, so the group can be read
// during static initialization elsewhere.
constinit const GroupDesc kGroup = {
    .Name = "agent-versions"sv,
    .Aliases = Words<"av">,
    .Short = "Inspect an agent's configuration history and roll back to a prior version"sv,
    .Long = "Inspect an agent's configuration history and roll back to a prior version."sv,
    .Commands = kCommands};

}  // namespace vorn::cli::agentversions
