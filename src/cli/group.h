// The generic group initialiser and the run function every operation command shares, driven by the group
// and command rows (tables/rows.h).
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "cli/cli.h"
#include "cli/calls_layer.h"
#include "calls/operation_facts.h"
#include "cmdline/command.h"
#include "flagutil/register.h"
#include "tables/rows.h"

namespace vorn::cli {

// The group command, attached to parent; each of its children (its nested groups, those the registration list
// names with it as their parent, then its commands) is built when the tree is first asked for it, and a failure
// then is the tree's build error ("init NAME: ...").
Error InitGroup(cmdline::Command& parent, const GroupDesc& group,
                std::span<const GroupRegistration> registrations = GroupRegistrations());
// The help of the flags that give an operation's own security record; usage documents name their value after
// the field (--session-cookie <sessionCookie>).
inline constexpr std::string_view kCredentialFlagHelp = "Security credential";

// The run function every operation command shares; flags is the command's table completed from its fields.
Error RunOperation(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags);
// The refusals of RunOperation that no prompted answer can change, in the order it makes them: a binary answer
// with nowhere to go, a filter that does not compile, a server URL, a given value, a time limit, a header or a
// server index that cannot be used. The prompting makes them before it asks anything.
Error CheckBeforePrompts(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags);

// What the rows imply for the command's construction.
// The construction row of a command, with its completed flag table.
flagutil::OperationCommandRow CommandRow(const CommandDesc& desc, std::string_view generatedName,
                                         std::span<const flagutil::FlagMeta> flags);

}  // namespace vorn::cli
