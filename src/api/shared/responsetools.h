// Model types of the tools a model response may use: the tool definitions, the request and response tool
// unions, the file-search filters, the tool choice and the text output configuration.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The tool unions: best fit over 14 members; the response side keeps unknown input raw.
extern const utils::TypeDesc ResponsesCreateRequestTool;
extern const utils::TypeDesc ResponseObjectTool;

// Function, custom, hosted, history, local shell and image generation tools.
extern const utils::TypeDesc FunctionToolDefinition;
extern const utils::TypeDesc CustomToolDefinition;
extern const utils::TypeDesc Syntax;  // open
extern const utils::TypeDesc HostedToolDefinition;
extern const utils::TypeDesc HistoryToolDefinition;
extern const utils::TypeDesc LocalShellToolDefinition;
extern const utils::TypeDesc ImageGenerationToolDefinition;
extern const utils::TypeDesc Background;  // open

// Computer use and code interpreter tools.
extern const utils::TypeDesc ComputerUseToolDefinition;
extern const utils::TypeDesc CodeInterpreterToolDefinition;
extern const utils::TypeDesc Container;  // best fit

// MCP tool.
extern const utils::TypeDesc MCPToolDefinition;
extern const utils::TypeDesc ConnectorID;  // closed

// File search tool and its filters.
extern const utils::TypeDesc FileSearchToolDefinition;
extern const utils::TypeDesc RankingOptions;
extern const utils::TypeDesc CompoundFilter;
extern const utils::TypeDesc FileSearchToolDefinitionFilters;  // discriminated, no raw slot
extern const utils::TypeDesc CompoundFilterFilter;             // discriminated, no raw slot

// Shell, sleep and web search tools.
extern const utils::TypeDesc ShellToolDefinition;
extern const utils::TypeDesc ShellEnvironment;  // discriminated by "type"
extern const utils::TypeDesc ShellNetworkPolicy;
extern const utils::TypeDesc Version;           // best fit
extern const utils::TypeDesc SleepToolDefinition;
extern const utils::TypeDesc WebSearchToolDefinition;
extern const utils::TypeDesc WebSearchPreviewToolDefinition;
extern const utils::TypeDesc UserLocation;

// Tool choice.
extern const utils::TypeDesc ToolChoice;      // best fit
extern const utils::TypeDesc ToolChoiceMode;  // open
extern const utils::TypeDesc AllowedTools;
extern const utils::TypeDesc HostedToolChoice;
extern const utils::TypeDesc FunctionToolChoice;

// Text output configuration.
extern const utils::TypeDesc TextConfiguration;
extern const utils::TypeDesc ResponseFormat;  // discriminated by "type"

}  // namespace vorn::sdk::components
