// The `agent-connectors` command group (alias ac): an agent's connectors to messaging channels.
#pragma once

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::cli::agentconnectors {

// Builds the group with its commands and attaches it to root.
Error InitAgentConnectorsRoot(cmdline::Command& root);

}  // namespace vorn::cli::agentconnectors
