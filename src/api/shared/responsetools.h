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
extern const utils::TypeDesc CustomToolFormat;  // discriminated by "type"
extern const utils::TypeDesc TextFormat;
extern const utils::TypeDesc GrammarFormat;
extern const utils::TypeDesc Syntax;  // open
extern const utils::TypeDesc HostedToolDefinition;
extern const utils::TypeDesc HostedToolDefinitionType;  // open
extern const utils::TypeDesc HistoryToolDefinition;
extern const utils::TypeDesc LocalShellToolDefinition;
extern const utils::TypeDesc ImageGenerationToolDefinition;
extern const utils::TypeDesc Background;                                 // open
extern const utils::TypeDesc InputFidelity;                              // open
extern const utils::TypeDesc Moderation;                                 // open
extern const utils::TypeDesc ImageGenerationToolDefinitionOutputFormat;  // open
extern const utils::TypeDesc ImageGenerationToolDefinitionQuality;       // open
extern const utils::TypeDesc ImageGenerationToolDefinitionSize;          // open

// Computer use and code interpreter tools.
extern const utils::TypeDesc ComputerUseToolDefinition;
extern const utils::TypeDesc CodeInterpreterToolDefinition;
extern const utils::TypeDesc Container;  // best fit
extern const utils::TypeDesc CodeInterpreterContainerAuto;
extern const utils::TypeDesc MemoryLimit;  // open

// MCP tool.
extern const utils::TypeDesc MCPToolDefinition;
extern const utils::TypeDesc MCPToolDefinitionAllowedTools;  // best fit, no raw slot
extern const utils::TypeDesc ConnectorID;                    // closed

// File search tool and its filters.
extern const utils::TypeDesc FileSearchToolDefinition;
extern const utils::TypeDesc RankingOptions;
extern const utils::TypeDesc ComparisonFilter;
extern const utils::TypeDesc ComparisonFilterType;  // open
extern const utils::TypeDesc ComparisonFilterValue;
extern const utils::TypeDesc CompoundFilter;
extern const utils::TypeDesc CompoundFilterType;               // closed
extern const utils::TypeDesc FileSearchToolDefinitionFilters;  // discriminated, no raw slot
extern const utils::TypeDesc CompoundFilterFilter;             // discriminated, no raw slot
extern const utils::TypeDesc ResponseObjectFileSearchToolDefinition;
extern const utils::TypeDesc ResponseObjectFiltersUnion;  // discriminated by "type"
extern const utils::TypeDesc ResponseObjectFilterUnion;   // discriminated by "type"
extern const utils::TypeDesc ResponseObjectFilters;
extern const utils::TypeDesc ResponseObjectFilter;
extern const utils::TypeDesc ResponseObjectType;  // open
extern const utils::TypeDesc FilterType1;         // open

// Shell, sleep and web search tools.
extern const utils::TypeDesc ShellToolDefinition;
extern const utils::TypeDesc ShellEnvironment;  // discriminated by "type"
extern const utils::TypeDesc ShellEnvironmentContainerAuto;
extern const utils::TypeDesc ShellEnvironmentContainerReference;
extern const utils::TypeDesc ShellNetworkPolicy;
extern const utils::TypeDesc ShellNetworkPolicyDomainSecret;
extern const utils::TypeDesc SkillEntry;  // discriminated by "type"
extern const utils::TypeDesc SkillReference;
extern const utils::TypeDesc PreconfiguredSkillReference;
extern const utils::TypeDesc Version;  // best fit
extern const utils::TypeDesc MemoryStoreMount;
extern const utils::TypeDesc MemoryStoreMountAccess;  // open
extern const utils::TypeDesc SleepToolDefinition;
extern const utils::TypeDesc WebSearchToolDefinition;
extern const utils::TypeDesc WebSearchFilters;
extern const utils::TypeDesc WebSearchPreviewToolDefinition;
extern const utils::TypeDesc UserLocation;
extern const utils::TypeDesc WebSearchToolDefinitionType;                      // open
extern const utils::TypeDesc WebSearchToolDefinitionSearchContextSize;         // open
extern const utils::TypeDesc WebSearchPreviewToolDefinitionType;               // open
extern const utils::TypeDesc WebSearchPreviewToolDefinitionSearchContextSize;  // open

// Tool choice.
extern const utils::TypeDesc ToolChoice;      // best fit
extern const utils::TypeDesc ToolChoiceMode;  // open
extern const utils::TypeDesc AllowedTools;
extern const utils::TypeDesc AllowedToolsMode;  // open
extern const utils::TypeDesc AllowedToolsTool;
extern const utils::TypeDesc HostedToolChoice;
extern const utils::TypeDesc HostedToolChoiceType;  // open
extern const utils::TypeDesc FunctionToolChoice;
extern const utils::TypeDesc MCPToolChoice;
extern const utils::TypeDesc CustomToolChoice;

// Text output configuration.
extern const utils::TypeDesc TextConfiguration;
extern const utils::TypeDesc TextConfigurationVerbosity;  // open
extern const utils::TypeDesc ResponseFormat;              // discriminated by "type"
extern const utils::TypeDesc TextResponseFormat;
extern const utils::TypeDesc JSONSchemaResponseFormat;
extern const utils::TypeDesc JSONObjectResponseFormat;

}  // namespace vorn::sdk::components
