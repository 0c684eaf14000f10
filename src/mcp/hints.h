// The hints of a tool call's failure: the command line's hints name flags a call cannot take (--dry-run, --help,
// --usage, --schema, --debug), so a result's hints say what a call can do instead.
#pragma once

#include <string>
#include <string_view>

namespace vorn::mcp {

// What the hints of a result depend on beyond the failure.
struct HintFacts {
  bool noCredential = false;  // the server started without a credential
  // The command that stores the server's credential, as the hints name it.
  std::string_view configure = "vorn configure";
};

// An error object as agent mode writes it (compact JSON), its hints those of a tool call; any other text unchanged.
std::string ToolCallHints(std::string object, const HintFacts& facts);

}  // namespace vorn::mcp
