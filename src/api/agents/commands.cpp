// The `agents` command group as data: one flag table and one command row per operation of the Agents
// service; the generic group initialiser and run function do the rest.
#include <string_view>

#include "api/shared/agentrows.h"
#include "cli/rows.h"
#include "flagutil/meta.h"
#include "api/agents/operations.h"

namespace vorn::cli::agents {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kListAgentsFlags[] = {
    kOnBehalfOfRow,
    kLimitRow,
    kOrderRow,
};

// The body rows that create and update share; name, model and parallel_tool_calls differ between the two.
constexpr FlagMeta kDescriptionRow =
    JSONFlag("description"sv, ""sv, "Body.Description"sv, R"(json:"description,omitempty")"sv, "string value"sv);
constexpr FlagMeta kInstructionsRow =
    JSONFlag("instructions"sv, "i"sv, "Body.Instructions"sv, R"(json:"instructions,omitempty")"sv, "string value"sv);
constexpr FlagMeta kToolsRow =
    JSONFlag("tools"sv, ""sv, "Body.Tools"sv, R"(json:"tools,omitempty")"sv, "list of values"sv);
constexpr FlagMeta kToolChoiceRow = JSONFlag("tool-choice"sv, ""sv, "Body.ToolChoice"sv,
                                                R"(json:"tool_choice,omitempty")"sv, "Arbitrary JSON value."sv);
constexpr FlagMeta kMaxToolCallsRow = JSONFlag("max-tool-calls"sv, ""sv, "Body.MaxToolCalls"sv,
                                                  R"(json:"max_tool_calls,omitempty")"sv, "integer value"sv);
constexpr FlagMeta kTextRow = JSONFlag("text"sv, ""sv, "Body.Text"sv, R"(json:"text,omitempty")"sv, "JSON object"sv);
constexpr FlagMeta kReasoningRow =
    JSONFlag("reasoning"sv, "r"sv, "Body.Reasoning"sv, R"(json:"reasoning,omitempty")"sv, "JSON object"sv);
constexpr FlagMeta kMetadataRow =
    JSONFlag("metadata"sv, ""sv, "Body.Metadata"sv, R"(json:"metadata,omitempty")"sv, "value"sv);

constexpr FlagMeta kCreateAgentFlags[] = {
    kOnBehalfOfRow,
    {.FlagName = "name"sv,
     .Shorthand = "n"sv,
     .FieldPath = "Body.Name"sv,
     .Kind = flagutil::FlagKindString,
     .Required = true,
     .MinLength = 1,
     .Description = "[required]"sv},
    kDescriptionRow,
    {.FlagName = "model"sv,
     .FieldPath = "Body.Model"sv,
     .Kind = flagutil::FlagKindString,
     .Required = true,
     .MinLength = 1,
     .Description = "[required]"sv},
    kInstructionsRow,
    kToolsRow,
    kToolChoiceRow,
    {.FlagName = "parallel-tool-calls"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Body.ParallelToolCalls"sv,
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .HasDefault = true,
     .Description = "boolean flag"sv,
     .DefaultBool = true},
    kMaxToolCallsRow,
    kTextRow,
    kReasoningRow,
    kMetadataRow,
};

constexpr FlagMeta kUpdateAgentFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    {.FlagName = "name"sv,
     .Shorthand = "n"sv,
     .FieldPath = "Body.Name"sv,
     .Kind = flagutil::FlagKindString,
     .Optional = true,
     .MinLength = 1,
     .Description = "string value"sv},
    kDescriptionRow,
    {.FlagName = "model"sv,
     .FieldPath = "Body.Model"sv,
     .Kind = flagutil::FlagKindString,
     .Optional = true,
     .MinLength = 1,
     .Description = "string value"sv},
    kInstructionsRow,
    kToolsRow,
    kToolChoiceRow,
    {.FlagName = "parallel-tool-calls"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Body.ParallelToolCalls"sv,
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .Description = "boolean flag"sv},
    kMaxToolCallsRow,
    kTextRow,
    kReasoningRow,
    kMetadataRow,
};

constexpr FlagMeta kAgentIDFlags[] = {kAgentIDRow, kOnBehalfOfRow};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List agents"sv,
     .Long = "List agents"sv,
     .Example = "  vorn agents list"sv,
     .Operation = &ops::kListAgents,
     .Flags = kListAgentsFlags},
    {.Name = "create"sv,
     .Short = "Create an agent"sv,
     .Long = "Create an agent"sv,
     .Example = "  vorn agents create --name release-research-agent --model chat-large-v1"sv,
     .Operation = &ops::kCreateAgent,
     .Flags = kCreateAgentFlags},
    {.Name = "get"sv,
     .Short = "Retrieve an agent"sv,
     .Long = "Retrieve an agent"sv,
     .Example = "  vorn agents get --agent-id <id>"sv,
     .Operation = &ops::kGetAgent,
     .Flags = kAgentIDFlags},
    {.Name = "update"sv,
     .Short = "Update an agent"sv,
     .Long = "Update an agent"sv,
     .Example = "  vorn agents update --agent-id <id>"sv,
     .Operation = &ops::kUpdateAgent,
     .Flags = kUpdateAgentFlags},
    {.Name = "delete"sv,
     .Short = "Delete an agent"sv,
     .Long = "Delete an agent"sv,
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
