// The `vorn mcp` command: its flags read and refused once, before standard input is read, and the seam through which
// the program hands the command the tool server, the other front end, with its settings.
#pragma once

#include <functional>

#include "base/error.h"
#include "calls/tool_server.h"
#include "cli/calls_layer.h"
#include "cmdline/command.h"

namespace vorn::cli {

inline constexpr std::string_view kMcpCommand = "mcp";
inline constexpr std::string_view kMcpShort =
    "Serve the gateway's operations as tools to an AI agent over standard input and output (Model Context "
    "Protocol)";

// Runs the server for the command, its flags checked; the error the command ends with.
using ToolServer = std::function<Error(cmdline::Command& cmd, const ToolServerFlags& flags)>;
// Installed by the program before its run; without one the command says it is not there.
void SetToolServer(ToolServer server);

void initMcpCmd(cmdline::Command& root);

}  // namespace vorn::cli
