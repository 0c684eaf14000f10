// Descriptor tables of the response items, their content parts and the computer actions. Every record has
// JSON operations of its own; a constant key is always written and only compared when present, so the item
// union can tell its members apart by scoring them all.
#include "api/shared/responseitems.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Enumerations (all open) ------------------------------------------------------------------

constexpr std::string_view kResponseItemStatusValues[] = {"in_progress"sv, "completed"sv, "incomplete"sv};
// The record macros below are given only a record's name, so the field table must be called k, the
// name, then Fields, and must stand above its macro. A renamed table or a macro moved above its
// table no longer matches.
constexpr FieldDesc kInputTokensDetailsFields[] = {
    {"CachedTokens"sv, kInt64, R"(json:"cached_tokens")"sv},
};
constexpr FieldDesc kOutputTokensDetailsFields[] = {
    {"ReasoningTokens"sv, kInt64, R"(json:"reasoning_tokens")"sv},
};
// Bytes is a list of JSON numbers, held as doubles, and not a byte string. The key has no
// omitzero, so unlike the bytes of LogProbToken it is not dropped when the list is unset.
constexpr FieldDesc kTopLogProbFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
    {"Logprob"sv, kDouble, R"(json:"logprob")"sv},
    {"Bytes"sv, ListOf(kDouble), R"(json:"bytes")"sv},
};
// The constant in type_ must stay equal to the key this record has in kAnnotationMembers, since
// the Annotation union picks its member by that text. The same holds for the other three
// annotation records.
constexpr FieldDesc kURLCitationFields[] = {
    {"type_"sv, kText, R"(const:"url_citation" json:"type")"sv},
    {"EndIndex"sv, kInt64, R"(json:"end_index")"sv},
    {"StartIndex"sv, kInt64, R"(json:"start_index")"sv},
    {"Title"sv, kText, R"(json:"title")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};
constexpr FieldDesc kSummaryTextFields[] = {
    {"type_"sv, kText, R"(const:"summary_text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};

// ---- Item references and compaction items -----------------------------------------------------

constexpr FieldDesc kItemReferenceFields[] = {
    {"type_"sv, Ptr(kText), R"(const:"item_reference" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
};
// Both content and encrypted_content are plain text to the descriptor. Only the encrypted form and
// created_by may be missing, and they are then left out when the item is written.
constexpr FieldDesc kResponseCompactionItemFields[] = {
    {"type_"sv, kText, R"(const:"compaction" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Content"sv, kText, R"(json:"content")"sv},
    {"EncryptedContent"sv, Ptr(kText), R"(json:"encrypted_content,omitzero")"sv},
    {"CreatedBy"sv, Ptr(kText), R"(json:"created_by,omitzero")"sv},
};
// A message's content is either one text or a list of parts: "hi" goes to Str, and [{"type":
// "input_text", "text": "hi"}] goes to the list member, whose elements are then resolved one by
// one by InputMessageContent.
constexpr UnionMemberDesc kInputMessageContent1Members[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(InputMessageContent)},
};
// The second column holds the values of the type key, and each must equal the constant in that
// record's own field table. A mismatch would send a part to a record whose constant then fails to
// compare.
constexpr UnionMemberDesc kOutputMessageContentMembers[] = {
    {"OutputText"sv, "output_text"sv, OutputText},
    {"Refusal"sv, "refusal"sv, Refusal},
};
// The summary key is always written, while content is left out when unset. encrypted_content and
// status are nullable rather than plain optional, so an explicit null can be held as well as a
// missing key. Status is only defined further down: a table refers to a descriptor and does not
// read it, so an earlier declaration is enough.
constexpr FieldDesc kReasoningFields[] = {
    {"type_"sv, kText, R"(const:"reasoning" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Summary"sv, ListOf(SummaryText), R"(json:"summary")"sv},
    {"Content"sv, ListOf(ReasoningText), R"(json:"content,omitzero")"sv},
    {"EncryptedContent"sv, NullableOf(kText), R"(json:"encrypted_content,omitzero")"sv},
    {"Status"sv, NullableOf(Status), R"(json:"status,omitzero")"sv},
};
constexpr FieldDesc kReasoningTextFields[] = {
    {"type_"sv, kText, R"(const:"reasoning_text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// The text of a refusal sits in a key of the same name as the constant: {"type": "refusal",
// "refusal": "..."}. Both content unions, that of input and that of output messages, use this one
// record.
constexpr FieldDesc kRefusalFields[] = {
    {"type_"sv, kText, R"(const:"refusal" json:"type")"sv},
    {"Refusal"sv, kText, R"(json:"refusal")"sv},
};

// ---- Content parts and annotations ------------------------------------------------------------

constexpr FieldDesc kInputTextFields[] = {
    {"type_"sv, kText, R"(const:"input_text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// This record has no constant key, so nothing in its JSON names its kind; it has to be read where
// the field's type already says what it is. Both sources are optional, and {} fits it.
constexpr FieldDesc kInputImageMaskFields[] = {
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"ImageURL"sv, Ptr(kText), R"(json:"image_url,omitzero")"sv},
};
// The file may come as inline data, an id or a URL. The table makes all three optional and does
// not demand that one is given, so a part with only its type still fits the record.
constexpr FieldDesc kInputFileFields[] = {
    {"type_"sv, kText, R"(const:"input_file" json:"type")"sv},
    {"FileData"sv, Ptr(kText), R"(json:"file_data,omitzero")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"FileURL"sv, Ptr(kText), R"(json:"file_url,omitzero")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename,omitzero")"sv},
};
constexpr FieldDesc kFileCitationFields[] = {
    {"type_"sv, kText, R"(const:"file_citation" json:"type")"sv},
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"Index"sv, kInt64, R"(json:"index")"sv},
};
constexpr FieldDesc kContainerFileCitationFields[] = {
    {"type_"sv, kText, R"(const:"container_file_citation" json:"type")"sv},
    {"ContainerID"sv, kText, R"(json:"container_id")"sv},
    {"EndIndex"sv, kInt64, R"(json:"end_index")"sv},
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"StartIndex"sv, kInt64, R"(json:"start_index")"sv},
};
constexpr FieldDesc kFilePathFields[] = {
    {"type_"sv, kText, R"(const:"file_path" json:"type")"sv},
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Index"sv, kInt64, R"(json:"index")"sv},
};
// Unlike in LogProb and TopLogProb, bytes is left out when unset, and there is no list of
// alternatives. That makes this a separate record and not a shorter use of LogProb.
constexpr FieldDesc kLogProbTokenFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
    {"Logprob"sv, kDouble, R"(json:"logprob")"sv},
    {"Bytes"sv, ListOf(kDouble), R"(json:"bytes,omitzero")"sv},
};

// ---- Computer use -----------------------------------------------------------------------------

constexpr FieldDesc kComputerToolCallFields[] = {
    {"type_"sv, kText, R"(const:"computer_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, ComputerAction, R"(json:"action")"sv},
    {"PendingSafetyChecks"sv, ListOf(PendingSafetyCheck), R"(json:"pending_safety_checks")"sv},
    {"Status"sv, Status, R"(json:"status")"sv},
};
// Only call_id and the screenshot are required. The checks are a different record from the pending
// ones, because here only the id of a check has to be repeated while its code and message may be
// left out.
constexpr FieldDesc kComputerToolCallOutputFields[] = {
    {"type_"sv, kText, R"(const:"computer_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, ComputerScreenshot, R"(json:"output")"sv},
    {"AcknowledgedSafetyChecks"sv, ListOf(AcknowledgedSafetyCheck), R"(json:"acknowledged_safety_checks,omitzero")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
};
constexpr FieldDesc kComputerScreenshotFields[] = {
    {"type_"sv, kText, R"(const:"computer_screenshot" json:"type")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"ImageURL"sv, Ptr(kText), R"(json:"image_url,omitzero")"sv},
};
constexpr FieldDesc kPendingSafetyCheckFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
constexpr FieldDesc kAcknowledgedSafetyCheckFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Code"sv, Ptr(kText), R"(json:"code,omitzero")"sv},
    {"Message"sv, Ptr(kText), R"(json:"message,omitzero")"sv},
};
constexpr FieldDesc kDoubleClickActionFields[] = {
    {"type_"sv, kText, R"(const:"double_click" json:"type")"sv},
    {"X"sv, kInt64, R"(json:"x")"sv},
    {"Y"sv, kInt64, R"(json:"y")"sv},
};
// The path is a list of points, each a Path record with one x and y, so the record named Path is a
// single step: [{"x": 1, "y": 2}, {"x": 5, "y": 2}] is a drag of two points.
constexpr FieldDesc kDragActionFields[] = {
    {"type_"sv, kText, R"(const:"drag" json:"type")"sv},
    {"Path"sv, ListOf(Path), R"(json:"path")"sv},
};
constexpr FieldDesc kPathFields[] = {
    {"X"sv, kInt64, R"(json:"x")"sv},
    {"Y"sv, kInt64, R"(json:"y")"sv},
};
constexpr FieldDesc kKeyPressActionFields[] = {
    {"type_"sv, kText, R"(const:"keypress" json:"type")"sv},
    {"Keys"sv, ListOf(kText), R"(json:"keys")"sv},
};
constexpr FieldDesc kMoveActionFields[] = {
    {"type_"sv, kText, R"(const:"move" json:"type")"sv},
    {"X"sv, kInt64, R"(json:"x")"sv},
    {"Y"sv, kInt64, R"(json:"y")"sv},
};
// The constant is the whole payload, as it is for WaitAction. Without it this action would be {}
// and nothing would tell the two apart.
constexpr FieldDesc kScreenshotActionFields[] = {
    {"type_"sv, kText, R"(const:"screenshot" json:"type")"sv},
};
// scroll_x and scroll_y are the scroll amounts, kept apart from the pointer position in x and y.
// None of the four has omitzero, so a zero is written and not dropped.
constexpr FieldDesc kScrollActionFields[] = {
    {"type_"sv, kText, R"(const:"scroll" json:"type")"sv},
    {"ScrollX"sv, kInt64, R"(json:"scroll_x")"sv},
    {"ScrollY"sv, kInt64, R"(json:"scroll_y")"sv},
    {"X"sv, kInt64, R"(json:"x")"sv},
    {"Y"sv, kInt64, R"(json:"y")"sv},
};
// Key and value coincide for this action: {"type": "type", "text": "hi"} is the typing of "hi".
constexpr FieldDesc kTypeActionFields[] = {
    {"type_"sv, kText, R"(const:"type" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
constexpr FieldDesc kWaitActionFields[] = {
    {"type_"sv, kText, R"(const:"wait" json:"type")"sv},
};

// ---- Web search calls -------------------------------------------------------------------------

constexpr FieldDesc kWebSearchToolCallFields[] = {
    {"type_"sv, kText, R"(const:"web_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Action"sv, WebSearchAction, R"(json:"action")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
};
constexpr FieldDesc kSearchActionSourceFields[] = {
    {"type_"sv, kText, R"(const:"url" json:"type")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};
constexpr FieldDesc kOpenPageActionFields[] = {
    {"type_"sv, kText, R"(const:"open_page" json:"type")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};
constexpr FieldDesc kFindActionFields[] = {
    {"type_"sv, kText, R"(const:"find" json:"type")"sv},
    {"Pattern"sv, kText, R"(json:"pattern")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};
constexpr FieldDesc kCodeInterpreterOutputLogsFields[] = {
    {"type_"sv, kText, R"(const:"logs" json:"type")"sv},
    {"Logs"sv, kText, R"(json:"logs")"sv},
};
constexpr FieldDesc kCodeInterpreterOutputImageFields[] = {
    {"type_"sv, kText, R"(const:"image" json:"type")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};

// ---- Function, custom, file search, image generation and shell calls -------------------------

constexpr FieldDesc kFunctionToolCallFields[] = {
    {"type_"sv, kText, R"(const:"function_call" json:"type")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
};
constexpr FieldDesc kFunctionToolCallOutputFields[] = {
    {"type_"sv, kText, R"(const:"function_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
};
// Input is plain text, where a function call has arguments. There is no status field, in the call
// or in its output, unlike the function pair above.
constexpr FieldDesc kCustomToolCallFields[] = {
    {"type_"sv, kText, R"(const:"custom_tool_call" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Input"sv, kText, R"(json:"input")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
};
constexpr FieldDesc kCustomToolCallOutputFields[] = {
    {"type_"sv, kText, R"(const:"custom_tool_call_output" json:"type")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
};
// Attribute values are scalars only. A list or an object matches no member here and is kept raw by
// the union's last argument, so one such value does not make the search result fail.
constexpr UnionMemberDesc kFileSearchResultAttributesMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Boolean"sv, "boolean"sv, kBool},
    {"Number"sv, "number"sv, kDouble},
};
constexpr FieldDesc kImageGenerationCallFields[] = {
    {"type_"sv, kText, R"(const:"image_generation_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"Result"sv, kText, R"(json:"result")"sv},
    {"Background"sv, Ptr(kText), R"(json:"background,omitzero")"sv},
    {"OutputFormat"sv, Ptr(kText), R"(json:"output_format,omitzero")"sv},
    {"Quality"sv, Ptr(kText), R"(json:"quality,omitzero")"sv},
    {"Size"sv, Ptr(kText), R"(json:"size,omitzero")"sv},
    {"RevisedPrompt"sv, Ptr(kText), R"(json:"revised_prompt,omitzero")"sv},
};
// The command is a list of words, while ShellCallAction below holds one optional text, so the two
// cannot share a table although both have the constant "exec". Env is required and is written even
// when it has no entries; the timeout is in milliseconds.
constexpr FieldDesc kLocalShellActionFields[] = {
    {"type_"sv, kText, R"(const:"exec" json:"type")"sv},
    {"Command"sv, ListOf(kText), R"(json:"command")"sv},
    {"Env"sv, MapOf(kText), R"(json:"env")"sv},
    {"TimeoutMs"sv, Ptr(kInt64), R"(json:"timeout_ms,omitzero")"sv},
    {"User"sv, Ptr(kText), R"(json:"user,omitzero")"sv},
    {"WorkingDirectory"sv, Ptr(kText), R"(json:"working_directory,omitzero")"sv},
};
constexpr FieldDesc kLocalShellCallFields[] = {
    {"type_"sv, kText, R"(const:"local_shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, LocalShellAction, R"(json:"action")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
};
// There is no call_id here, unlike in the other call outputs, so id is the only identifier that
// the item carries.
constexpr FieldDesc kLocalShellCallOutputFields[] = {
    {"type_"sv, kText, R"(const:"local_shell_call_output" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Output"sv, kText, R"(json:"output")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
};
constexpr FieldDesc kShellCallActionFields[] = {
    {"type_"sv, kText, R"(const:"exec" json:"type")"sv},
    {"Command"sv, Ptr(kText), R"(json:"command,omitzero")"sv},
    {"TimeoutMs"sv, Ptr(kInt64), R"(json:"timeout_ms,omitzero")"sv},
    {"MaxOutputLength"sv, Ptr(kInt64), R"(json:"max_output_length,omitzero")"sv},
};

// ---- MCP items --------------------------------------------------------------------------------

constexpr FieldDesc kMCPToolCallFields[] = {
    {"type_"sv, kText, R"(const:"mcp_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ApprovalRequestID"sv, NullableOf(kText), R"(json:"approval_request_id,omitzero")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
    {"Output"sv, Ptr(kText), R"(json:"output,omitzero")"sv},
};
constexpr FieldDesc kMCPApprovalRequestFields[] = {
    {"type_"sv, kText, R"(const:"mcp_approval_request" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
};
// approve is a plain boolean without omitzero, so a refusal is written as "approve": false and
// does not vanish from the JSON. approval_request_id ties the answer to the id of the
// mcp_approval_request item.
constexpr FieldDesc kMCPApprovalResponseFields[] = {
    {"type_"sv, kText, R"(const:"mcp_approval_response" json:"type")"sv},
    {"ApprovalRequestID"sv, kText, R"(json:"approval_request_id")"sv},
    {"Approve"sv, kBool, R"(json:"approve")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Reason"sv, Ptr(kText), R"(json:"reason,omitzero")"sv},
};
// The tools key is required even when error is set, so a listing that failed still carries a list.
constexpr FieldDesc kMCPListToolsFields[] = {
    {"type_"sv, kText, R"(const:"mcp_list_tools" json:"type")"sv}, {"ID"sv, kText, R"(json:"id")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},          {"Tools"sv, ListOf(MCPTool), R"(json:"tools")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
};
// The input schema and the annotations are maps of arbitrary JSON values, so a tool's schema
// passes through without being described here. Only the name and the input schema are required.
constexpr FieldDesc kMCPToolFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"InputSchema"sv, MapOf(kAny), R"(json:"input_schema")"sv},
    {"Annotations"sv, MapOf(kAny), R"(json:"annotations,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
};

// Four enumerations take their values from this one list: Status, OutputMessageStatus,
// OutputAudioItemStatus and ShellCallStatus. A value added to the list reaches all of them, while
// the code interpreter and file search statuses have lists of their own.
VORN_OPEN_ENUM_OF(Status, kResponseItemStatusValues);
VORN_OPEN_ENUM(InputMessageRole, "user"sv, "assistant"sv, "system"sv, "developer"sv);

// ---- Messages and reasoning -------------------------------------------------------------------

constexpr FieldDesc kInputMessageFields[] = {
    {"type_"sv, Ptr(kText), R"(const:"message" json:"type")"sv},
    {"Role"sv, InputMessageRole, R"(json:"role")"sv},
    {"Content"sv, InputMessageContent1, R"(json:"content")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(OutputMessageStatus, kResponseItemStatusValues);
VORN_OPEN_ENUM(OutputMessagePhase, "commentary"sv, "final_answer"sv);
// The role is a second constant beside the type. It separates this record from InputMessage, which
// has the same type: a message with role "user" fails the comparison here and can only be an
// InputMessage. Id, status and a list as content are required as well, so plain text content does
// not fit.
constexpr FieldDesc kOutputMessageFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"role"sv, kText, R"(const:"assistant" json:"role")"sv},
    {"Content"sv, ListOf(OutputMessageContent), R"(json:"content")"sv},
    {"Status"sv, OutputMessageStatus, R"(json:"status")"sv},
    {"Phase"sv, Ptr(OutputMessagePhase), R"(json:"phase,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(OutputAudioItemStatus, kResponseItemStatusValues);
constexpr FieldDesc kOutputAudioItemFields[] = {
    {"type_"sv, kText, R"(const:"output_audio" json:"type")"sv}, {"Data"sv, kText, R"(json:"data")"sv},
    {"Transcript"sv, kText, R"(json:"transcript")"sv},           {"ID"sv, kText, R"(json:"id")"sv},
    {"Status"sv, OutputAudioItemStatus, R"(json:"status")"sv},
};
VORN_OPEN_ENUM(InputImageDetail, "high"sv, "low"sv, "auto"sv, "original"sv);
// Detail is optional but has a default and no omitzero: when it is not set, "auto" stands in for
// it, and the key is not left out. The image itself may be named by a file id or a URL, and the
// table demands neither.
constexpr FieldDesc kInputImageFields[] = {
    {"type_"sv, kText, R"(const:"input_image" json:"type")"sv},
    {"Detail"sv, Ptr(InputImageDetail), R"(default:"auto" json:"detail")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"ImageURL"sv, Ptr(kText), R"(json:"image_url,omitzero")"sv},
};
VORN_OPEN_ENUM(InputAudioFormat, "mp3"sv, "wav"sv);
constexpr FieldDesc kInputAudioInputAudioFields[] = {
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Format"sv, InputAudioFormat, R"(json:"format")"sv},
};
VORN_OPEN_ENUM(Button, "left"sv, "right"sv, "wheel"sv, "back"sv, "forward"sv);
constexpr FieldDesc kClickActionFields[] = {
    {"type_"sv, kText, R"(const:"click" json:"type")"sv},
    {"Button"sv, Button, R"(json:"button")"sv},
    {"X"sv, kInt64, R"(json:"x")"sv},
    {"Y"sv, kInt64, R"(json:"y")"sv},
};
// This holds the three common item statuses plus "interpreting" and "failed", so it cannot share
// kResponseItemStatusValues.
VORN_OPEN_ENUM(CodeInterpreterToolCallStatus, "in_progress"sv, "completed"sv, "incomplete"sv, "interpreting"sv,
               "failed"sv);

// ---- Code interpreter calls -------------------------------------------------------------------

constexpr FieldDesc kCodeInterpreterToolCallFields[] = {
    {"type_"sv, kText, R"(const:"code_interpreter_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Code"sv, Ptr(kText), R"(json:"code")"sv},
    {"ContainerID"sv, kText, R"(json:"container_id")"sv},
    {"Outputs"sv, ListOf(CodeInterpreterOutput), R"(json:"outputs")"sv},
    {"Status"sv, CodeInterpreterToolCallStatus, R"(json:"status")"sv},
};
VORN_OPEN_ENUM(FileSearchToolCallStatus, "in_progress"sv, "searching"sv, "completed"sv, "incomplete"sv, "failed"sv);
// Queries is always written, while results is left out when unset, so a call can be held before it
// has any results.
constexpr FieldDesc kFileSearchToolCallFields[] = {
    {"type_"sv, kText, R"(const:"file_search_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Queries"sv, ListOf(kText), R"(json:"queries")"sv},
    {"Status"sv, FileSearchToolCallStatus, R"(json:"status")"sv},
    {"Results"sv, ListOf(FileSearchResult), R"(json:"results,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(ShellCallStatus, kResponseItemStatusValues);
constexpr FieldDesc kShellCallFields[] = {
    {"type_"sv, kText, R"(const:"shell_call" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Action"sv, ShellCallAction, R"(json:"action")"sv},
    {"Status"sv, ShellCallStatus, R"(json:"status")"sv},
};
VORN_OPEN_ENUM(ShellCallOutputType, "exit"sv, "timeout"sv);
// Type is an enumeration and not a constant, so one record covers both endings. The exit code is
// optional because 0 is a real exit code: an exit gives {"type": "exit", "exit_code": 0}, while a
// timeout has no number to give, and the key is still not dropped.
constexpr FieldDesc kShellCallOutputOutcomeFields[] = {
    {"Type"sv, ShellCallOutputType, R"(json:"type")"sv},
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code")"sv},
};
VORN_RECORD(InputTokensDetails);
VORN_RECORD(OutputTokensDetails);

// ---- Leaf records -----------------------------------------------------------------------------

constexpr FieldDesc kUsageFields[] = {
    {"InputTokens"sv, kInt64, R"(json:"input_tokens")"sv},
    {"InputTokensDetails"sv, InputTokensDetails, R"(json:"input_tokens_details")"sv},
    {"OutputTokens"sv, kInt64, R"(json:"output_tokens")"sv},
    {"OutputTokensDetails"sv, OutputTokensDetails, R"(json:"output_tokens_details")"sv},
    {"TotalTokens"sv, kInt64, R"(json:"total_tokens")"sv},
};

VORN_RECORD(Usage);
VORN_RECORD(TopLogProb);
// The alternatives are TopLogProb records, which have no alternatives themselves, so the nesting
// ends after one level.
constexpr FieldDesc kLogProbFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
    {"Logprob"sv, kDouble, R"(json:"logprob")"sv},
    {"Bytes"sv, ListOf(kDouble), R"(json:"bytes")"sv},
    {"TopLogprobs"sv, ListOf(TopLogProb), R"(json:"top_logprobs")"sv},
};
VORN_RECORD(URLCitation);
VORN_RECORD(SummaryText);
VORN_RECORD(ItemReference);
VORN_RECORD(ResponseCompactionItem);

VORN_RECORD(InputMessage);
// The true keeps content that is neither a text nor a list as raw JSON instead of failing, so the
// enclosing message can still be read.
VORN_UNION(InputMessageContent1, ""sv, true);
VORN_RECORD(OutputMessage);
// The member is chosen by the value of "type". A part with a type outside the table, for example
// "input_text", is kept raw, though the same part is known to the input side's
// InputMessageContent.
VORN_UNION(OutputMessageContent, "type"sv, true);
VORN_RECORD(OutputAudioItem);
VORN_RECORD(Reasoning);
VORN_RECORD(ReasoningText);
VORN_RECORD(Refusal);

VORN_RECORD(InputText);
VORN_RECORD(InputImage);
VORN_RECORD(InputImageMask);
VORN_RECORD(InputFile);
// The second column holds member names and not type values, since this union is not resolved by
// the type key: a bare text is also allowed and has no key to look at. Output texts and refusals
// are members so that earlier assistant answers can be sent back as input.
constexpr UnionMemberDesc kInputMessageContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"InputText"sv, "InputText"sv, InputText},
    {"InputImage"sv, "InputImage"sv, InputImage},
    {"InputFile"sv, "InputFile"sv, InputFile},
    {"InputAudio"sv, "InputAudio"sv, InputAudio},
    {"OutputText"sv, "OutputText"sv, OutputText},
    {"Refusal"sv, "Refusal"sv, Refusal},
};
VORN_UNION(InputMessageContent, ""sv, true);
VORN_RECORD(InputAudioInputAudio);
// The payload sits one level deeper than in the other input parts: {"type": "input_audio",
// "input_audio": {"data": "...", "format": "wav"}}. Hence the separate InputAudioInputAudio record
// for the inner object.
constexpr FieldDesc kInputAudioFields[] = {
    {"type_"sv, kText, R"(const:"input_audio" json:"type")"sv},
    {"InputAudio"sv, InputAudioInputAudio, R"(json:"input_audio")"sv},
};
VORN_RECORD(InputAudio);
VORN_RECORD(FileCitation);
VORN_RECORD(ContainerFileCitation);
constexpr UnionMemberDesc kAnnotationMembers[] = {
    {"FileCitation"sv, "file_citation"sv, FileCitation},
    {"URLCitation"sv, "url_citation"sv, URLCitation},
    {"ContainerFileCitation"sv, "container_file_citation"sv, ContainerFileCitation},
    {"FilePath"sv, "file_path"sv, FilePath},
};
// An annotation with an unlisted type is kept raw, so a new kind does not make the whole text part
// fail. FilePath is defined only after this line, which works because the member table just refers
// to it.
VORN_UNION(Annotation, "type"sv, true);
VORN_RECORD(FilePath);
VORN_RECORD(LogProb);
// Annotations and logprobs are left out when unset, so a text part can be as short as {"type":
// "output_text", "text": "hi"}.
constexpr FieldDesc kOutputTextFields[] = {
    {"type_"sv, kText, R"(const:"output_text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Annotations"sv, ListOf(Annotation), R"(json:"annotations,omitzero")"sv},
    {"Logprobs"sv, ListOf(LogProb), R"(json:"logprobs,omitzero")"sv},
};
VORN_RECORD(OutputText);
VORN_RECORD(LogProbToken);

VORN_RECORD(ComputerToolCall);
VORN_RECORD(ComputerToolCallOutput);
VORN_RECORD(ComputerScreenshot);
VORN_RECORD(PendingSafetyCheck);
VORN_RECORD(AcknowledgedSafetyCheck);
VORN_RECORD(ClickAction);
VORN_RECORD(DoubleClickAction);
VORN_RECORD(DragAction);
VORN_RECORD(Path);
VORN_RECORD(KeyPressAction);
VORN_RECORD(MoveAction);
VORN_RECORD(ScreenshotAction);
VORN_RECORD(ScrollAction);
VORN_RECORD(TypeAction);
VORN_RECORD(WaitAction);
// Each key here repeats the constant of its action's field table, so a new action needs both, plus
// its record macro. {"type": "double_click", "x": 5, "y": 7} is looked up as "double_click" and
// read as a DoubleClickAction.
constexpr UnionMemberDesc kComputerActionMembers[] = {
    {"ClickAction"sv, "click"sv, ClickAction},    {"DoubleClickAction"sv, "double_click"sv, DoubleClickAction},
    {"DragAction"sv, "drag"sv, DragAction},       {"KeyPressAction"sv, "keypress"sv, KeyPressAction},
    {"MoveAction"sv, "move"sv, MoveAction},       {"ScreenshotAction"sv, "screenshot"sv, ScreenshotAction},
    {"ScrollAction"sv, "scroll"sv, ScrollAction}, {"TypeAction"sv, "type"sv, TypeAction},
    {"WaitAction"sv, "wait"sv, WaitAction},
};
VORN_UNION(ComputerAction, "type"sv, true);

VORN_RECORD(WebSearchToolCall);
VORN_RECORD(SearchActionSource);
// Sources may be left out, but a source that is given needs its URL. Its constant "url" is not a
// key of any union here, as the list has one element type only.
constexpr FieldDesc kSearchActionFields[] = {
    {"type_"sv, kText, R"(const:"search" json:"type")"sv},
    {"Query"sv, kText, R"(json:"query")"sv},
    {"Sources"sv, ListOf(SearchActionSource), R"(json:"sources,omitzero")"sv},
};
VORN_RECORD(SearchAction);
VORN_RECORD(OpenPageAction);
VORN_RECORD(FindAction);
// These keys are the short action names, "search", "open_page" and "find", and not the
// "web_search_call" of the item that holds the action.
constexpr UnionMemberDesc kWebSearchActionMembers[] = {
    {"SearchAction"sv, "search"sv, SearchAction},
    {"OpenPageAction"sv, "open_page"sv, OpenPageAction},
    {"FindAction"sv, "find"sv, FindAction},
};
VORN_UNION(WebSearchAction, "type"sv, true);

VORN_RECORD(CodeInterpreterToolCall);
VORN_RECORD(CodeInterpreterOutputLogs);
VORN_RECORD(CodeInterpreterOutputImage);
constexpr UnionMemberDesc kCodeInterpreterOutputMembers[] = {
    {"CodeInterpreterOutputLogs"sv, "logs"sv, CodeInterpreterOutputLogs},
    {"CodeInterpreterOutputImage"sv, "image"sv, CodeInterpreterOutputImage},
};
// The type decides between text logs and an image URL. An output of another kind stays raw inside
// the list, and the outputs around it are still read.
VORN_UNION(CodeInterpreterOutput, "type"sv, true);

VORN_RECORD(FunctionToolCall);
VORN_RECORD(FunctionToolCallOutput);
VORN_RECORD(CustomToolCall);
VORN_RECORD(CustomToolCallOutput);
VORN_RECORD(FileSearchToolCall);
VORN_UNION(FileSearchResultAttributes, ""sv, true);
// Every field is optional, so even {} is a valid result. The optional score keeps a real 0 apart
// from a missing score.
constexpr FieldDesc kFileSearchResultFields[] = {
    {"Attributes"sv, MapOf(FileSearchResultAttributes), R"(json:"attributes,omitzero")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename,omitzero")"sv},
    {"Score"sv, Ptr(kDouble), R"(json:"score,omitzero")"sv},
    {"Text"sv, Ptr(kText), R"(json:"text,omitzero")"sv},
};
VORN_RECORD(FileSearchResult);
VORN_RECORD(ImageGenerationCall);
VORN_RECORD(LocalShellAction);
VORN_RECORD(LocalShellCall);
VORN_RECORD(LocalShellCallOutput);
VORN_RECORD(ShellCall);
VORN_RECORD(ShellCallAction);
VORN_RECORD(ShellCallOutputOutcome);
// Stdout and stderr are both required, so a silent command gives empty texts and not missing keys.
// The outcome says how the command ended.
constexpr FieldDesc kShellCallOutputOutputFields[] = {
    {"Stdout"sv, kText, R"(json:"stdout")"sv},
    {"Stderr"sv, kText, R"(json:"stderr")"sv},
    {"Outcome"sv, ShellCallOutputOutcome, R"(json:"outcome")"sv},
};
VORN_RECORD(ShellCallOutputOutput);
// Output is one record with both streams, where the local shell output has a single text. Status
// uses the shared optional Status and not ShellCallStatus, which belongs to the call itself.
constexpr FieldDesc kShellCallOutputFields[] = {
    {"type_"sv, kText, R"(const:"shell_call_output" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CallID"sv, kText, R"(json:"call_id")"sv},
    {"Output"sv, ShellCallOutputOutput, R"(json:"output")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
};
VORN_RECORD(ShellCallOutput);

VORN_RECORD(MCPToolCall);
VORN_RECORD(MCPApprovalRequest);
VORN_RECORD(MCPApprovalResponse);
VORN_RECORD(MCPListTools);

// ---- The item union ---------------------------------------------------------------------------

// Declaration order is also the order of trial, tie-breaking and encoding.
constexpr UnionMemberDesc kItemMembers[] = {
    {"InputMessage"sv, "InputMessage"sv, InputMessage},
    {"OutputMessage"sv, "OutputMessage"sv, OutputMessage},
    {"OutputAudioItem"sv, "OutputAudioItem"sv, OutputAudioItem},
    {"FileSearchToolCall"sv, "FileSearchToolCall"sv, FileSearchToolCall},
    {"ComputerToolCall"sv, "ComputerToolCall"sv, ComputerToolCall},
    {"ComputerToolCallOutput"sv, "ComputerToolCallOutput"sv, ComputerToolCallOutput},
    {"WebSearchToolCall"sv, "WebSearchToolCall"sv, WebSearchToolCall},
    {"FunctionToolCall"sv, "FunctionToolCall"sv, FunctionToolCall},
    {"FunctionToolCallOutput"sv, "FunctionToolCallOutput"sv, FunctionToolCallOutput},
    {"Reasoning"sv, "Reasoning"sv, Reasoning},
    {"ImageGenerationCall"sv, "ImageGenerationCall"sv, ImageGenerationCall},
    {"CodeInterpreterToolCall"sv, "CodeInterpreterToolCall"sv, CodeInterpreterToolCall},
    {"LocalShellCall"sv, "LocalShellCall"sv, LocalShellCall},
    {"LocalShellCallOutput"sv, "LocalShellCallOutput"sv, LocalShellCallOutput},
    {"ShellCall"sv, "ShellCall"sv, ShellCall},
    {"ShellCallOutput"sv, "ShellCallOutput"sv, ShellCallOutput},
    {"MCPListTools"sv, "MCPListTools"sv, MCPListTools},
    {"MCPApprovalRequest"sv, "MCPApprovalRequest"sv, MCPApprovalRequest},
    {"MCPApprovalResponse"sv, "MCPApprovalResponse"sv, MCPApprovalResponse},
    {"MCPToolCall"sv, "MCPToolCall"sv, MCPToolCall},
    {"CustomToolCall"sv, "CustomToolCall"sv, CustomToolCall},
    {"CustomToolCallOutput"sv, "CustomToolCallOutput"sv, CustomToolCallOutput},
    {"ItemReference"sv, "ItemReference"sv, ItemReference},
    {"ResponseCompactionItem"sv, "ResponseCompactionItem"sv, ResponseCompactionItem},
};

// No single key can choose the member, because input and output messages both have the type
// "message" and a type may be missing altogether. So {"type": "message", "role": "user",
// "content": "hi"} is tried against the members: OutputMessage fails on the role, other records
// fail on their constants, and InputMessage remains. An item that no member takes is kept raw, so
// a list with an unknown item can still be read. Reordering the table can change the result when
// two members score the same.
VORN_UNION(Item, ""sv, true);
// MCPListTools already refers to this descriptor above. The place of the definition does not
// matter for that, but it has to exist once in the program for the reference to link.
VORN_RECORD(MCPTool);
}  // namespace vorn::sdk::components
