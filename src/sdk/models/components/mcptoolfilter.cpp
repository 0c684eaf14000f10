// Descriptor table of the MCP tool filter.
#include "sdk/models/components/mcptoolfilter.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;

namespace {
// Describes the MCP tool filter as a two-field record and exposes it through MCPToolFilterTypes.
constexpr std::string_view kPkg = "components"sv;

// Both members are optional and left out when unset, so a filter on read-only tools alone is
// {"read_only":true}, and read_only can still be sent as false.
constexpr FieldDesc kMCPToolFilterFields[] = {
    {"ReadOnly"sv, "*bool"sv, R"(json:"read_only,omitzero")"sv},
    {"ToolNames"sv, "[]string"sv, R"(json:"tool_names,omitzero")"sv},
};
}  // namespace

constinit const TypeDesc MCPToolFilter = utils::Record(kPkg, "MCPToolFilter"sv, kMCPToolFilterFields);

namespace {
constexpr const TypeDesc* kTypes[] = {&MCPToolFilter};
}  // namespace

std::span<const TypeDesc* const> MCPToolFilterTypes() { return kTypes; }

}  // namespace vorn::sdk::components
