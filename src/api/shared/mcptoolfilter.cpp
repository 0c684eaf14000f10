// Descriptor table of the MCP tool filter.
#include "api/shared/mcptoolfilter.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::Ptr;
using utils::ListOf;
using utils::kText;
using utils::kBool;
using utils::FieldDesc;
using utils::TypeDesc;

namespace {
constexpr std::string_view kPkg = "components"sv;

constexpr FieldDesc kMCPToolFilterFields[] = {
    {"ReadOnly"sv, Ptr(kBool), R"(json:"read_only,omitzero")"sv},
    {"ToolNames"sv, ListOf(kText), R"(json:"tool_names,omitzero")"sv},
};
}  // namespace

constinit const TypeDesc MCPToolFilter = utils::Record(kPkg, "MCPToolFilter"sv, kMCPToolFilterFields);



}  // namespace vorn::sdk::components
