// The `agents` command group as data: one flag table and one command row per operation; the generic group initialiser
// and run function do the rest.
#include <string_view>

#include "api/agents/model.h"
#include "api/shared/agentrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::agents {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kAgentIDRow;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

constexpr FlagMeta kListAgentsFlags[] = {
    kOnBehalfOfRow,
    kLimitRow,
    kOrderRow,
};

// The body rows that create and update share; name, model and parallel_tool_calls differ between the two.
constexpr FlagMeta kDescriptionRow = {.FlagName = "description"sv, .FieldPath = "Body.Description"sv};
constexpr FlagMeta kInstructionsRow = {
    .FlagName = "instructions"sv, .Shorthand = "i"sv, .FieldPath = "Body.Instructions"sv};
constexpr FlagMeta kToolsRow = {.FlagName = "tools"sv, .FieldPath = "Body.Tools"sv};
constexpr FlagMeta kToolChoiceRow = {.FlagName = "tool-choice"sv, .FieldPath = "Body.ToolChoice"sv};
constexpr FlagMeta kMaxToolCallsRow = {.FlagName = "max-tool-calls"sv, .FieldPath = "Body.MaxToolCalls"sv};
constexpr FlagMeta kTextRow = {.FlagName = "text"sv, .FieldPath = "Body.Text"sv};
constexpr FlagMeta kReasoningRow = {.FlagName = "reasoning"sv, .Shorthand = "r"sv, .FieldPath = "Body.Reasoning"sv};
constexpr FlagMeta kMetadataRow = {.FlagName = "metadata"sv, .FieldPath = "Body.Metadata"sv};

constexpr FlagMeta kCreateAgentFlags[] = {
    kOnBehalfOfRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1},
    kDescriptionRow,
    {.FlagName = "model"sv, .FieldPath = "Body.Model"sv, .Required = true, .MinLength = 1},
    kInstructionsRow,
    kToolsRow,
    kToolChoiceRow,
    {.FlagName = "parallel-tool-calls"sv, .Shorthand = "p"sv, .FieldPath = "Body.ParallelToolCalls"sv},
    kMaxToolCallsRow,
    kTextRow,
    kReasoningRow,
    kMetadataRow,
};

constexpr FlagMeta kUpdateAgentFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    kDescriptionRow,
    {.FlagName = "model"sv, .FieldPath = "Body.Model"sv, .MinLength = 1},
    kInstructionsRow,
    kToolsRow,
    kToolChoiceRow,
    {.FlagName = "parallel-tool-calls"sv, .Shorthand = "p"sv, .FieldPath = "Body.ParallelToolCalls"sv},
    kMaxToolCallsRow,
    kTextRow,
    kReasoningRow,
    kMetadataRow,
};

constexpr FlagMeta kAgentIDFlags[] = {kAgentIDRow, kOnBehalfOfRow};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List agents"sv,
     .Example = "  vorn agents list"sv,
     .Operation = &ops::kListAgents,
     .Flags = kListAgentsFlags},
    {.Name = "create"sv,
     .Short = "Create an agent"sv,
     .Example = "  vorn agents create --name release-research-agent --model chat-large-v1"sv,
     .Operation = &ops::kCreateAgent,
     .Flags = kCreateAgentFlags},
    {.Name = "get"sv,
     .Short = "Retrieve an agent"sv,
     .Example = "  vorn agents get --agent-id <id>"sv,
     .Operation = &ops::kGetAgent,
     .Flags = kAgentIDFlags},
    {.Name = "update"sv,
     .Short = "Update an agent"sv,
     .Example = "  vorn agents update --agent-id <id>"sv,
     .Operation = &ops::kUpdateAgent,
     .Flags = kUpdateAgentFlags},
    {.Name = "delete"sv,
     .Short = "Delete an agent"sv,
     .Example = "  vorn agents delete --agent-id <id>"sv,
     .Operation = &ops::kDeleteAgent,
     .Flags = kAgentIDFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "agents"sv,
                                    .Short = "Create and manage reusable agent definitions"sv,
                                    .Long = "Create and manage reusable agent definitions."sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::agents
