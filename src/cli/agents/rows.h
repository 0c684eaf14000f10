// Flag rows and security schemes that the saved-agent command groups (agents, agent-versions,
// agent-connectors) share: the end-user header, the agent id, and the list paging flags.
#pragma once

#include <string_view>

#include "flagutil/meta.h"

namespace vorn::cli::agents {

inline constexpr std::string_view kBearerAuth[] = {"BearerAuth"};
inline constexpr std::string_view kOrderValues[] = {"asc", "desc"};

inline constexpr flagutil::FlagMeta kOnBehalfOfRow = {
    .FlagName = "x-on-behalf-of",
    .Shorthand = "x",
    .FieldPath = "XOnBehalfOf",
    .Kind = flagutil::FlagKindString,
    .Optional = true,
    .Description = "Optional external end-user identifier forwarded by the API gateway."};
inline constexpr flagutil::FlagMeta kAgentIDRow = {.FlagName = "agent-id",
                                                   .Shorthand = "a",
                                                   .FieldPath = "AgentID",
                                                   .Kind = flagutil::FlagKindString,
                                                   .Required = true,
                                                   .Description = "[required]"};
// Page size and order of the list commands.
inline constexpr flagutil::FlagMeta kLimitRow = {.FlagName = "limit",
                                                 .Shorthand = "l",
                                                 .FieldPath = "Limit",
                                                 .Kind = flagutil::FlagKindInt64,
                                                 .Optional = true,
                                                 .HasDefault = true,
                                                 .HasMinimum = true,
                                                 .Minimum = 1,
                                                 .HasMaximum = true,
                                                 .Maximum = 100,
                                                 .Description = "integer value",
                                                 .DefaultInt = 20};
inline constexpr flagutil::FlagMeta kOrderRow = {.FlagName = "order",
                                                 .FieldPath = "Order",
                                                 .Kind = flagutil::FlagKindEnum,
                                                 .Optional = true,
                                                 .HasDefault = true,
                                                 .EnumValues = kOrderValues,
                                                 .Description = "options: asc, desc",
                                                 .DefaultStr = "desc"};

}  // namespace vorn::cli::agents
