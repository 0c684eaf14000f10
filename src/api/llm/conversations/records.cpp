// Descriptor tables of conversations and their stored items. A stored item mirrors an item of a model response
// and adds its identity: a required "id" and the trailing "response_id" and "metadata", both three-state. The
// item records borrow the content parts, actions and results of the response items unchanged.
#include "api/llm/conversations/records.h"

#include "api/shared/responseitems.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;

// ---- Conversations ----------------------------------------------------------------------------

constexpr FieldDesc kConversationObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"conversation" json:"object")"sv},
    {"CreatedAt"sv, kDouble, R"(json:"created_at")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
    {"Identity"sv, Ptr(kText), R"(json:"identity,omitzero")"sv},
    {"DeletedAt"sv, Ptr(kDouble), R"(json:"deleted_at")"sv},
};
constexpr FieldDesc kConversationListObjectFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ConversationObject), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
};
constexpr FieldDesc kConversationDeletedObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"conversation.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
constexpr FieldDesc kCreateConversationRequestFields[] = {
    {"Items"sv, ListOf(Item), R"(json:"items,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kCreateItemsRequestFields[] = {
    {"Items"sv, ListOf(Item), R"(json:"items")"sv},
    {"Include"sv, ListOf(kText), R"(json:"include,omitzero")"sv},
};
constexpr FieldDesc kUpdateFields[] = {
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
};

// ---- Enumerations (all open) ------------------------------------------------------------------

constexpr std::string_view kStatusValues[] = {"in_progress"sv, "completed"sv, "incomplete"sv};
constexpr UnionMemberDesc kOutputMessageWithIDContentMembers[] = {
    {"OutputText"sv, "output_text"sv, OutputText},
    {"Refusal"sv, "refusal"sv, Refusal},
};
constexpr FieldDesc kComputerToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"computer_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, ComputerAction, R"(json:"action")"sv},
    {"PendingSafetyChecks"sv, ListOf(PendingSafetyCheck), R"(json:"pending_safety_checks")"sv},
    {"Status"sv, Status, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kComputerToolCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"computer_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, ComputerScreenshot, R"(json:"output")"sv},
    {"AcknowledgedSafetyChecks"sv, ListOf(AcknowledgedSafetyCheck), R"(json:"acknowledged_safety_checks,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kWebSearchToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"web_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Action"sv, WebSearchAction, R"(json:"action")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kFunctionToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"function_call" json:"type")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kFunctionToolCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"function_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kReasoningWithIDFields[] = {
    {"type_"sv, kText, R"(const:"reasoning" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Summary"sv, ListOf(SummaryText), R"(json:"summary")"sv},
    {"Content"sv, ListOf(ReasoningText), R"(json:"content,omitzero")"sv},
    {"EncryptedContent"sv, NullableOf(kText), R"(json:"encrypted_content,omitzero")"sv},
    {"Status"sv, NullableOf(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kImageGenerationCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"image_generation_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"Result"sv, kText, R"(json:"result")"sv},
    {"Background"sv, Ptr(kText), R"(json:"background,omitzero")"sv},
    {"OutputFormat"sv, Ptr(kText), R"(json:"output_format,omitzero")"sv},
    {"Quality"sv, Ptr(kText), R"(json:"quality,omitzero")"sv},
    {"Size"sv, Ptr(kText), R"(json:"size,omitzero")"sv},
    {"RevisedPrompt"sv, Ptr(kText), R"(json:"revised_prompt,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kLocalShellCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"local_shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, LocalShellAction, R"(json:"action")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kLocalShellCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"local_shell_call_output" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kMCPListToolsWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_list_tools" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"Tools"sv, ListOf(MCPTool), R"(json:"tools")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kMCPApprovalRequestWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_approval_request" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kMCPApprovalResponseWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_approval_response" json:"type")"sv},
    {"ApprovalRequestID"sv, kText, R"(json:"approval_request_id")"sv},
    {"Approve"sv, kBool, R"(json:"approve")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Reason"sv, Ptr(kText), R"(json:"reason,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kMCPToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ApprovalRequestID"sv, NullableOf(kText), R"(json:"approval_request_id,omitzero")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
    {"Output"sv, Ptr(kText), R"(json:"output,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kCustomToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"custom_tool_call" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Input"sv, kText, R"(json:"input")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kCustomToolCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"custom_tool_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// The kind's constant is an optional value here, as in the reference item it mirrors.
constexpr FieldDesc kItemReferenceWithIDFields[] = {
    {"type_"sv, Ptr(kText), R"(const:"item_reference" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kResponseCompactionItemWithIDFields[] = {
    {"type_"sv, kText, R"(const:"compaction" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Content"sv, kText, R"(json:"content")"sv},
    {"EncryptedContent"sv, Ptr(kText), R"(json:"encrypted_content,omitzero")"sv},
    {"CreatedBy"sv, Ptr(kText), R"(json:"created_by,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};

VORN_RECORD(ConversationObject);
VORN_RECORD(ConversationListObject);
VORN_RECORD(ConversationDeletedObject);
VORN_RECORD(CreateConversationRequest);
VORN_RECORD(CreateItemsRequest);
VORN_RECORD_WITHOUT_JSON(Update);

VORN_OPEN_ENUM(CodeInterpreterToolCallWithIDStatus, "in_progress"sv, "completed"sv, "incomplete"sv, "interpreting"sv,
               "failed"sv);
constexpr FieldDesc kCodeInterpreterToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"code_interpreter_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Code"sv, Ptr(kText), R"(json:"code")"sv},
    {"ContainerID"sv, kText, R"(json:"container_id")"sv},
    {"Outputs"sv, ListOf(CodeInterpreterOutput), R"(json:"outputs")"sv},
    {"Status"sv, CodeInterpreterToolCallWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_OPEN_ENUM(FileSearchToolCallWithIDStatus, "in_progress"sv, "searching"sv, "completed"sv, "incomplete"sv,
               "failed"sv);
constexpr FieldDesc kFileSearchToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"file_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Queries"sv, ListOf(kText), R"(json:"queries")"sv},
    {"Status"sv, FileSearchToolCallWithIDStatus, R"(json:"status")"sv},
    {"Results"sv, ListOf(FileSearchResult), R"(json:"results,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(OutputAudioItemWithIDStatus, kStatusValues);
constexpr FieldDesc kOutputAudioItemWithIDFields[] = {
    {"type_"sv, kText, R"(const:"output_audio" json:"type")"sv},
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Transcript"sv, kText, R"(json:"transcript")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, OutputAudioItemWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(OutputMessageWithIDStatus, kStatusValues);
VORN_OPEN_ENUM(OutputMessageWithIDPhase, "commentary"sv, "final_answer"sv);

// ---- Stored items -----------------------------------------------------------------------------

constexpr FieldDesc kOutputMessageWithIDFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"role"sv, kText, R"(const:"assistant" json:"role")"sv},
    {"Content"sv, ListOf(OutputMessageWithIDContent), R"(json:"content")"sv},
    {"Status"sv, OutputMessageWithIDStatus, R"(json:"status")"sv},
    {"Phase"sv, Ptr(OutputMessageWithIDPhase), R"(json:"phase,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(ShellCallWithIDStatus, kStatusValues);
constexpr FieldDesc kShellCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, ShellCallAction, R"(json:"action")"sv},
    {"Status"sv, ShellCallWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_OPEN_ENUM(ShellCallOutputWithIDType, "exit"sv, "timeout"sv);
constexpr FieldDesc kShellCallOutputWithIDOutcomeFields[] = {
    {"Type"sv, ShellCallOutputWithIDType, R"(json:"type")"sv},
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code")"sv},
};

VORN_RECORD(OutputMessageWithID);
VORN_UNION(OutputMessageWithIDContent, "type"sv, true);
VORN_RECORD(OutputAudioItemWithID);
VORN_RECORD(FileSearchToolCallWithID);
VORN_RECORD(ComputerToolCallWithID);
VORN_RECORD(ComputerToolCallOutputWithID);
VORN_RECORD(WebSearchToolCallWithID);
VORN_RECORD(FunctionToolCallWithID);
VORN_RECORD(FunctionToolCallOutputWithID);
VORN_RECORD(ReasoningWithID);
VORN_RECORD(ImageGenerationCallWithID);
VORN_RECORD(CodeInterpreterToolCallWithID);
VORN_RECORD(LocalShellCallWithID);
VORN_RECORD(LocalShellCallOutputWithID);
VORN_RECORD(ShellCallWithID);
VORN_RECORD(ShellCallOutputWithIDOutcome);
constexpr FieldDesc kShellCallOutputWithIDOutputFields[] = {
    {"Stdout"sv, kText, R"(json:"stdout")"sv},
    {"Stderr"sv, kText, R"(json:"stderr")"sv},
    {"Outcome"sv, ShellCallOutputWithIDOutcome, R"(json:"outcome")"sv},
};
VORN_RECORD(ShellCallOutputWithIDOutput);
constexpr FieldDesc kShellCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"shell_call_output" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, ShellCallOutputWithIDOutput, R"(json:"output")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(ShellCallOutputWithID);
VORN_RECORD(MCPListToolsWithID);
VORN_RECORD(MCPApprovalRequestWithID);
VORN_RECORD(MCPApprovalResponseWithID);
VORN_RECORD(MCPToolCallWithID);
VORN_RECORD(CustomToolCallWithID);
VORN_RECORD(CustomToolCallOutputWithID);
VORN_RECORD(ItemReferenceWithID);
VORN_RECORD(ResponseCompactionItemWithID);
}  // namespace vorn::sdk::components
