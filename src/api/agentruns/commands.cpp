// The `agent-runs` command group as data: start, list, fetch, follow, wake and continue background runs of a
// saved agent. The run input is a union flag without variants; the event stream is read whole and printed once.
#include <string_view>

#include "api/agentruns/model.h"
#include "api/shared/agentrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::agentruns {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kAgentIDRow;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

constexpr FlagMeta kRunIDRow = {.FlagName = "run-id"sv, .Shorthand = "r"sv, .FieldPath = "RunID"sv, .Required = true};

// A string or a list of input items; without a body it must be given, with one the body may carry it.
constexpr flagutil::UnionMeta kInputUnion = {
    .TypeDescription = R"(JSON value (one of: string | array of { "type": string, "AdditionalProperties": object }))"sv,
    .UsageHelp = R"(string | array of { "type": string, "AdditionalProperties": object })"sv};
constexpr FlagMeta kInputRow = {
    .FlagName = "input"sv, .Shorthand = "i"sv, .FieldPath = "Body.Input"sv, .Union = &kInputUnion};

constexpr FlagMeta kListAgentRunsFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    kLimitRow,
    kOrderRow,
};

constexpr FlagMeta kCreateAgentRunFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    kInputRow,
    {.FlagName = "conversation"sv, .FieldPath = "Body.Conversation"sv},
    {.FlagName = "previous-response-id"sv, .Shorthand = "p"sv, .FieldPath = "Body.PreviousResponseID"sv},
    {.FlagName = "context-management"sv, .FieldPath = "Body.ContextManagement"sv},
    {.FlagName = "stream"sv, .Shorthand = "s"sv, .FieldPath = "Body.Stream"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

// get and stream-agent-run-events fill records of the same shape.
constexpr FlagMeta kRunFlags[] = {
    kAgentIDRow,
    kRunIDRow,
    kOnBehalfOfRow,
};

constexpr FlagMeta kWakeAgentRunFlags[] = {
    kAgentIDRow,
    kRunIDRow,
    kOnBehalfOfRow,
    kInputRow,
};

constexpr FlagMeta kDecideAgentRunMcpApprovalFlags[] = {
    {.FlagName = "agent-id"sv, .FieldPath = "AgentID"sv, .Required = true},
    {.FlagName = "run-id"sv, .FieldPath = "RunID"sv, .Required = true},
    kOnBehalfOfRow,
    {.FlagName = "approval-request-id"sv, .FieldPath = "Body.ApprovalRequestID"sv, .Required = true, .MinLength = 1},
    {.FlagName = "approve"sv, .FieldPath = "Body.Approve"sv, .Required = true},
    {.FlagName = "reason"sv, .FieldPath = "Body.Reason"sv, .MinLength = 1},
};

// An agent run's state. An approval goes on in a new run, the one its answer names: the wait follows that one.
constexpr WaitKey kRunKeys[] = {{.Field = "AgentID"sv, .Flag = "agent-id"sv}, {.Field = "RunID"sv, .Flag = "run-id"sv}};
constexpr WaitDesc kRunWait = {.Noun = "agent run"sv,
                               .Poll = "agent-runs get"sv,
                               .Operation = &ops::kGetAgentRun,
                               .Keys = kRunKeys,
                               .State = "Status"sv,
                               .Success = Words<"completed">,
                               .Failure = Words<"failed">,
                               .InProgress = Words<"queued", "submitting">,
                               .Reasons = Words<"Error">};
constexpr WaitFrom kRunInRequest[] = {{.Request = "AgentID"sv}, {.Request = "RunID"sv}};
constexpr WaitFrom kRunInAnswer[] = {{.Answer = "AgentID"sv}, {.Answer = "ID"sv}};
constexpr WaitFrom kContinuationInAnswer[] = {{.Request = "AgentID"sv},
                                              {.Answer = "ContinuationRun.ID"sv, .MayLack = true}};
constexpr WaitUse kGetWait = {.Wait = &kRunWait, .IDs = kRunInRequest};
constexpr WaitUse kCreateWait = {.Wait = &kRunWait, .IDs = kRunInAnswer, .Creates = true};
constexpr WaitUse kDecideWait = {
    .Wait = &kRunWait, .IDs = kContinuationInAnswer, .Creates = true, .Continues = "RunID"sv};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List runs for an agent"sv,
     .Example = "  vorn agent-runs list --agent-id <id>"sv,
     .Operation = &ops::kListAgentRuns,
     .Flags = kListAgentRunsFlags},
    {.Name = "create"sv,
     .Short = "Start a saved agent run"sv,
     .Long = "Starts an asynchronous background run for a saved agent and returns the queued run record. Use the "
             "run retrieval endpoint to poll status or the events endpoint to stream progress."sv,
     .Example = R"(  vorn agent-runs create --agent-id <id> --input '[{"type":"<value>"}]')"sv,
     .Operation = &ops::kCreateAgentRun,
     .Flags = kCreateAgentRunFlags,
     .Wait = &kCreateWait},
    {.Name = "stream-agent-run-events"sv,
     .Aliases = Words<"sare">,
     .Short = "Stream agent run events"sv,
     .Long = "Streams Server-Sent Events for the gateway response linked to this agent run. Terminal runs emit a "
             "single terminal event and close."sv,
     .Example = "  vorn agent-runs stream-agent-run-events --agent-id <id> --run-id <id>"sv,
     .Operation = &ops::kStreamAgentRunEvents,
     .Flags = kRunFlags},
    {.Name = "wake"sv,
     .Short = "Wake a sleeping agent run"sv,
     .Long = "Interrupts a short sleep tool call on a background run by forwarding follow-up input to the gateway "
             "response."sv,
     .Example = "  vorn agent-runs wake --agent-id <id> --run-id <id> --input '[{}]'"sv,
     .Operation = &ops::kWakeAgentRun,
     .Flags = kWakeAgentRunFlags},
    {.Name = "decide-agent-run-mcp-approval"sv,
     .Aliases = Words<"darma">,
     .Short = "Approve or deny a pending MCP tool call"sv,
     .Long = "Creates a continuation run for an mcp_approval_request emitted by the source run. The gateway binds "
             "the single-use decision to the original server, tool, and arguments; denying never invokes the "
             "remote MCP tool."sv,
     .Example = "  vorn agent-runs decide-agent-run-mcp-approval --agent-id <id> --run-id <id> "
                "--approval-request-id <id> --approve=false"sv,
     .Operation = &ops::kDecideAgentRunMcpApproval,
     .Flags = kDecideAgentRunMcpApprovalFlags,
     .Wait = &kDecideWait},
    {.Name = "get"sv,
     .Short = "Retrieve an agent run"sv,
     .Example = "  vorn agent-runs get --agent-id <id> --run-id <id>"sv,
     .Operation = &ops::kGetAgentRun,
     .Flags = kRunFlags,
     .Wait = &kGetWait},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "agent-runs"sv,
                                    .Aliases = Words<"ar">,
                                    .Short = "Execute saved agents and inspect persisted run results"sv,
                                    .Long = "Execute saved agents and inspect persisted run results."sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::agentruns
