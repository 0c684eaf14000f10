// The full-screen command explorer: browse and search the command tree, pick a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "tui/terminal.h"

namespace vorn::explorer {

// Shows the explorer over root's tree on the process's terminal (alternate screen, mouse in cell-motion
// mode) until the user picks a leaf or quits. Returns the chosen command's words below the root
// ({"agents", "get"}), none when the user quit, or the terminal UI's error.
Result<std::vector<std::string>> Run(cmdline::Command& root, std::string_view version);
// The same on a given terminal.
Result<std::vector<std::string>> Run(cmdline::Command& root, std::string_view version, tui::Terminal& terminal);

}  // namespace vorn::explorer
