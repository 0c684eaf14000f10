// The command groups of the tree, in the order the root registers them.
#include "cli/agentconnectors/agentconnectors.h"
#include "cli/agents/agents.h"
#include "cli/agentversions/agentversions.h"
#include "cli/cli.h"

namespace vorn::cli {

namespace {

constexpr GroupRoot kGroups[] = {
    {"agents", agents::InitAgentsRoot},
    {"agent-connectors", agentconnectors::InitAgentConnectorsRoot},
    {"agent-versions", agentversions::InitAgentVersionsRoot},
};

}  // namespace

std::span<const GroupRoot> CommandGroups() { return kGroups; }

}  // namespace vorn::cli
