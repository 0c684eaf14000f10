// The `agents` command group: saved agent definitions (list, create, get, update, delete).
#pragma once

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::cli::agents {

// Builds the group with its commands and attaches it to root.
Error InitAgentsRoot(cmdline::Command& root);

}  // namespace vorn::cli::agents
