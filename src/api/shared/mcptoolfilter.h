// The filter that selects tools of an MCP server by name or by their read-only marking.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc MCPToolFilter;

}  // namespace vorn::sdk::components
