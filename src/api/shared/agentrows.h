// Flag rows that the saved-agent command groups (agents, agent-versions, agent-connectors) share: the agent
// id and the list paging flags.
#pragma once

#include <string_view>

#include "cli/rows.h"

namespace vorn::cli::agents {


inline constexpr flagutil::FlagMeta kAgentIDRow = TextFlag("agent-id", "a", "AgentID", kFlagRequired, "[required]");
// Page size and order of the list commands.
inline constexpr flagutil::FlagMeta kLimitRow =
    BoundedIntFlag("limit", "l", "Limit", 20, 1, 100, "integer value");
inline constexpr flagutil::FlagMeta kOrderRow =
    EnumFlag("order", "", "Order", kOrderValues, "desc", "options: asc, desc");

}  // namespace vorn::cli::agents
