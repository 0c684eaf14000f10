// Descriptor tables of saved agents and their request bodies.
#include "sdk/models/components/agents.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;

namespace {
// Describes saved agents and the bodies that create and update them as constant tables, which
// utils::TextEnum and utils::Record turn into descriptors and AgentTypes lists for a caller. The
// agent and both bodies cover the same settings but differ in their tags, and these decide what an
// unset member does: written as null, replaced by a default, or left out. Types are named as text
// in the rows, so the names given to the descriptors further down must match that text exactly.
constexpr std::string_view kPkg = "components"sv;

constexpr std::string_view kAgentObjectValues[] = {"agent"sv};
constexpr std::string_view kAgentListObjectValues[] = {"list"sv};
// Feeds an open enum, so these are the known format types and not a complete set.
constexpr std::string_view kTextTypeValues[] = {"text"sv, "json_object"sv};
// Shared by the verbosity and the reasoning effort enums; a level added for one appears in the
// other too.
constexpr std::string_view kLevelValues[] = {"low"sv, "medium"sv, "high"sv};

// Every member of an agent is always written, absent ones as null.
constexpr FieldDesc kAgentFields[] = {
    {"Object"sv, "AgentObject"sv, R"(json:"object")"sv},
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"Name"sv, "string"sv, R"(json:"name")"sv},
    {"Description"sv, "*string"sv, R"(json:"description")"sv},
    {"Model"sv, "string"sv, R"(json:"model")"sv},
    {"Instructions"sv, "*string"sv, R"(json:"instructions")"sv},
    {"Tools"sv, "[]ToolDefinitionUnion"sv, R"(json:"tools")"sv},
    {"ToolChoice"sv, "any"sv, R"(json:"tool_choice")"sv},
    {"ParallelToolCalls"sv, "bool"sv, R"(json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, "*int64"sv, R"(json:"max_tool_calls")"sv},
    {"Text"sv, "*AgentTextConfiguration"sv, R"(json:"text")"sv},
    {"Reasoning"sv, "*AgentReasoningConfiguration"sv, R"(json:"reasoning")"sv},
    {"Metadata"sv, "map[string]string"sv, R"(json:"metadata")"sv},
    {"Version"sv, "int64"sv, R"(json:"version")"sv},
    {"CreatedAt"sv, "time"sv, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, "time"sv, R"(json:"updated_at")"sv},
    {"DeletedAt"sv, "*time"sv, R"(json:"deleted_at")"sv},
};
// Both cursors are nullable, since a page without entries has no first or last id.
constexpr FieldDesc kAgentListFields[] = {
    {"Object"sv, "AgentListObject"sv, R"(json:"object")"sv}, {"Data"sv, "[]Agent"sv, R"(json:"data")"sv},
    {"FirstID"sv, "*string"sv, R"(json:"first_id")"sv},      {"LastID"sv, "*string"sv, R"(json:"last_id")"sv},
    {"HasMore"sv, "bool"sv, R"(json:"has_more")"sv},
};
// Both members drop out when unset. A configuration with only a verbosity gives
// {"verbosity":"low"}, with no "format" key.
constexpr FieldDesc kAgentTextConfigurationFields[] = {
    {"Format"sv, "*AgentTextConfigurationFormat"sv, R"(json:"format,omitzero")"sv},
    {"Verbosity"sv, "*AgentTextConfigurationVerbosity"sv, R"(json:"verbosity,omitzero")"sv},
};
constexpr FieldDesc kAgentTextConfigurationFormatFields[] = {
    {"Type"sv, "*AgentTextConfigurationType"sv, R"(json:"type,omitzero")"sv},
};
constexpr FieldDesc kAgentReasoningConfigurationFields[] = {
    {"Effort"sv, "*AgentReasoningConfigurationEffort"sv, R"(json:"effort,omitzero")"sv},
};

// A create body always carries parallel_tool_calls: the default stands in for an unset field.
constexpr FieldDesc kCreateAgentRequestFields[] = {
    {"Name"sv, "string"sv, R"(json:"name")"sv},
    {"Description"sv, "nullable[string]"sv, R"(json:"description,omitzero")"sv},
    {"Model"sv, "string"sv, R"(json:"model")"sv},
    {"Instructions"sv, "nullable[string]"sv, R"(json:"instructions,omitzero")"sv},
    {"Tools"sv, "[]ToolDefinitionUnion"sv, R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, "any"sv, R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, "*bool"sv, R"(default:"true" json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, "nullable[int64]"sv, R"(json:"max_tool_calls,omitzero")"sv},
    {"Text"sv, "nullable[AgentTextConfiguration]"sv, R"(json:"text,omitzero")"sv},
    {"Reasoning"sv, "nullable[AgentReasoningConfiguration]"sv, R"(json:"reasoning,omitzero")"sv},
    {"Metadata"sv, "map[string]string"sv, R"(json:"metadata,omitzero")"sv},
};
// An update body sends only what was set.
constexpr FieldDesc kUpdateAgentRequestFields[] = {
    {"Name"sv, "*string"sv, R"(json:"name,omitzero")"sv},
    {"Description"sv, "nullable[string]"sv, R"(json:"description,omitzero")"sv},
    {"Model"sv, "*string"sv, R"(json:"model,omitzero")"sv},
    {"Instructions"sv, "nullable[string]"sv, R"(json:"instructions,omitzero")"sv},
    {"Tools"sv, "[]ToolDefinitionUnion"sv, R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, "any"sv, R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, "*bool"sv, R"(json:"parallel_tool_calls,omitzero")"sv},
    {"MaxToolCalls"sv, "nullable[int64]"sv, R"(json:"max_tool_calls,omitzero")"sv},
    {"Text"sv, "nullable[AgentTextConfiguration]"sv, R"(json:"text,omitzero")"sv},
    {"Reasoning"sv, "nullable[AgentReasoningConfiguration]"sv, R"(json:"reasoning,omitzero")"sv},
    {"Metadata"sv, "map[string]string"sv, R"(json:"metadata,omitzero")"sv},
};
}  // namespace

// Closed by the last argument, false: an object tag identifies the record and has a single value.
// The three settings enums below pass true and are open to values outside their lists.
constinit const TypeDesc AgentObject = utils::TextEnum(kPkg, "AgentObject"sv, kAgentObjectValues, false);
constinit const TypeDesc AgentListObject = utils::TextEnum(kPkg, "AgentListObject"sv, kAgentListObjectValues, false);
constinit const TypeDesc AgentTextConfigurationType =
    utils::TextEnum(kPkg, "AgentTextConfigurationType"sv, kTextTypeValues, true);
constinit const TypeDesc AgentTextConfigurationVerbosity =
    utils::TextEnum(kPkg, "AgentTextConfigurationVerbosity"sv, kLevelValues, true);
constinit const TypeDesc AgentReasoningConfigurationEffort =
    utils::TextEnum(kPkg, "AgentReasoningConfigurationEffort"sv, kLevelValues, true);

// Built without the fourth argument that AgentList passes as 0, so it keeps the default JSON
// operations. Its nullable members use *, not nullable[...], because the agent is always written
// in full and has no "left out" state to tell apart from null.
constinit const TypeDesc Agent = utils::Record(kPkg, "Agent"sv, kAgentFields);
// The list page and two of the settings records have no JSON operations of their own.
constinit const TypeDesc AgentList = utils::Record(kPkg, "AgentList"sv, kAgentListFields, 0);
// The only one of the three settings records that keeps the default operations. Check that
// argument when copying one of these lines for a new record.
constinit const TypeDesc AgentTextConfiguration =
    utils::Record(kPkg, "AgentTextConfiguration"sv, kAgentTextConfigurationFields);
constinit const TypeDesc AgentTextConfigurationFormat =
    utils::Record(kPkg, "AgentTextConfigurationFormat"sv, kAgentTextConfigurationFormatFields, 0);
constinit const TypeDesc AgentReasoningConfiguration =
    utils::Record(kPkg, "AgentReasoningConfiguration"sv, kAgentReasoningConfigurationFields, 0);
// Name and model are the members without * or omitzero, so a body always has them. Description,
// instructions, max_tool_calls, text and reasoning are nullable with omitzero, which separates
// unset (no key) from an explicit null (key with null).
constinit const TypeDesc CreateAgentRequest = utils::Record(kPkg, "CreateAgentRequest"sv, kCreateAgentRequestFields);
// Same members as the create body, but name and model become optional and parallel_tool_calls
// loses its default. That matters: unset, it is sent as true on create, while on update the key is
// left out. With the default kept, an update that only changes the name would also switch parallel
// calls back on.
constinit const TypeDesc UpdateAgentRequest = utils::Record(kPkg, "UpdateAgentRequest"sv, kUpdateAgentRequestFields);

namespace {
// Holds the address of every descriptor above; one that is not added here is missing from the
// result of AgentTypes without any build error.
constexpr const TypeDesc* kTypes[] = {
    &AgentObject,
    &AgentListObject,
    &AgentTextConfigurationType,
    &AgentTextConfigurationVerbosity,
    &AgentReasoningConfigurationEffort,
    &Agent,
    &AgentList,
    &AgentTextConfiguration,
    &AgentTextConfigurationFormat,
    &AgentReasoningConfiguration,
    &CreateAgentRequest,
    &UpdateAgentRequest,
};
}  // namespace

// Returns a view of static data, valid for the whole run.
std::span<const TypeDesc* const> AgentTypes() { return kTypes; }

}  // namespace vorn::sdk::components
