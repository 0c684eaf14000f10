// The list of every body-schema table, one per API group. A group's file here (<api-group>.cpp) holds its rows
// sorted by operation id and a function returning them, and adds one declaration and one entry below:
//   constexpr BodySchema kAgents[] = {{"createAgent", R"json({"$schema":...})json"}, ...};
//   std::span<const BodySchema> AgentsBodySchemas() { return kAgents; }
#include "usage/usage.h"

namespace vorn::usage {

std::span<const BodySchema> AgentsBodySchemas();

namespace {

constexpr BodySchemaTable kTables[] = {
    AgentsBodySchemas,
};

}  // namespace

std::span<const BodySchemaTable> RegisteredBodySchemaTables() { return kTables; }

}  // namespace vorn::usage
