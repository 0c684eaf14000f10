// Descriptor table of the MCP tool filter.
#include "api/shared/mcptoolfilter.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {

constexpr FieldDesc kMCPToolFilterFields[] = {
    {"ReadOnly"sv, Ptr(kBool), R"(json:"read_only,omitzero")"sv},
    {"ToolNames"sv, ListOf(kText), R"(json:"tool_names,omitzero")"sv},
};
}  // namespace

VORN_RECORD(MCPToolFilter);

}  // namespace vorn::sdk::components
