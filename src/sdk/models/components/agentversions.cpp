// Descriptor tables of an agent's configuration history.
#include "sdk/models/components/agentversions.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;

namespace {

// Describes one recorded version of an agent and a page of such versions, as constant tables
// turned into descriptors and listed by AgentVersionTypes. A version repeats the agent's settings
// and adds which agent it belongs to and whether it is the current one.
constexpr std::string_view kPkg = "components"sv;

constexpr std::string_view kAgentVersionObjectValues[] = {"agent.version"sv};
constexpr std::string_view kAgentVersionListObjectValues[] = {"list"sv};

// The settings rows, from Name to Metadata, match those of kAgentFields in name, type and tag, so
// a setting added to one table belongs in the other. RestoredFromVersion is nullable, as not every
// version comes from a restore; it is then written as null, since no tag here has omitzero.
constexpr FieldDesc kAgentVersionFields[] = {
    {"Object"sv, "AgentVersionObject"sv, R"(json:"object")"sv},
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"AgentID"sv, "string"sv, R"(json:"agent_id")"sv},
    {"Version"sv, "int64"sv, R"(json:"version")"sv},
    {"IsCurrent"sv, "bool"sv, R"(json:"is_current")"sv},
    {"RestoredFromVersion"sv, "*int64"sv, R"(json:"restored_from_version")"sv},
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
    {"CreatedAt"sv, "time"sv, R"(json:"created_at")"sv},
};

constexpr FieldDesc kAgentVersionListFields[] = {
    {"Object"sv, "AgentVersionListObject"sv, R"(json:"object")"sv},
    {"Data"sv, "[]AgentVersion"sv, R"(json:"data")"sv},
    {"FirstID"sv, "*string"sv, R"(json:"first_id")"sv},
    {"LastID"sv, "*string"sv, R"(json:"last_id")"sv},
    {"HasMore"sv, "bool"sv, R"(json:"has_more")"sv},
};

}  // namespace

constinit const TypeDesc AgentVersionObject =
    utils::TextEnum(kPkg, "AgentVersionObject"sv, kAgentVersionObjectValues, false);
// The header's extern declaration gives this const object external linkage; without it, a const at
// namespace scope would be private to this file.
constinit const TypeDesc AgentVersion = utils::Record(kPkg, "AgentVersion"sv, kAgentVersionFields);
constinit const TypeDesc AgentVersionListObject =
    utils::TextEnum(kPkg, "AgentVersionListObject"sv, kAgentVersionListObjectValues, false);
// The trailing 0 gives the page no JSON operations of its own, as with AgentList.
constinit const TypeDesc AgentVersionList = utils::Record(kPkg, "AgentVersionList"sv, kAgentVersionListFields, 0);

namespace {
// A descriptor added above must be added here as well to be part of AgentVersionTypes.
constexpr const TypeDesc* kTypes[] = {&AgentVersionObject, &AgentVersion, &AgentVersionListObject, &AgentVersionList};
}  // namespace

std::span<const TypeDesc* const> AgentVersionTypes() { return kTypes; }

}  // namespace vorn::sdk::components
