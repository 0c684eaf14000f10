// Model types of an agent's tool definitions: the tool union and its web search, function, MCP,
// file search, built-in, sleep and shell members with their nested unions and enumerations.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The tool union, chosen by best fit; every element of an agent's "tools".
extern const utils::TypeDesc ToolDefinitionUnion;

// Web search, function, built-in and sleep tools.
extern const utils::TypeDesc ToolDefinitionFunction;
extern const utils::TypeDesc TypeApproximate;      // closed
extern const utils::TypeDesc TypeFunction;         // closed
extern const utils::TypeDesc ToolDefinitionType2;  // open
extern const utils::TypeDesc TypeSleep;            // closed

// MCP tool: a best-fit union of the server-label and server-id forms.
extern const utils::TypeDesc ToolDefinitionUnion1;
extern const utils::TypeDesc TypeMcp2;  // closed
extern const utils::TypeDesc RequireApprovalUnion1;
extern const utils::TypeDesc RequireApprovalUnion2;
extern const utils::TypeDesc RequireApprovalEnum1;  // open
extern const utils::TypeDesc ToolDefinitionAllowedTools1;
extern const utils::TypeDesc ToolDefinitionAllowedTools2;

// File search tool and its filters, nested to any depth.
extern const utils::TypeDesc TypeFileSearch;              // closed
extern const utils::TypeDesc ToolDefinitionFiltersUnion;  // discriminated by "type"
extern const utils::TypeDesc FileSearchComparisonFilter;
extern const utils::TypeDesc FileSearchComparisonFilterValue;
extern const utils::TypeDesc FileSearchCompoundFilter;
extern const utils::TypeDesc FileSearchCompoundFilterFilter;  // discriminated by "type"

// Shell tool and its container environment.
extern const utils::TypeDesc TypeShell;    // closed
extern const utils::TypeDesc Environment;  // discriminated by "type"
extern const utils::TypeDesc EnvironmentContainerAuto;
extern const utils::TypeDesc TypeContainerReference;  // closed
extern const utils::TypeDesc ToolDefinitionMemoryStore2;
extern const utils::TypeDesc ToolDefinitionAccess2;  // open

}  // namespace vorn::sdk::components
