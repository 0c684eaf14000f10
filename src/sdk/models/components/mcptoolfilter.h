// The filter that selects tools of an MCP server by name or by their read-only marking.
#pragma once

#include <span>

#include "sdk/utils/descriptor.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc MCPToolFilter;

// This file's tables, for the model registry.
std::span<const utils::TypeDesc* const> MCPToolFilterTypes();

}  // namespace vorn::sdk::components
