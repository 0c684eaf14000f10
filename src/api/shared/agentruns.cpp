// Descriptor tables of background agent runs and their request bodies.
#include "api/shared/agentruns.h"

#include "api/shared/responses.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kAgentCompactionContextManagementFields[] = {
    {"Type"sv, AgentCompactionContextManagementType, R"(json:"type")"sv},
    {"CompactThreshold"sv, kInt64, R"(json:"compact_threshold")"sv},
};

// A create body always carries stream: the default stands in for an unset field.
constexpr FieldDesc kCreateAgentRunRequestFields[] = {
    {"Input"sv, CreateAgentRunRequestInputUnion, R"(json:"input")"sv},
    {"Conversation"sv, kAny, R"(json:"conversation,omitzero")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id,omitzero")"sv},
    {"ContextManagement"sv, ListOf(AgentCompactionContextManagement), R"(json:"context_management,omitzero")"sv},
    {"Stream"sv, Ptr(kBool), R"(default:"false" json:"stream")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// An input item keeps every member besides "type" and writes them back into its own object.
constexpr FieldDesc kAgentRunInputItemFields[] = {
    {"Type"sv, Ptr(kText), R"(json:"type,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
constexpr FieldDesc kWakeAgentRunRequestFields[] = {
    {"Input"sv, WakeAgentRunRequestInputUnion, R"(json:"input")"sv},
};
constexpr FieldDesc kDecideAgentRunMcpApprovalRequestFields[] = {
    {"ApprovalRequestID"sv, kText, R"(json:"approval_request_id")"sv},
    {"Approve"sv, kBool, R"(json:"approve")"sv},
    {"Reason"sv, Ptr(kText), R"(json:"reason,omitzero")"sv},
};

VORN_CLOSED_ENUM(AgentRunObject, "agent.run"sv);
VORN_CLOSED_ENUM(AgentRunListObject, "list"sv);
constexpr FieldDesc kAgentRunListFields[] = {
    {"Object"sv, AgentRunListObject, R"(json:"object")"sv}, {"Data"sv, ListOf(AgentRun), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},      {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_CLOSED_ENUM(AgentRunMcpApprovalObject, "agent.run.mcp_approval"sv);
constexpr FieldDesc kAgentRunMcpApprovalFields[] = {
    {"Object"sv, AgentRunMcpApprovalObject, R"(json:"object")"sv},
    {"ApprovalRequestID"sv, kText, R"(json:"approval_request_id")"sv},
    {"Approved"sv, kBool, R"(json:"approved")"sv},
    {"SourceRunID"sv, kText, R"(json:"source_run_id")"sv},
    {"ContinuationRun"sv, AgentRun, R"(json:"continuation_run")"sv},
};
VORN_CLOSED_ENUM(AgentRunWakeObject, "agent.run.wake"sv);
constexpr FieldDesc kAgentRunWakeFields[] = {
    {"Object"sv, AgentRunWakeObject, R"(json:"object")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"GatewayResponseID"sv, kText, R"(json:"gateway_response_id")"sv},
    {"GatewayWake"sv, MapOf(kAny), R"(json:"gateway_wake")"sv},
};
VORN_CLOSED_ENUM(AgentCompactionContextManagementType, "compaction"sv);
VORN_OPEN_ENUM(AgentRunStatus, "queued"sv, "submitting"sv, "completed"sv, "failed"sv);

// A run keeps the gateway's response as any JSON; it is a response object, tools and their secrets included.
constinit const TypeDesc RunGatewayResponse = utils::AnyShapedAs(ResponseObject);

// Every member of a run is always written, absent ones as null.
constexpr FieldDesc kAgentRunFields[] = {
    {"Object"sv, AgentRunObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"AgentID"sv, kText, R"(json:"agent_id")"sv},
    {"AgentVersion"sv, Ptr(kInt64), R"(json:"agent_version")"sv},
    {"Status"sv, AgentRunStatus, R"(json:"status")"sv},
    {"Input"sv, kAny, R"(json:"input")"sv},
    {"Conversation"sv, kAny, R"(json:"conversation")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"GatewayResponseID"sv, Ptr(kText), R"(json:"gateway_response_id")"sv},
    {"GatewayResponse"sv, RunGatewayResponse, R"(json:"gateway_response")"sv},
    {"Error"sv, kAny, R"(json:"error")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"CompletedAt"sv, Ptr(kDateTimeType), R"(json:"completed_at")"sv},
};

VORN_RECORD(AgentRun);
// The list page, the two answers and the strategy have no JSON operations of their own.
VORN_RECORD_WITHOUT_JSON(AgentRunList);
VORN_RECORD_WITHOUT_JSON(AgentRunMcpApproval);
VORN_RECORD_WITHOUT_JSON(AgentRunWake);
VORN_RECORD_WITHOUT_JSON(AgentCompactionContextManagement);

VORN_RECORD(CreateAgentRunRequest);
constinit const TypeDesc CreateAgentRunRequestInput =
    utils::Record(kPkg, "CreateAgentRunRequestInput"sv, kAgentRunInputItemFields);
constexpr UnionMemberDesc kCreateAgentRunRequestInputUnionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfCreateAgentRunRequestInput"sv, "arrayOfCreateAgentRunRequestInput"sv, ListOf(CreateAgentRunRequestInput)},
};
// Input that is neither a string nor a list of items fails: these unions keep nothing raw.
VORN_UNION(CreateAgentRunRequestInputUnion, ""sv, false);
VORN_RECORD_WITHOUT_JSON(WakeAgentRunRequest);
constinit const TypeDesc WakeAgentRunRequestInput = utils::Record(kPkg, "WakeAgentRunRequestInput"sv, kAgentRunInputItemFields);
constexpr UnionMemberDesc kWakeAgentRunRequestInputUnionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfWakeAgentRunRequestInput"sv, "arrayOfWakeAgentRunRequestInput"sv, ListOf(WakeAgentRunRequestInput)},
};
VORN_UNION(WakeAgentRunRequestInputUnion, ""sv, false);
VORN_RECORD_WITHOUT_JSON(DecideAgentRunMcpApprovalRequest);
}  // namespace vorn::sdk::components
