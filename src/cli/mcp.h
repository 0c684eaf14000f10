// The `vorn mcp` command: its flags read and refused once, before standard input is read, and the seam through which
// the program hands the command the tool server that runs above the command tree.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::cli {

inline constexpr std::string_view kMcpCommand = "mcp";

// The server's flags, each checked.
struct ToolServerFlags {
  std::vector<std::string> toolsets;  // --toolsets, split at its commas
  std::vector<std::string> tools;     // --tools, in order
  bool all = false;
  bool allowWrites = false;
  bool allowDestructive = false;
  // --allow-writes=TOOLSETS, --allow-destructive=TOOLSETS: only there; empty: everywhere.
  std::vector<std::string> writeToolsets;
  std::vector<std::string> destructiveToolsets;
  bool readOnly = false;
  std::string onBehalfOf;  // empty: not given
  // --files-root as given and as the system resolves it (a directory); both empty when not given.
  std::string filesRoot;
  std::string filesRootReal;
  int inFlight = 8;
  uint64_t maxAnswer = uint64_t{1} << 20;
  int pageSize = 0;  // 0: every tool on one page
  // The credentials of the operations that send their own (the tables' security fields), by the flag that gave
  // each at start ("analytics-capture-key"); secrets, never shown.
  std::map<std::string, std::string, std::less<>> operationCredentials;
};

// Runs the server for the command, its flags checked; the error the command ends with.
using ToolServer = std::function<Error(cmdline::Command& cmd, const ToolServerFlags& flags)>;
// Installed by the program before its run; without one the command says it is not there.
void SetToolServer(ToolServer server);

void initMcpCmd(cmdline::Command& root);

}  // namespace vorn::cli
