// What the command tree hands the output layer: the target a command renders through, made from the parsed
// command, and the hooks that make every failure of the command line a validation error before it is rendered.
#pragma once

#include "cmdline/command.h"
#include "output/target.h"

namespace vorn::cli {

// The command's streams, its hint and stream-projection annotations and its binary-output flags, as output reads
// them.
output::Target OutputTarget(const cmdline::Command& cmd);

// Wraps the hooks of every command of the tree so that flag, argument, required-flag and flag-group failures
// carry the reason "CLI_VALIDATION", and so that --usage lifts the required flags for its run only. Call it last,
// after every other interceptor has wrapped the hooks. Children a lazy builder adds later are not walked: apply it
// to them from the root's build hook.
void InstallErrorHandling(cmdline::Command& root);

}  // namespace vorn::cli
