// Flag rows that the saved-agent command groups (agents, agent-versions, agent-connectors) share: the agent
// id and the list paging flags, which other groups' lists of up to 100 use too.
#pragma once

#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::agentrows {

inline constexpr flagutil::FlagMeta kAgentIDRow = {
    .FlagName = "agent-id", .Shorthand = "a", .FieldPath = "AgentID", .Required = true};
// Page size and order of the list commands.
inline constexpr flagutil::FlagMeta kLimitRow = {.FlagName = "limit",
                                                 .Shorthand = "l",
                                                 .FieldPath = "Limit",
                                                 .HasMinimum = true,
                                                 .Minimum = 1,
                                                 .HasMaximum = true,
                                                 .Maximum = 100};
inline constexpr flagutil::FlagMeta kOrderRow = {.FlagName = "order", .FieldPath = "Order"};

}  // namespace vorn::cli::agentrows
