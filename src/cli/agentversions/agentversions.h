// The `agent-versions` command group (alias av): an agent's configuration history and roll-back.
#pragma once

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::cli::agentversions {

// Builds the group with its commands and attaches it to root.
Error InitAgentVersionsRoot(cmdline::Command& root);

}  // namespace vorn::cli::agentversions
