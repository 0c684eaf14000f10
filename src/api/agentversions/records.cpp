// Descriptor tables of an agent's configuration history.
#include "api/agentversions/records.h"

#include "api/shared/agents.h"
#include "api/shared/tables.h"
#include "api/shared/tools.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes one version of an agent and a page of such versions as constant field tables that are
// turned into record descriptors. The page table refers to the version descriptor for its
// elements, so the version comes first. Tool, text and reasoning types come from shared
// descriptors, which ties a version's configuration to the same shapes used there.
constexpr std::string_view kPkg = "components"sv;

// Ptr marks the members that may have no value: RestoredFromVersion, Description, Instructions,
// MaxToolCalls, Text and Reasoning. This keeps a missing max_tool_calls apart from 0. ToolChoice
// is kAny because its JSON shape is not fixed here.
constexpr FieldDesc kAgentVersionFields[] = {
    {"Object"sv, AgentVersionObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"AgentID"sv, kText, R"(json:"agent_id")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"IsCurrent"sv, kBool, R"(json:"is_current")"sv},
    {"RestoredFromVersion"sv, Ptr(kInt64), R"(json:"restored_from_version")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions")"sv},
    {"Tools"sv, ListOf(ToolDefinitionUnion), R"(json:"tools")"sv},
    {"ToolChoice"sv, kAny, R"(json:"tool_choice")"sv},
    {"ParallelToolCalls"sv, kBool, R"(json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(json:"max_tool_calls")"sv},
    {"Text"sv, Ptr(AgentTextConfiguration), R"(json:"text")"sv},
    {"Reasoning"sv, Ptr(AgentReasoningConfiguration), R"(json:"reasoning")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
};

VORN_CLOSED_ENUM(AgentVersionObject, "agent.version"sv);
VORN_RECORD(AgentVersion);
VORN_CLOSED_ENUM(AgentVersionListObject, "list"sv);

// The page carries its own object value, "list", and has_more sits beside the data rather than
// inside its elements.
constexpr FieldDesc kAgentVersionListFields[] = {
    {"Object"sv, AgentVersionListObject, R"(json:"object")"sv},
    {"Data"sv, ListOf(AgentVersion), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD_WITHOUT_JSON(AgentVersionList);
}  // namespace vorn::sdk::components
