// The `agent-versions` command group as data: list an agent's configuration history, fetch one version,
// roll back to one. No operation here has a request body.
#include "cli/agentversions/agentversions.h"

#include <string_view>

#include "cli/agents/rows.h"
#include "cli/group.h"
#include "flagutil/meta.h"
#include "sdk/models/operations/agentversions.h"

namespace vorn::cli::agentversions {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agents::kAgentIDRow;
using agents::kBearerAuth;
using agents::kLimitRow;
using agents::kOnBehalfOfRow;
using agents::kOrderRow;

constexpr std::string_view kAliases[] = {"av"sv};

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
     .Kind = flagutil::FlagKindInt64,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1,
     .Description = "[required]"sv},
    kOnBehalfOfRow,
};

constexpr cli::CommandDesc kCommands[] = {
    {.Row = {.Name = "list"sv,
             .Short = "List agent versions"sv,
             .Long = "Lists the configuration history for an agent. Each committed change (create, update, rollback) "
                     "appends a version."sv,
             .Example = "  vorn agent-versions list --agent-id <id>"sv,
             .GeneratedName = "list-agent-versions"sv,
             .OperationID = "listAgentVersions"sv,
             .RequestType = &ops::ListAgentVersionsRequest,
             .Flags = kListAgentVersionsFlags},
     .Operation = &ops::kListAgentVersions,
     .SecuritySchemes = kBearerAuth},
    {.Row = {.Name = "get"sv,
             .Short = "Retrieve an agent version"sv,
             .Long = "Retrieve an agent version"sv,
             .Example = "  vorn agent-versions get --agent-id <id> --version-param 652149"sv,
             .GeneratedName = "get-agent-version"sv,
             .OperationID = "getAgentVersion"sv,
             .RequestType = &ops::GetAgentVersionRequest,
             .Flags = kAgentVersionFlags},
     .Operation = &ops::kGetAgentVersion,
     .SecuritySchemes = kBearerAuth},
    {.Row = {.Name = "rollback"sv,
             .Short = "Roll back an agent to a version"sv,
             .Long = "Restores the target version's configuration as a new current version. History is preserved: "
                     "the restore is appended as a new version rather than deleting later ones."sv,
             .Example = "  vorn agent-versions rollback --agent-id <id> --version-param 880902"sv,
             .GeneratedName = "rollback-agent-version"sv,
             .OperationID = "rollbackAgentVersion"sv,
             .RequestType = &ops::RollbackAgentVersionRequest,
             .Flags = kAgentVersionFlags},
     .Operation = &ops::kRollbackAgentVersion,
     .SecuritySchemes = kBearerAuth},
};

constexpr cli::GroupDesc kAgentVersionsGroup = {
    .Name = "agent-versions"sv,
    .Aliases = kAliases,
    .Short = "Inspect an agent's configuration history and roll back to a prior version"sv,
    .Long = "Inspect an agent's configuration history and roll back to a prior version."sv,
    .Commands = kCommands};

}  // namespace

Error InitAgentVersionsRoot(cmdline::Command& root) { return cli::InitGroup(root, kAgentVersionsGroup); }

}  // namespace vorn::cli::agentversions
