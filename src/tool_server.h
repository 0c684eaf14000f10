// The program's tool server as the command line takes it: `vorn mcp`'s flags declared, read and served by src/mcp.
// The entry point and the build helpers that write from the whole tree hand it to the tree they build.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/mcp.h"
#include "mcp/server.h"
#include "mcp/settings.h"

namespace vorn {

inline cli::ToolServer ProgramToolServer() {
  return cli::ToolServer{
      .declare = mcp::DeclareFlags,
      .refuses = mcp::RefusesGlobalFlag,
      .serve = [](cmdline::Command& cmd, std::vector<calls::HintFlag> hintFlags, std::string version) {
        return mcp::Serve(cmd, mcp::Handed{.hintFlags = std::move(hintFlags), .version = std::move(version)});
      }};
}

}  // namespace vorn
