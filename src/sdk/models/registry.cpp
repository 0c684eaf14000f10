// The list of every model type table, one span per API group and layer.
#include "sdk/models/components/agentconnectors.h"
#include "sdk/models/components/agents.h"
#include "sdk/models/components/agentversions.h"
#include "sdk/models/components/errors.h"
#include "sdk/models/components/mcptoolfilter.h"
#include "sdk/models/components/tools.h"
#include "sdk/models/operations/agentconnectors.h"
#include "sdk/models/operations/agents.h"
#include "sdk/models/operations/agentversions.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils {

std::span<const std::span<const TypeDesc* const>> RegisteredTypeTables() {
  // One line per model file.
  static const std::span<const TypeDesc* const> kTables[] = {
      components::AgentConnectorTypes(),
      components::AgentTypes(),
      components::AgentVersionTypes(),
      components::ErrorTypes(),
      components::MCPToolFilterTypes(),
      components::ToolTypes(),
      operations::AgentConnectorOperationTypes(),
      operations::AgentOperationTypes(),
      operations::AgentVersionOperationTypes(),
      sdkerrors::SharedErrorTypes(),
  };
  return kTables;
}

}  // namespace vorn::sdk::utils
