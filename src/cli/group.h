// Command groups as data: a group is a row naming its commands, a command is a row naming its operation,
// request type and flag table. One generic initialiser builds them and one generic run function runs them.
#pragma once

#include <span>
#include <string_view>

#include "base/error.h"
#include "cmdline/command.h"
#include "flagutil/register.h"
#include "sdk/utils/call.h"

namespace vorn::cli {

// How a command shows its answer.
enum class RenderKind : uint8_t {
  kResult,  // the response's content in the output format
  kStream,  // an event stream, one event at a time
  kBinary,  // bytes: --output-file, --output-b64, or a pipe
};

struct CommandDesc {
  flagutil::OperationCommandRow Row;
  const sdk::utils::OperationDesc* Operation = nullptr;
  std::span<const std::string_view> SecuritySchemes;
  RenderKind Render = RenderKind::kResult;
  std::string_view StreamField;  // kStream: the response field holding the events
};

struct GroupDesc {
  std::string_view Name;
  std::span<const std::string_view> Aliases;
  std::string_view Short;
  std::string_view Long;
  std::span<const CommandDesc> Commands;  // in registration order
};

// The group command, attached to parent; its commands are built (BuildGroupCommands) when the tree is first
// asked for them, and a failure then is the tree's build error ("init NAME: ...").
Error InitGroup(cmdline::Command& parent, const GroupDesc& group);
// Adds the group's commands to cmd; the first command that fails to build is returned unchanged.
Error BuildGroupCommands(cmdline::Command& cmd, const GroupDesc& group);

// The run function every operation command shares.
Error RunOperation(cmdline::Command& cmd, const CommandDesc& desc);

}  // namespace vorn::cli
