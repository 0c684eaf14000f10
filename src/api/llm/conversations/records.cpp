// Descriptor tables of conversations and their stored items. A stored item mirrors an item of a model response
// and adds its identity: a required "id" and the trailing "response_id" and "metadata", both three-state. The
// item records borrow the content parts, actions and results of the response items unchanged.
#include "api/llm/conversations/records.h"

#include "api/shared/responseitems.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kBool;
using utils::kDouble;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::MapOf;
using utils::NullableOf;
using utils::Ptr;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {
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
constexpr std::string_view kCodeInterpreterStatusValues[] = {"in_progress"sv, "completed"sv, "incomplete"sv,
                                                             "interpreting"sv, "failed"sv};
constexpr std::string_view kFileSearchStatusValues[] = {"in_progress"sv, "searching"sv, "completed"sv, "incomplete"sv,
                                                        "failed"sv};
constexpr std::string_view kPhaseValues[] = {"commentary"sv, "final_answer"sv};
constexpr std::string_view kShellOutcomeTypeValues[] = {"exit"sv, "timeout"sv};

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
constexpr UnionMemberDesc kOutputMessageWithIDContentMembers[] = {
    {"OutputText"sv, "output_text"sv, OutputText},
    {"Refusal"sv, "refusal"sv, Refusal},
};
constexpr FieldDesc kOutputAudioItemWithIDFields[] = {
    {"type_"sv, kText, R"(const:"output_audio" json:"type")"sv},
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Transcript"sv, kText, R"(json:"transcript")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, OutputAudioItemWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kFileSearchToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"file_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Queries"sv, ListOf(kText), R"(json:"queries")"sv},
    {"Status"sv, FileSearchToolCallWithIDStatus, R"(json:"status")"sv},
    {"Results"sv, ListOf(FileSearchResult), R"(json:"results,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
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
constexpr FieldDesc kShellCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, ShellCallAction, R"(json:"action")"sv},
    {"Status"sv, ShellCallWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kShellCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"shell_call_output" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, ShellCallOutputWithIDOutput, R"(json:"output")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kShellCallOutputWithIDOutputFields[] = {
    {"Stdout"sv, kText, R"(json:"stdout")"sv},
    {"Stderr"sv, kText, R"(json:"stderr")"sv},
    {"Outcome"sv, ShellCallOutputWithIDOutcome, R"(json:"outcome")"sv},
};
constexpr FieldDesc kShellCallOutputWithIDOutcomeFields[] = {
    {"Type"sv, ShellCallOutputWithIDType, R"(json:"type")"sv},
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code")"sv},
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

}  // namespace

constinit const TypeDesc ConversationObject = utils::Record(kPkg, "ConversationObject"sv, kConversationObjectFields);
constinit const TypeDesc ConversationListObject =
    utils::Record(kPkg, "ConversationListObject"sv, kConversationListObjectFields);
constinit const TypeDesc ConversationDeletedObject =
    utils::Record(kPkg, "ConversationDeletedObject"sv, kConversationDeletedObjectFields);
constinit const TypeDesc CreateConversationRequest =
    utils::Record(kPkg, "CreateConversationRequest"sv, kCreateConversationRequestFields);
constinit const TypeDesc CreateItemsRequest = utils::Record(kPkg, "CreateItemsRequest"sv, kCreateItemsRequestFields);
constinit const TypeDesc Update = utils::Record(kPkg, "Update"sv, kUpdateFields, 0);

constinit const TypeDesc CodeInterpreterToolCallWithIDStatus =
    utils::TextEnum(kPkg, "CodeInterpreterToolCallWithIDStatus"sv, kCodeInterpreterStatusValues, true);
constinit const TypeDesc FileSearchToolCallWithIDStatus =
    utils::TextEnum(kPkg, "FileSearchToolCallWithIDStatus"sv, kFileSearchStatusValues, true);
constinit const TypeDesc OutputAudioItemWithIDStatus =
    utils::TextEnum(kPkg, "OutputAudioItemWithIDStatus"sv, kStatusValues, true);
constinit const TypeDesc OutputMessageWithIDStatus =
    utils::TextEnum(kPkg, "OutputMessageWithIDStatus"sv, kStatusValues, true);
constinit const TypeDesc OutputMessageWithIDPhase =
    utils::TextEnum(kPkg, "OutputMessageWithIDPhase"sv, kPhaseValues, true);
constinit const TypeDesc ShellCallWithIDStatus = utils::TextEnum(kPkg, "ShellCallWithIDStatus"sv, kStatusValues, true);
constinit const TypeDesc ShellCallOutputWithIDType =
    utils::TextEnum(kPkg, "ShellCallOutputWithIDType"sv, kShellOutcomeTypeValues, true);

constinit const TypeDesc OutputMessageWithID = utils::Record(kPkg, "OutputMessageWithID"sv, kOutputMessageWithIDFields);
constinit const TypeDesc OutputMessageWithIDContent =
    utils::Union(kPkg, "OutputMessageWithIDContent"sv, kOutputMessageWithIDContentMembers, "type"sv, true);
constinit const TypeDesc OutputAudioItemWithID =
    utils::Record(kPkg, "OutputAudioItemWithID"sv, kOutputAudioItemWithIDFields);
constinit const TypeDesc FileSearchToolCallWithID =
    utils::Record(kPkg, "FileSearchToolCallWithID"sv, kFileSearchToolCallWithIDFields);
constinit const TypeDesc ComputerToolCallWithID =
    utils::Record(kPkg, "ComputerToolCallWithID"sv, kComputerToolCallWithIDFields);
constinit const TypeDesc ComputerToolCallOutputWithID =
    utils::Record(kPkg, "ComputerToolCallOutputWithID"sv, kComputerToolCallOutputWithIDFields);
constinit const TypeDesc WebSearchToolCallWithID =
    utils::Record(kPkg, "WebSearchToolCallWithID"sv, kWebSearchToolCallWithIDFields);
constinit const TypeDesc FunctionToolCallWithID =
    utils::Record(kPkg, "FunctionToolCallWithID"sv, kFunctionToolCallWithIDFields);
constinit const TypeDesc FunctionToolCallOutputWithID =
    utils::Record(kPkg, "FunctionToolCallOutputWithID"sv, kFunctionToolCallOutputWithIDFields);
constinit const TypeDesc ReasoningWithID = utils::Record(kPkg, "ReasoningWithID"sv, kReasoningWithIDFields);
constinit const TypeDesc ImageGenerationCallWithID =
    utils::Record(kPkg, "ImageGenerationCallWithID"sv, kImageGenerationCallWithIDFields);
constinit const TypeDesc CodeInterpreterToolCallWithID =
    utils::Record(kPkg, "CodeInterpreterToolCallWithID"sv, kCodeInterpreterToolCallWithIDFields);
constinit const TypeDesc LocalShellCallWithID =
    utils::Record(kPkg, "LocalShellCallWithID"sv, kLocalShellCallWithIDFields);
constinit const TypeDesc LocalShellCallOutputWithID =
    utils::Record(kPkg, "LocalShellCallOutputWithID"sv, kLocalShellCallOutputWithIDFields);
constinit const TypeDesc ShellCallWithID = utils::Record(kPkg, "ShellCallWithID"sv, kShellCallWithIDFields);
constinit const TypeDesc ShellCallOutputWithID =
    utils::Record(kPkg, "ShellCallOutputWithID"sv, kShellCallOutputWithIDFields);
constinit const TypeDesc ShellCallOutputWithIDOutput =
    utils::Record(kPkg, "ShellCallOutputWithIDOutput"sv, kShellCallOutputWithIDOutputFields);
constinit const TypeDesc ShellCallOutputWithIDOutcome =
    utils::Record(kPkg, "ShellCallOutputWithIDOutcome"sv, kShellCallOutputWithIDOutcomeFields);
constinit const TypeDesc MCPListToolsWithID = utils::Record(kPkg, "MCPListToolsWithID"sv, kMCPListToolsWithIDFields);
constinit const TypeDesc MCPApprovalRequestWithID =
    utils::Record(kPkg, "MCPApprovalRequestWithID"sv, kMCPApprovalRequestWithIDFields);
constinit const TypeDesc MCPApprovalResponseWithID =
    utils::Record(kPkg, "MCPApprovalResponseWithID"sv, kMCPApprovalResponseWithIDFields);
constinit const TypeDesc MCPToolCallWithID = utils::Record(kPkg, "MCPToolCallWithID"sv, kMCPToolCallWithIDFields);
constinit const TypeDesc CustomToolCallWithID =
    utils::Record(kPkg, "CustomToolCallWithID"sv, kCustomToolCallWithIDFields);
constinit const TypeDesc CustomToolCallOutputWithID =
    utils::Record(kPkg, "CustomToolCallOutputWithID"sv, kCustomToolCallOutputWithIDFields);
constinit const TypeDesc ItemReferenceWithID = utils::Record(kPkg, "ItemReferenceWithID"sv, kItemReferenceWithIDFields);
constinit const TypeDesc ResponseCompactionItemWithID =
    utils::Record(kPkg, "ResponseCompactionItemWithID"sv, kResponseCompactionItemWithIDFields);

}  // namespace vorn::sdk::components
