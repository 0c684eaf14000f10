// The `vorn mcp` command: the command line registers it and hands it, its words parsed, to the tool server, the other
// front end, which the program gives the tree as it builds it: the server declares the command's flags, reads them,
// and serves.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calls/wait.h"
#include "cmdline/command.h"

namespace vorn::cli {

inline constexpr std::string_view kMcpCommand = "mcp";
inline constexpr std::string_view kMcpShort =
    "Serve the gateway's operations as tools to an AI agent over standard input and output (Model Context "
    "Protocol)";

// The tool server as the command line sees it.
struct ToolServer {
  // Declares the server's own flags on its command.
  std::function<void(cmdline::FlagSet& flags)> declare;
  // Whether the server refuses a global flag: the command's help leaves it out.
  std::function<bool(std::string_view name)> refuses;
  // Serves the command, its words parsed; hintFlags: the run's flags a way to wait again repeats; version: the
  // program's. The error the command ends with.
  std::function<Error(cmdline::Command& cmd, std::vector<calls::HintFlag> hintFlags, std::string version)> serve;
};

// The server a tree's `vorn mcp` hands its command to, kept with the tree's root; without one the command says it is
// not there.
void KeepToolServer(cmdline::Command& root, ToolServer server);
const ToolServer* ToolServerOf(const cmdline::Command& root);

void initMcpCmd(cmdline::Command& root);

}  // namespace vorn::cli
