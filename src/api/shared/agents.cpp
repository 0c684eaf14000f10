// Descriptor tables of saved agents and their request bodies.
#include "api/shared/agents.h"

#include "api/shared/tables.h"
#include "api/shared/tools.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Both the verbosity and the reasoning-effort enumerations below are built from this array, so
// adding or renaming a level here changes the two together. Give one of them an array of its own
// if their levels ever have to differ.
constexpr std::string_view kAgentLevelValues[] = {"low"sv, "medium"sv, "high"sv};

// Every member of an agent is always written, absent ones as null.
constexpr FieldDesc kAgentFields[] = {
    {"Object"sv, AgentObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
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
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
    {"DeletedAt"sv, Ptr(kDateTimeType), R"(json:"deleted_at")"sv},
};
// FirstID and LastID are pointers whose tags lack omitzero, so a page without them still writes
// both keys, as null.
constexpr FieldDesc kAgentListFields[] = {
    {"Object"sv, AgentListObject, R"(json:"object")"sv}, {"Data"sv, ListOf(Agent), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},   {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// An unset Type leaves its key out, so a format with nothing set is an empty object, not null.
constexpr FieldDesc kAgentTextConfigurationFormatFields[] = {
    {"Type"sv, Ptr(AgentTextConfigurationType), R"(json:"type,omitzero")"sv},
};
// With Effort unset this record is {}, which differs from no settings at all: an agent whose
// Reasoning pointer is absent writes "reasoning": null.
constexpr FieldDesc kAgentReasoningConfigurationFields[] = {
    {"Effort"sv, Ptr(AgentReasoningConfigurationEffort), R"(json:"effort,omitzero")"sv},
};

// A create body always carries parallel_tool_calls: the default stands in for an unset field.
constexpr FieldDesc kCreateAgentRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Instructions"sv, NullableOf(kText), R"(json:"instructions,omitzero")"sv},
    {"Tools"sv, ListOf(ToolDefinitionUnion), R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, kAny, R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(default:"true" json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, NullableOf(kInt64), R"(json:"max_tool_calls,omitzero")"sv},
    {"Text"sv, NullableOf(AgentTextConfiguration), R"(json:"text,omitzero")"sv},
    {"Reasoning"sv, NullableOf(AgentReasoningConfiguration), R"(json:"reasoning,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// An update body sends only what was set.
constexpr FieldDesc kUpdateAgentRequestFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"Model"sv, Ptr(kText), R"(json:"model,omitzero")"sv},
    {"Instructions"sv, NullableOf(kText), R"(json:"instructions,omitzero")"sv},
    {"Tools"sv, ListOf(ToolDefinitionUnion), R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, kAny, R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(json:"parallel_tool_calls,omitzero")"sv},
    {"MaxToolCalls"sv, NullableOf(kInt64), R"(json:"max_tool_calls,omitzero")"sv},
    {"Text"sv, NullableOf(AgentTextConfiguration), R"(json:"text,omitzero")"sv},
    {"Reasoning"sv, NullableOf(AgentReasoningConfiguration), R"(json:"reasoning,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};

// The tables above already name these descriptors. That works because agents.h declares them
// extern, and a constexpr row can refer to an object defined later as long as it does not read its
// contents.
VORN_CLOSED_ENUM(AgentObject, "agent"sv);
VORN_CLOSED_ENUM(AgentListObject, "list"sv);
VORN_OPEN_ENUM(AgentTextConfigurationType, "text"sv, "json_object"sv);
VORN_OPEN_ENUM_OF(AgentTextConfigurationVerbosity, kAgentLevelValues);
VORN_OPEN_ENUM_OF(AgentReasoningConfigurationEffort, kAgentLevelValues);

// The macro gets just the record's name, so the table is tied to it by spelling: Agent goes with
// kAgentFields. Rename the two together.
VORN_RECORD(Agent);
// The list page and two of the settings records have no JSON operations of their own.
VORN_RECORD_WITHOUT_JSON(AgentList);
// Unlike the other types here, this one is not declared in agents.h, so it must be defined before
// the table below can name it.
VORN_RECORD_WITHOUT_JSON(AgentTextConfigurationFormat);
constexpr FieldDesc kAgentTextConfigurationFields[] = {
    {"Format"sv, Ptr(AgentTextConfigurationFormat), R"(json:"format,omitzero")"sv},
    {"Verbosity"sv, Ptr(AgentTextConfigurationVerbosity), R"(json:"verbosity,omitzero")"sv},
};
VORN_RECORD(AgentTextConfiguration);
VORN_RECORD_WITHOUT_JSON(AgentReasoningConfiguration);
// Name and Model are plain text without omitzero, so they are written even when empty. A body with
// just those two set carries name, model and "parallel_tool_calls": true.
VORN_RECORD(CreateAgentRequest);
// The update table gives parallel_tool_calls no default on purpose of its omitzero rule: a default
// of true would switch the setting back on in an update that changes, say, just the name.
VORN_RECORD(UpdateAgentRequest);
}  // namespace vorn::sdk::components
