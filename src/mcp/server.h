// The tool server (`vorn mcp`): the Model Context Protocol over standard input and output, each tool call a policy on
// one loop driver run for the whole session.
#pragma once

#include "base/error.h"
#include "mcp/settings.h"
#include "cmdline/command.h"

namespace vorn::mcp {

// Serves the command's tools, its flags (DeclareFlags's) read and checked, until standard input ends or a signal
// comes; the error the command ends with (a refusal at start is a usage error, before standard input is read).
// handed: what the command line hands over with the command.
Error Serve(cmdline::Command& cmd, Handed handed);

}  // namespace vorn::mcp
