// Descriptor tables and operation rows of the conversation operations. The three answers that hold stored
// items each have their own family of item records, alike but for their names; every item union tries all 24
// members and keeps the best fit, so an item of a kind the client does not know is kept as received.
// Descriptor tables of conversations and their stored items. A stored item mirrors an item of a model response
// and adds its identity: a required "id" and the trailing "response_id" and "metadata", both three-state. The
// item records borrow the content parts, actions and results of the response items unchanged.

#include "api/llm/conversations/model.h"

#include "api/shared/responseitems.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Conversations ----------------------------------------------------------------------------

constexpr FieldDesc kConversationObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"conversation" json:"object")"sv},
    {"CreatedAt"sv, kDouble, R"(json:"created_at")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
    {"Identity"sv, Ptr(kText), R"(json:"identity,omitzero")"sv},
    {"DeletedAt"sv, Ptr(kDouble), R"(json:"deleted_at")"sv},
};
// ConversationObject is defined further down, so this constant table can only refer to it, not
// read its contents. LastID is optional, so a page may arrive without one.
constexpr FieldDesc kConversationListObjectFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ConversationObject), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
};
// The constant "conversation.deleted" tells this receipt apart from a live conversation, whose
// object value is "conversation".
constexpr FieldDesc kConversationDeletedObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"conversation.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
// Both keys are left out when unset, so creating a conversation with no flags is valid. Item is
// the input kind of item, without the stored identity that the WithID records below add.
constexpr FieldDesc kCreateConversationRequestFields[] = {
    {"Items"sv, ListOf(Item), R"(json:"items,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// Items has no omitzero, unlike in the create request above: there the items are an extra, here
// they are the purpose of the call.
constexpr FieldDesc kCreateItemsRequestFields[] = {
    {"Items"sv, ListOf(Item), R"(json:"items")"sv},
    {"Include"sv, ListOf(kText), R"(json:"include,omitzero")"sv},
};
// Metadata is the whole body of an update, so its key has no omitzero.
constexpr FieldDesc kUpdateFields[] = {
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
};

// ---- Enumerations (all open) ------------------------------------------------------------------

constexpr std::string_view kConversationsStatusValues[] = {"in_progress"sv, "completed"sv, "incomplete"sv};
// The middle column is the value of "type" in the JSON, which is what the union picks a member by.
// A part with "type":"refusal" is read as Refusal.
constexpr UnionMemberDesc kOutputMessageWithIDContentMembers[] = {
    {"OutputText"sv, "output_text"sv, OutputText},
    {"Refusal"sv, "refusal"sv, Refusal},
};
// ID identifies the stored item, while CallID links the call to its result: the
// computer_call_output item carries the same call_id. The action, the checks and the status use
// shared descriptors.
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
// Status is optional here but required on the call itself. The acknowledged checks are left out
// when unset, whereas the pending checks of the call have no omitzero.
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
// Status is plain text, not an enumeration, so no list of known values stands behind it. There is
// no call_id, since no stored item kind holds a separate result for a web search.
constexpr FieldDesc kWebSearchToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"web_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Action"sv, WebSearchAction, R"(json:"action")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Arguments is one text, even when its content is itself JSON: "{\"city\":\"Rome\"}" is kept as
// that string and not opened into fields. Whoever runs the function has to parse it.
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
// CallID repeats the call_id of the function_call item that this result answers; ID is the
// result's own identity.
constexpr FieldDesc kFunctionToolCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"function_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Status is nullable here, not merely optional as in other items, so an absent status and an
// explicit null stay distinct. The same goes for the encrypted content. Summary has no omitzero,
// while Content is left out when unset.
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
// The image settings and the revised prompt are optional plain texts, so a size or format that
// this client has never seen needs no change here.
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
// The action is specific to the local shell; the shell_call item further down has a different one,
// so the two tables cannot be merged.
constexpr FieldDesc kLocalShellCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"local_shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, LocalShellAction, R"(json:"action")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Unlike the function, computer, custom and shell outputs, this one has no call_id. Code that
// pairs calls with results by CallID cannot treat it like the others.
constexpr FieldDesc kLocalShellCallOutputWithIDFields[] = {
    {"type_"sv, kText, R"(const:"local_shell_call_output" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Error is optional and stands beside the tool list, which has no omitzero, so a reader should
// check Error as well as the list.
constexpr FieldDesc kMCPListToolsWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_list_tools" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"Tools"sv, ListOf(MCPTool), R"(json:"tools")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// ID matters beyond identity here: the approval response and the tool call both refer back to a
// request through their approval_request_id.
constexpr FieldDesc kMCPApprovalRequestWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_approval_request" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// ApprovalRequestID names the request being answered, and ID this answer. Approve must stay
// without omitzero: false is the zero value, so a refusal would otherwise lose its key and look
// like no decision at all.
constexpr FieldDesc kMCPApprovalResponseWithIDFields[] = {
    {"type_"sv, kText, R"(const:"mcp_approval_response" json:"type")"sv},
    {"ApprovalRequestID"sv, kText, R"(json:"approval_request_id")"sv},
    {"Approve"sv, kBool, R"(json:"approve")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Reason"sv, Ptr(kText), R"(json:"reason,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// ApprovalRequestID is three-state, so a null from the service is not confused with a missing key.
// Error and Output are independent optionals: the table does not stop both or neither from being
// set.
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
// Input is free text, in contrast to the "arguments" of a function call. Neither this item nor its
// output has a status.
constexpr FieldDesc kCustomToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"custom_tool_call" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Input"sv, kText, R"(json:"input")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Pairs with its custom_tool_call by CallID, as function results do, but has no Status field to
// check.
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
// EncryptedContent is only optional here, while the reasoning item declares the same key nullable.
// Code shared between the two has to allow for that difference.
constexpr FieldDesc kResponseCompactionItemWithIDFields[] = {
    {"type_"sv, kText, R"(const:"compaction" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Content"sv, kText, R"(json:"content")"sv},
    {"EncryptedContent"sv, Ptr(kText), R"(json:"encrypted_content,omitzero")"sv},
    {"CreatedBy"sv, Ptr(kText), R"(json:"created_by,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};

// Each name listed here goes with the table k<Name>Fields above it, so a record and its table have
// to be renamed together.
VORN_RECORD(ConversationObject);
VORN_RECORD(ConversationListObject);
VORN_RECORD(ConversationDeletedObject);
VORN_RECORD(CreateConversationRequest);
VORN_RECORD(CreateItemsRequest);
// The one body record of this group without JSON operations of its own; the plain walk over its
// single map field does the work.
VORN_RECORD_WITHOUT_JSON(Update);

// Adds "interpreting" and "failed" to the three usual states, so it cannot share
// kConversationsStatusValues.
VORN_OPEN_ENUM(CodeInterpreterToolCallWithIDStatus, "in_progress"sv, "completed"sv, "incomplete"sv, "interpreting"sv,
               "failed"sv);
// Code is optional, yet its key has no omitzero, unlike the optional fields of the neighbouring
// items. Adding one would change the JSON written for a call without code.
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
// Differs from the code interpreter's states by one word: "searching" in place of "interpreting".
VORN_OPEN_ENUM(FileSearchToolCallWithIDStatus, "in_progress"sv, "searching"sv, "completed"sv, "incomplete"sv,
               "failed"sv);
// Queries is part of every call, while Results is left out when unset, so a search without results
// attached is still a valid item.
constexpr FieldDesc kFileSearchToolCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"file_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Queries"sv, ListOf(kText), R"(json:"queries")"sv},
    {"Status"sv, FileSearchToolCallWithIDStatus, R"(json:"status")"sv},
    {"Results"sv, ListOf(FileSearchResult), R"(json:"results,omitzero")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Shares its values with the message and shell call statuses below but is a type of its own, so
// one of them can gain a value by moving to its own list.
VORN_OPEN_ENUM_OF(OutputAudioItemWithIDStatus, kConversationsStatusValues);
// Data and Transcript are both required texts; the record passes the audio data on as text and
// does not decode it.
constexpr FieldDesc kOutputAudioItemWithIDFields[] = {
    {"type_"sv, kText, R"(const:"output_audio" json:"type")"sv},
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Transcript"sv, kText, R"(json:"transcript")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, OutputAudioItemWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Being open, it accepts a status outside the three listed, so a new state does not make a stored
// message unreadable.
VORN_OPEN_ENUM_OF(OutputMessageWithIDStatus, kConversationsStatusValues);
// The phase is optional in the message table below, so a missing phase has to be handled alongside
// the two named ones.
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
// The shell call has its own status type, while its output record uses the shared Status. The two
// are separate types even where their values agree.
VORN_OPEN_ENUM_OF(ShellCallWithIDStatus, kConversationsStatusValues);
// CallID links this call to a shell_call_output item, and the action is the same descriptor that
// response items use.
constexpr FieldDesc kShellCallWithIDFields[] = {
    {"type_"sv, kText, R"(const:"shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, ShellCallAction, R"(json:"action")"sv},
    {"Status"sv, ShellCallWithIDStatus, R"(json:"status")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Only the type of the outcome, not of the item: the item's own "type" is the constant
// "shell_call_output".
VORN_OPEN_ENUM(ShellCallOutputWithIDType, "exit"sv, "timeout"sv);
// ExitCode is optional, so a command that ended with "timeout" need not have one. Test for its
// presence before comparing it with 0. Its key has no omitzero, so an unset code is not marked to
// be dropped.
constexpr FieldDesc kShellCallOutputWithIDOutcomeFields[] = {
    {"Type"sv, ShellCallOutputWithIDType, R"(json:"type")"sv},
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code")"sv},
};

// The records from here on complete the tables above, so that kStoredItemMembers can name them
// further down.
VORN_RECORD(OutputMessageWithID);
// This union is told apart by the "type" key, so a part is matched by its name. The item unions
// further down instead compare a value with each member.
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
// The shell output is built from the inside out: outcome, then output, then item. Each table names
// a record completed just above it, so keep this order.
VORN_RECORD(ShellCallOutputWithIDOutcome);
// Stdout and Stderr are separate, required texts, so a command that printed nothing still has both
// keys. How it ended is kept in Outcome, not in either text.
constexpr FieldDesc kShellCallOutputWithIDOutputFields[] = {
    {"Stdout"sv, kText, R"(json:"stdout")"sv},
    {"Stderr"sv, kText, R"(json:"stderr")"sv},
    {"Outcome"sv, ShellCallOutputWithIDOutcome, R"(json:"outcome")"sv},
};
VORN_RECORD(ShellCallOutputWithIDOutput);
// Output is a single record here, not a text as in the function and local shell outputs, so code
// that prints results has to treat this kind separately.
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

namespace vorn::sdk::operations {

using namespace std::literals;

// Shared by the role enumerations of the three input message records. Those are open, so a role
// outside these four is still accepted.
constexpr std::string_view kRoleValues[] = {"user"sv, "assistant"sv, "system"sv, "developer"sv};

// The stored items every item family shares, in declared order after the family's own input message.
constexpr UnionMemberDesc kStoredItemMembers[] = {
    {"OutputMessageWithID"sv, "OutputMessageWithId"sv, components::OutputMessageWithID},
    {"OutputAudioItemWithID"sv, "OutputAudioItemWithId"sv, components::OutputAudioItemWithID},
    {"FileSearchToolCallWithID"sv, "FileSearchToolCallWithId"sv, components::FileSearchToolCallWithID},
    {"ComputerToolCallWithID"sv, "ComputerToolCallWithId"sv, components::ComputerToolCallWithID},
    {"ComputerToolCallOutputWithID"sv, "ComputerToolCallOutputWithId"sv, components::ComputerToolCallOutputWithID},
    {"WebSearchToolCallWithID"sv, "WebSearchToolCallWithId"sv, components::WebSearchToolCallWithID},
    {"FunctionToolCallWithID"sv, "FunctionToolCallWithId"sv, components::FunctionToolCallWithID},
    {"FunctionToolCallOutputWithID"sv, "FunctionToolCallOutputWithId"sv, components::FunctionToolCallOutputWithID},
    {"ReasoningWithID"sv, "ReasoningWithId"sv, components::ReasoningWithID},
    {"ImageGenerationCallWithID"sv, "ImageGenerationCallWithId"sv, components::ImageGenerationCallWithID},
    {"CodeInterpreterToolCallWithID"sv, "CodeInterpreterToolCallWithId"sv, components::CodeInterpreterToolCallWithID},
    {"LocalShellCallWithID"sv, "LocalShellCallWithId"sv, components::LocalShellCallWithID},
    {"LocalShellCallOutputWithID"sv, "LocalShellCallOutputWithId"sv, components::LocalShellCallOutputWithID},
    {"ShellCallWithID"sv, "ShellCallWithId"sv, components::ShellCallWithID},
    {"ShellCallOutputWithID"sv, "ShellCallOutputWithId"sv, components::ShellCallOutputWithID},
    {"MCPListToolsWithID"sv, "MCPListToolsWithId"sv, components::MCPListToolsWithID},
    {"MCPApprovalRequestWithID"sv, "MCPApprovalRequestWithId"sv, components::MCPApprovalRequestWithID},
    {"MCPApprovalResponseWithID"sv, "MCPApprovalResponseWithId"sv, components::MCPApprovalResponseWithID},
    {"MCPToolCallWithID"sv, "MCPToolCallWithId"sv, components::MCPToolCallWithID},
    {"CustomToolCallWithID"sv, "CustomToolCallWithId"sv, components::CustomToolCallWithID},
    {"CustomToolCallOutputWithID"sv, "CustomToolCallOutputWithId"sv, components::CustomToolCallOutputWithID},
    {"ItemReferenceWithID"sv, "ItemReferenceWithId"sv, components::ItemReferenceWithID},
    {"ResponseCompactionItemWithID"sv, "ResponseCompactionItemWithId"sv, components::ResponseCompactionItemWithID},
};

// Wraps the member array because a function cannot return a plain array by value. Each of the
// three answers keeps one such family as a constant.
struct ItemFamily {
  // The size follows the shared table: 23 stored items plus one input message make 24. A row added
  // to kStoredItemMembers enlarges all three families with no other edit.
  UnionMemberDesc members[1 + std::size(kStoredItemMembers)];
};

// Builds a member list at compile time from the one member that differs between answers, followed
// by the shared ones. The three item unions can thus differ in their input message record alone.
constexpr ItemFamily ItemFamilyOf(UnionMemberDesc inputMessage) {
  ItemFamily family{};
  // Slot 0 belongs to the family's own input message, which is why the loop below writes one place
  // further on.
  family.members[0] = inputMessage;
  // The shift by one maps shared row 0, the output message, to slot 1 and row 22, the compaction
  // item, to slot 23, the last. Every slot is filled.
  for (size_t i = 0; i < std::size(kStoredItemMembers); ++i) family.members[i + 1] = kStoredItemMembers[i];
  return family;
}

// The filter is either one text or a map of texts. The middle column is a label for the member,
// not a value found in the JSON.
constexpr UnionMemberDesc kMetadataMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"MapOfStr"sv, "mapOfStr"sv, MapOf(kText)},
};
// The IDs travel in the body, so one call can name several items, whereas deleting a single item
// puts its ID in the path.
constexpr FieldDesc kConversationsItemsDeleteManyRequestBodyFields[] = {
    {"ItemIds"sv, ListOf(kText), R"(json:"item_ids")"sv},
};

// ---- Request records --------------------------------------------------------------------------

constexpr FieldDesc kConversationsListRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ConversationsListOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Metadata"sv, Ptr(Metadata), R"(queryParam:"style=form,explode=true,name=metadata")"sv},
    {"Search"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=search")"sv},
};
// Shared by the retrieve and delete requests, which is why those two records are written out with
// Record and name this table explicitly.
constexpr FieldDesc kConversationIDRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
};
// ConversationID fills the path and Body becomes the JSON, so the ID does not appear in the body.
// The field name Body is also the first part of the "Body.Metadata" flag path.
constexpr FieldDesc kConversationsUpdateRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, components::Update, R"(request:"mediaType=application/json")"sv},
};
// Form style with explode repeats the key for each list element: an Include of a and b becomes
// include=a&include=b. Limit and Order carry defaults of 20 and asc for callers who set neither.
constexpr FieldDesc kConversationsItemsListRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Include"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=include")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ConversationsItemsListOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
};
// Include is part of the JSON body here, inside CreateItemsRequest, while the list request sends
// it as a query parameter.
constexpr FieldDesc kConversationsItemsCreateRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, components::CreateItemsRequest, R"(request:"mediaType=application/json")"sv},
};
// Both names must match the placeholders in kConversationsItemPath. The table is shared by the
// retrieve and delete requests for a single item.
constexpr FieldDesc kItemIDRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"ItemID"sv, kText, R"(pathParam:"style=simple,explode=false,name=item_id")"sv},
};
// Message content comes in two shapes: "content":"hi" fits the text member, and "content":[{...}]
// fits the list of content parts.
constexpr UnionMemberDesc kConversationsItemsListContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};
// LastID is a plain text here, whereas the list of conversations declares it optional. Both use
// the key last_id.
constexpr FieldDesc kConversationsItemsListResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ConversationsItemsListData), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, kText, R"(json:"last_id")"sv},
};
// The same two shapes as in the list answer, declared again because each answer has its own
// content union.
constexpr UnionMemberDesc kConversationsItemsCreateContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};
// Creating items answers with a list, in the same form as the items list, even when a single item
// was sent. Only the element type differs.
constexpr FieldDesc kConversationsItemsCreateResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ConversationsItemsCreateData), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, kText, R"(json:"last_id")"sv},
};
// Third copy of the text-or-parts choice, for the answer that returns one item. A new content
// shape has to be added to all three.
constexpr UnionMemberDesc kConversationsItemsRetrieveContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};

// ---- Response records -------------------------------------------------------------------------

constexpr FieldDesc kConversationsItemsRetrieveResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OneOf"sv, Ptr(ConversationsItemsRetrieveResponseBody), ""sv},
};

// A closed set, unlike the statuses and roles: the order is chosen by the caller and is not read
// from an answer.
VORN_CLOSED_ENUM_OF(ConversationsListOrder, kOrderValues);
// Takes the same values as the order above but stays a separate type, since each list request
// names its own.
VORN_CLOSED_ENUM_OF(ConversationsItemsListOrder, kOrderValues);
// The only union here whose last argument is false. It describes a filter that the caller sends,
// while the unions that pass true describe parts of answers.
VORN_UNION(Metadata, ""sv, false);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsDeleteManyRequestBody);
// Has the same shape as the other requests with a body: the path parameter first, then one field
// that becomes the JSON.
constexpr FieldDesc kConversationsItemsDeleteManyRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, ConversationsItemsDeleteManyRequestBody, R"(request:"mediaType=application/json")"sv},
};

// This and the items list request are the only request records of this section with JSON
// operations of their own; they are also the two whose tables carry defaults.
VORN_RECORD(ConversationsListRequest);
// Written out because its table is shared and does not bear the record's name. The trailing 0
// leaves the record without JSON operations of its own, as its one field goes into the path.
constinit const TypeDesc ConversationsRetrieveRequest =
    utils::Record(kPkg, "ConversationsRetrieveRequest"sv, kConversationIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(ConversationsUpdateRequest);
// The same fields as the retrieve request under another name, so that each operation keeps its own
// request type.
constinit const TypeDesc ConversationsDeleteRequest =
    utils::Record(kPkg, "ConversationsDeleteRequest"sv, kConversationIDRequestFields, 0);
VORN_RECORD(ConversationsItemsListRequest);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsCreateRequest);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsDeleteManyRequest);
// Takes the table with both path parameters; the delete request below uses the same one.
constinit const TypeDesc ConversationsItemsRetrieveRequest =
    utils::Record(kPkg, "ConversationsItemsRetrieveRequest"sv, kItemIDRequestFields, 0);
constinit const TypeDesc ConversationsItemsDeleteRequest =
    utils::Record(kPkg, "ConversationsItemsDeleteRequest"sv, kItemIDRequestFields, 0);
// One of three role types with equal values, one for each answer, as each family has its own input
// message record.
VORN_OPEN_ENUM_OF(ConversationsItemsListRole, kRoleValues);
// Role is an open enumeration here, while the output message fixes it to "assistant". Both have
// "type":"message", so that key alone does not separate the two kinds.
constexpr FieldDesc kConversationsItemsListInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsListRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsListContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(ConversationsItemsListInputMessageItem);

// ---- Stored items of the list answer ----------------------------------------------
constexpr ItemFamily kConversationsItemsListDataMembers =
    ItemFamilyOf({"ConversationsItemsListInputMessageItem"sv, "conversations_items_list_Input message item"sv,
                  ConversationsItemsListInputMessageItem});

// The family constant has static storage, so its member array lasts as long as this descriptor.
// The final true marks the union as open to items it has no member for.
constinit const TypeDesc ConversationsItemsListData =
    utils::Union(kPkg, "ConversationsItemsListData"sv, kConversationsItemsListDataMembers.members, ""sv, true);
VORN_UNION(ConversationsItemsListContent, ""sv, true);
VORN_RECORD(ConversationsItemsListResponseBody);
// Starts the create answer's own set of role, content, input message and data types. It parallels
// the list answer's set, so a change to one usually belongs in all three.
VORN_OPEN_ENUM_OF(ConversationsItemsCreateRole, kRoleValues);
VORN_UNION(ConversationsItemsCreateContent, ""sv, true);
// Field for field the same as the list answer's input message; only the role and content types are
// its own.
constexpr FieldDesc kConversationsItemsCreateInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsCreateRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsCreateContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(ConversationsItemsCreateInputMessageItem);

// ---- Stored items of the create answer --------------------------------------------
constexpr ItemFamily kConversationsItemsCreateDataMembers =
    ItemFamilyOf({"ConversationsItemsCreateInputMessageItem"sv, "conversations_items_create_Input message item"sv,
                  ConversationsItemsCreateInputMessageItem});

// Describes one element of the "data" list, so items of different kinds can stand side by side in
// the same answer.
constinit const TypeDesc ConversationsItemsCreateData =
    utils::Union(kPkg, "ConversationsItemsCreateData"sv, kConversationsItemsCreateDataMembers.members, ""sv, true);
VORN_RECORD(ConversationsItemsCreateResponseBody);
VORN_OPEN_ENUM_OF(ConversationsItemsRetrieveRole, kRoleValues);
VORN_UNION(ConversationsItemsRetrieveContent, ""sv, true);
// The fields match those of the list and create answers, so the same stored message reads alike
// whichever operation returns it.
constexpr FieldDesc kConversationsItemsRetrieveInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsRetrieveRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsRetrieveContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Uses the default last argument, as the input message records of the other two families do, and
// so has JSON operations of its own.
constinit const TypeDesc ConversationsItemsRetrieveInputMessageItem = utils::Record(
    kPkg, "ConversationsItemsRetrieveInputMessageItem"sv, kConversationsItemsRetrieveInputMessageItemFields);

// ---- Stored items of the retrieve answer ------------------------------------------
constexpr ItemFamily kConversationsItemsRetrieveResponseBodyMembers =
    ItemFamilyOf({"ConversationsItemsRetrieveInputMessageItem"sv, "conversations_items_retrieve_Input message item"sv,
                  ConversationsItemsRetrieveInputMessageItem});

// Here the union is the whole body of the answer, not an element of a list, so the item arrives
// without an "object" or "data" wrapper.
constinit const TypeDesc ConversationsItemsRetrieveResponseBody =
    utils::Union(kPkg, "ConversationsItemsRetrieveResponseBody"sv,
                 kConversationsItemsRetrieveResponseBodyMembers.members, ""sv, true);

// The quoted name becomes the field that holds the body. kConversationsCreate repeats it in its
// Success entry, and the two have to agree.
VORN_BODY_RESPONSE(ConversationsCreateResponse, "ConversationObject", components::ConversationObject);
// The written-out form shows the parts of a body response: field name, body type, package and type
// name.
constinit const TypeDesc ConversationsListResponse =
    utils::BodyResponse<"ConversationListObject", components::ConversationListObject>(kPkg,
                                                                                      "ConversationsListResponse"sv);
VORN_BODY_RESPONSE(ConversationsRetrieveResponse, "ConversationObject", components::ConversationObject);
VORN_BODY_RESPONSE(ConversationsUpdateResponse, "ConversationObject", components::ConversationObject);
// Deleting a conversation answers with the short receipt, not with the conversation.
// kDeletedContent names the same field.
constinit const TypeDesc ConversationsDeleteResponse =
    utils::BodyResponse<"ConversationDeletedObject", components::ConversationDeletedObject>(
        kPkg, "ConversationsDeleteResponse"sv);
// The field is called "Object" in both the list and the create answer, though the body types
// behind the name are different.
VORN_BODY_RESPONSE(ConversationsItemsListResponse, "Object", ConversationsItemsListResponseBody);
VORN_BODY_RESPONSE(ConversationsItemsCreateResponse, "Object", ConversationsItemsCreateResponseBody);
// Deleting several items answers with the conversation they belonged to, so the caller gets no
// per-item result.
constinit const TypeDesc ConversationsItemsDeleteManyResponse =
    utils::BodyResponse<"ConversationObject", components::ConversationObject>(kPkg,
                                                                              "ConversationsItemsDeleteManyResponse"sv);
// Built from its own field table, not as a body response, because the body is a union. HTTPMeta is
// tagged "-" and so stays out of the JSON.
VORN_RECORD_WITHOUT_JSON(ConversationsItemsRetrieveResponse);
// Like the bulk delete, removing one item returns the conversation and not the removed item.
constinit const TypeDesc ConversationsItemsDeleteResponse =
    utils::BodyResponse<"ConversationObject", components::ConversationObject>(kPkg,
                                                                              "ConversationsItemsDeleteResponse"sv);

// The last entry is the response field to fill and must equal the name given to
// ConversationsDeleteResponse.
constexpr ResponseContent kDeletedContent[] = {
    {"application/json"sv, ContentKind::JSON, "ConversationDeletedObject"sv}};
// Lists 200 as the only success status, with the JSON receipt as its content.
constexpr SuccessStatus kDeletedSuccess[] = {{200, kDeletedContent}};

// Used without an ID to create and to list; the HTTP method tells the two operations apart.
constexpr std::string_view kConversationsCollectionPath = "/api/v1/llm/conversations"sv;
// The placeholder name must equal the name= part of the ConversationID tag, or the path cannot be
// filled.
constexpr std::string_view kConversationPath = "/api/v1/llm/conversations/{conversation_id}"sv;
// Shared by listing, creating and bulk deletion, which differ in method and request type.
constexpr std::string_view kItemsPath = "/api/v1/llm/conversations/{conversation_id}/items"sv;
// Two placeholders: conv_abc123 and item_abc123 give
// /api/v1/llm/conversations/conv_abc123/items/item_abc123.
constexpr std::string_view kConversationsItemPath = "/api/v1/llm/conversations/{conversation_id}/items/{item_id}"sv;

// The whole request record is the body here, which is possible because the path takes no
// parameter. The operations with an ID in the path and a body use kJSONBodyField instead.
constinit const OperationDesc kConversationsCreate{.OperationID = "conversations.create"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kConversationsCollectionPath,
                                                   .RequestType = &components::CreateConversationRequest,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &ConversationsCreateResponse,
                                                   .Success = utils::JSONAnswer<"ConversationObject">};
// Sets no Body: every field of the request record is a query parameter.
constinit const OperationDesc kConversationsList{.OperationID = "conversations.list"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kConversationsCollectionPath,
                                                 .RequestType = &ConversationsListRequest,
                                                 .ResponseType = &ConversationsListResponse,
                                                 .Success = utils::JSONAnswer<"ConversationListObject">};
constinit const OperationDesc kConversationsRetrieve{.OperationID = "conversations.retrieve"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kConversationPath,
                                                     .RequestType = &ConversationsRetrieveRequest,
                                                     .ResponseType = &ConversationsRetrieveResponse,
                                                     .Success = utils::JSONAnswer<"ConversationObject">};
// Updates go out as POST to the path that retrieve reads with GET. Only the Body field is sent as
// JSON; the ID is taken out for the path.
constinit const OperationDesc kConversationsUpdate{.OperationID = "conversations.update"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kConversationPath,
                                                   .RequestType = &ConversationsUpdateRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &ConversationsUpdateResponse,
                                                   .Success = utils::JSONAnswer<"ConversationObject">};
// The one operation here with its own success table instead of the shared JSON answer.
constinit const OperationDesc kConversationsDelete{.OperationID = "conversations.delete"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kConversationPath,
                                                   .RequestType = &ConversationsDeleteRequest,
                                                   .ResponseType = &ConversationsDeleteResponse,
                                                   .Success = kDeletedSuccess};
// The command row for this operation adds the paging; this descriptor covers a single page
// request.
constinit const OperationDesc kConversationsItemsList{.OperationID = "conversations.items.list"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = kItemsPath,
                                                      .RequestType = &ConversationsItemsListRequest,
                                                      .ResponseType = &ConversationsItemsListResponse,
                                                      .Success = utils::JSONAnswer<"Object">};
// Shares its path with the items list, so the method decides whether items are read or added.
constinit const OperationDesc kConversationsItemsCreate{.OperationID = "conversations.items.create"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = kItemsPath,
                                                        .RequestType = &ConversationsItemsCreateRequest,
                                                        .Body = &utils::kJSONBodyField,
                                                        .ResponseType = &ConversationsItemsCreateResponse,
                                                        .Success = utils::JSONAnswer<"Object">};
// A DELETE with a JSON body: the path stops at the collection, and the body says which items go.
// Dropping the Body entry would lose the list of IDs.
constinit const OperationDesc kConversationsItemsDeleteMany{.OperationID = "conversations.items.deleteMany"sv,
                                                            .HTTPMethod = "DELETE"sv,
                                                            .PathTemplate = kItemsPath,
                                                            .RequestType = &ConversationsItemsDeleteManyRequest,
                                                            .Body = &utils::kJSONBodyField,
                                                            .ResponseType = &ConversationsItemsDeleteManyResponse,
                                                            .Success = utils::JSONAnswer<"ConversationObject">};
// "OneOf" is the field of ConversationsItemsRetrieveResponse that receives the item, whichever
// kind it turns out to be.
constinit const OperationDesc kConversationsItemsRetrieve{.OperationID = "conversations.items.retrieve"sv,
                                                          .HTTPMethod = "GET"sv,
                                                          .PathTemplate = kConversationsItemPath,
                                                          .RequestType = &ConversationsItemsRetrieveRequest,
                                                          .ResponseType = &ConversationsItemsRetrieveResponse,
                                                          .Success = utils::JSONAnswer<"OneOf">};
// Needs no Body, since both IDs are in the path. It differs from the bulk delete in path and
// request, not in the type of its answer.
constinit const OperationDesc kConversationsItemsDelete{.OperationID = "conversations.items.delete"sv,
                                                        .HTTPMethod = "DELETE"sv,
                                                        .PathTemplate = kConversationsItemPath,
                                                        .RequestType = &ConversationsItemsDeleteRequest,
                                                        .ResponseType = &ConversationsItemsDeleteResponse,
                                                        .Success = utils::JSONAnswer<"ConversationObject">};
}  // namespace vorn::sdk::operations
