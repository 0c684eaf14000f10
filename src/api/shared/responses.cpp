// Descriptor tables of the create body, the response object and the records around a response. Defaults
// fill an absent key on reading and an unset field on writing, so every create body the client sends carries
// the seven settings that have one.
#include "api/shared/responses.h"

#include "api/shared/responseitems.h"
#include "api/shared/responsetools.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Enumerations -----------------------------------------------------------------------------

constexpr std::string_view kTruncationValues[] = {"auto"sv, "disabled"sv};
// Shared by the create body's closed enumeration and the response object's open one, so a value
// added here is accepted in requests and known in responses alike. The create body's default
// "auto" has to stay in the list.
constexpr std::string_view kServiceTierValues[] = {"auto"sv, "default"sv, "flex"sv, "priority"sv};
// Member table of three unions: the create input, the compaction input and the response's
// instructions. The two shapes differ in JSON kind: "hello" fits Str and [{...}] fits ArrayOfItem.
// A member added here reaches all three unions, though only the instructions also keep unknown
// input raw.
constexpr UnionMemberDesc kTextOrItemsMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfItem"sv, "arrayOfItem"sv, ListOf(Item)},
};
// A conversation is given either as bare text or as the record with its id: "abc" fits Str and
// {"id": "abc"} fits Conversation. The descriptor named here is defined further down; the table
// can refer to it because responses.h declares it.
constexpr UnionMemberDesc kResponseConversationMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Conversation"sv, "Conversation"sv, Conversation},
};
// One stop text or several: "END" fits Str, while ["END", "STOP"] fits ArrayOfStr. A list with a
// single text remains a list and isn't folded into Str.
constexpr UnionMemberDesc kResponseStopMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
// The JSON kinds keep the members apart: true fits Boolean, whereas the quoted "true" is a string
// and fits Str.
constexpr UnionMemberDesc kPrefillThinkMembers[] = {
    {"Boolean"sv, "boolean"sv, kBool},
    {"Str"sv, "str"sv, kText},
};
// Both flags are pointers with omitzero, so unset leaves the key out while an explicit false is
// still a set value and is written.
constexpr FieldDesc kResponseStreamOptionsFields[] = {
    {"IncludeUsage"sv, Ptr(kBool), R"(json:"include_usage,omitzero")"sv},
    {"IncludeObfuscation"sv, Ptr(kBool), R"(json:"include_obfuscation,omitzero")"sv},
};
// These defaults are separate from those of the create body's own settings. They apply once an
// audio record is present: an empty one is written with voice "alloy" and format "wav". The create
// body's audio field has no default itself, so leaving it unset adds neither key. "wav" must
// remain one of the values of ResponsesCreateRequestFormat.
constexpr FieldDesc kAudioFields[] = {
    {"Voice"sv, Ptr(kText), R"(default:"alloy" json:"voice")"sv},
    {"Format"sv, Ptr(ResponsesCreateRequestFormat), R"(default:"wav" json:"format")"sv},
};
// Unlike the metadata of the create body, this one has no omitzero, so the option that drops an
// unset map there doesn't apply to an update.
constexpr FieldDesc kUpdateResponseRequestFields[] = {
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
};
// Has the same shape as the input-item page below, with whole response objects as its data. The
// two ids are optional, so a page can come without them, while has_more is a plain flag and not a
// pointer.
constexpr FieldDesc kResponseListObjectFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ResponseObject), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};

// ---- Records around a response ----------------------------------------------------------------

constexpr FieldDesc kErrorFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
// The reason is the required part; the type may be missing and is then left out on writing.
constexpr FieldDesc kIncompleteDetailsFields[] = {
    {"Type"sv, Ptr(kText), R"(json:"type,omitzero")"sv},
    {"Reason"sv, kText, R"(json:"reason")"sv},
};
constexpr FieldDesc kConversationFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
};
// Text has a typed member of its own and Any takes values of other kinds. Since a JSON string also
// fits Any, the two members overlap, unlike those of the text-or-items table.
constexpr UnionMemberDesc kVariablesMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Any"sv, "any"sv, kAny},
};
// The const tag ties the type key to "compaction", so the threshold is the part a caller sets. It
// is a plain integer with no default and no omitzero. The create body and the response object both
// list this record, so a change shows in both.
constexpr FieldDesc kCompactionContextManagementFields[] = {
    {"type_"sv, kText, R"(const:"compaction" json:"type")"sv},
    {"CompactThreshold"sv, kInt64, R"(json:"compact_threshold")"sv},
};

// ---- Compaction, deletion and input-item pages ------------------------------------------------

constexpr FieldDesc kCompactResponseRequestFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Input"sv, Ptr(CompactResponseRequestInput), R"(json:"input,omitzero")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id,omitzero")"sv},
};
// The creation time is an integer here but a double in the response object, so code that handles
// both can't assume one number type. The const value "response.compaction" also sets this apart
// from the plain "response".
constexpr FieldDesc kCompactedResponseFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"object"sv, kText, R"(const:"response.compaction" json:"object")"sv},
    {"Output"sv, ListOf(Item), R"(json:"output")"sv},
    {"Usage"sv, Usage, R"(json:"usage")"sv},
};
// The object key has the same fixed value, "response", as a full response object, so that key
// alone doesn't tell the two apart; the deleted flag does.
constexpr FieldDesc kDeleteResponseObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"response" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
// The fixed "list" value is the same as on the page of responses, so only the element type of the
// data differs: items here, response objects there.
constexpr FieldDesc kInputItemListObjectFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(Item), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};

// ---- Stream events ----------------------------------------------------------------------------

constexpr FieldDesc kErrorEventFields[] = {
    {"type_"sv, kText, R"(const:"error" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Param"sv, Ptr(kText), R"(json:"param,omitzero")"sv},
};
// Carries the complete response object rather than an id, and by value, so the event has no form
// without it.
constexpr FieldDesc kResponseCancelledEventFields[] = {
    {"type_"sv, kText, R"(const:"response.cancelled" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// The three call-state events share this layout and differ only in the fixed type value. A key
// added to one has to be added to the others by hand, as each has its own table.
constexpr FieldDesc kCodeInterpreterInProgressFields[] = {
    {"type_"sv, kText, R"(const:"response.code_interpreter_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
constexpr FieldDesc kCodeInterpreterInterpretingFields[] = {
    {"type_"sv, kText, R"(const:"response.code_interpreter_call.interpreting" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
constexpr FieldDesc kCodeInterpreterCompletedFields[] = {
    {"type_"sv, kText, R"(const:"response.code_interpreter_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The type value starts with "response.code_interpreter_call_code", with an extra "_code" that the
// call-state events lack. The text sits under "delta" here and under "code" in the done event, so
// a reader must pick the key by event type.
constexpr FieldDesc kCodeInterpreterCodeDeltaFields[] = {
    {"type_"sv, kText, R"(const:"response.code_interpreter_call_code.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// Has the item id and output index of the delta events, which lets a reader match the code given
// here to the deltas of the same item.
constexpr FieldDesc kCodeInterpreterCodeDoneFields[] = {
    {"type_"sv, kText, R"(const:"response.code_interpreter_call_code.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Code"sv, kText, R"(json:"code")"sv},
};

// The create body takes a list of these. The set is closed, so a new value has to be added here
// before requests can use it.
VORN_CLOSED_ENUM(Include, "web_search_call.action.sources"sv, "code_interpreter_call.outputs"sv,
                 "computer_call_output.output.image_url"sv, "file_search_call.results"sv,
                 "message.input_image.image_url"sv, "message.output_text.logprobs"sv, "reasoning.encrypted_content"sv);
// The _OF form takes an existing array instead of inline values, which is what lets the request
// and response enumerations share one list while one is closed and the other open.
VORN_CLOSED_ENUM_OF(ResponsesCreateRequestTruncation, kTruncationValues);
VORN_CLOSED_ENUM_OF(ResponsesCreateRequestServiceTier, kServiceTierValues);
// responses.h doesn't declare this one, so its definition stands above the create-body table that
// names it. The same holds for the service tier and for several of the unions below.
VORN_CLOSED_ENUM(ResponsesCreateRequestModality, "text"sv, "audio"sv);
VORN_CLOSED_ENUM(ResponsesCreateRequestFormat, "wav"sv, "mp3"sv, "flac"sv, "opus"sv, "pcm16"sv);
// Open, unlike the request enumerations above: a status outside this list is still accepted when a
// response is read, so code that switches on it needs a branch for unknown values.
VORN_OPEN_ENUM(ResponseStatus, "queued"sv, "in_progress"sv, "completed"sv, "failed"sv, "incomplete"sv, "cancelled"sv);
VORN_OPEN_ENUM_OF(ResponseObjectServiceTier, kServiceTierValues);
VORN_OPEN_ENUM_OF(ResponseObjectTruncation, kTruncationValues);
// Open although it is also sent: the reasoning record is used by both the create body and the
// response object, so one enumeration has to serve both directions.
VORN_OPEN_ENUM(ReasoningConfigurationEffort, "none"sv, "minimal"sv, "low"sv, "medium"sv, "high"sv, "xhigh"sv);
VORN_OPEN_ENUM(SummaryEnum, "auto"sv, "concise"sv, "detailed"sv);
// Neither field has omitzero, in contrast to the optional fields of most records here, so an unset
// effort or summary isn't dropped by that option.
constexpr FieldDesc kReasoningConfigurationFields[] = {
    {"Effort"sv, Ptr(ReasoningConfigurationEffort), R"(json:"effort")"sv},
    {"Summary"sv, Ptr(SummaryEnum), R"(json:"summary")"sv},
};
// Spelled out because the member table is shared and doesn't carry this union's name. The final
// false means there is no raw slot, so input that is neither text nor a list of items has no place
// to be kept. constinit makes the compiler reject any initializer that would have to run at
// startup, so other descriptors can point here whatever the order of initialization.
constinit const TypeDesc ResponsesCreateRequestInput =
    utils::Union(kPkg, "ResponsesCreateRequestInput"sv, kTextOrItemsMembers, ""sv, false);
// The create body holds this through NullableOf rather than Ptr. The response object has no text
// form: it refers to the Conversation record directly.
constinit const TypeDesc ResponsesCreateRequestConversation =
    utils::Union(kPkg, "ResponsesCreateRequestConversation"sv, kResponseConversationMembers, ""sv, false);
constinit const TypeDesc ResponsesCreateRequestStop =
    utils::Union(kPkg, "ResponsesCreateRequestStop"sv, kResponseStopMembers, ""sv, false);
constinit const TypeDesc ResponsesCreateRequestPrefillThink =
    utils::Union(kPkg, "ResponsesCreateRequestPrefillThink"sv, kPrefillThinkMembers, ""sv, false);
// Written by the plain writer, in declaration order.
constinit const TypeDesc ResponsesCreateRequestStreamOptions =
    utils::Record(kPkg, "ResponsesCreateRequestStreamOptions"sv, kResponseStreamOptionsFields, 0);

// ---- The create body --------------------------------------------------------------------------

constexpr FieldDesc kResponsesCreateRequestFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Input"sv, Ptr(ResponsesCreateRequestInput), R"(json:"input,omitzero")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
    {"Conversation"sv, NullableOf(ResponsesCreateRequestConversation), R"(json:"conversation,omitzero")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id,omitzero")"sv},
    {"Prompt"sv, Ptr(PromptTemplate), R"(json:"prompt,omitzero")"sv},
    {"Include"sv, ListOf(Include), R"(json:"include,omitzero")"sv},
    {"Text"sv, Ptr(TextConfiguration), R"(json:"text,omitzero")"sv},
    {"Stream"sv, Ptr(kBool), R"(default:"false" json:"stream")"sv},
    {"StreamOptions"sv, NullableOf(ResponsesCreateRequestStreamOptions), R"(json:"stream_options,omitzero")"sv},
    {"StreamEvents"sv, Ptr(kBool), R"(json:"stream_events,omitzero")"sv},
    {"Store"sv, Ptr(kBool), R"(default:"true" json:"store")"sv},
    {"Background"sv, Ptr(kBool), R"(default:"false" json:"background")"sv},
    {"WebhookURL"sv, Ptr(kText), R"(json:"webhook_url,omitzero")"sv},
    {"WebhookSecret"sv, Ptr(kText), R"(json:"webhook_secret,omitzero")"sv},
    {"Tools"sv, ListOf(ResponsesCreateRequestTool), R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, Ptr(ToolChoice), R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(default:"true" json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(default:"64" json:"max_tool_calls")"sv},
    {"Reasoning"sv, Ptr(ReasoningConfiguration), R"(json:"reasoning,omitzero")"sv},
    {"MaxOutputTokens"sv, Ptr(kInt64), R"(json:"max_output_tokens,omitzero")"sv},
    {"Temperature"sv, Ptr(kDouble), R"(json:"temperature,omitzero")"sv},
    {"TopP"sv, Ptr(kDouble), R"(json:"top_p,omitzero")"sv},
    {"Stop"sv, Ptr(ResponsesCreateRequestStop), R"(json:"stop,omitzero")"sv},
    {"TopK"sv, Ptr(kInt64), R"(json:"top_k,omitzero")"sv},
    {"MinP"sv, Ptr(kDouble), R"(json:"min_p,omitzero")"sv},
    {"RepetitionPenalty"sv, Ptr(kDouble), R"(json:"repetition_penalty,omitzero")"sv},
    {"DoSample"sv, Ptr(kBool), R"(json:"do_sample,omitzero")"sv},
    {"ExtraBody"sv, MapOf(kAny), R"(json:"extra_body,omitzero")"sv},
    {"ChatTemplateKwargs"sv, MapOf(kAny), R"(json:"chat_template_kwargs,omitzero")"sv},
    {"PrefillThink"sv, Ptr(ResponsesCreateRequestPrefillThink), R"(json:"prefill_think,omitzero")"sv},
    {"UseCache"sv, Ptr(kBool), R"(json:"use_cache,omitzero")"sv},
    {"TopLogprobs"sv, Ptr(kInt64), R"(json:"top_logprobs,omitzero")"sv},
    {"Truncation"sv, Ptr(ResponsesCreateRequestTruncation), R"(default:"auto" json:"truncation")"sv},
    {"ContextManagement"sv, ListOf(CompactionContextManagement), R"(json:"context_management,omitzero")"sv},
    {"PresencePenalty"sv, Ptr(kDouble), R"(json:"presence_penalty,omitzero")"sv},
    {"FrequencyPenalty"sv, Ptr(kDouble), R"(json:"frequency_penalty,omitzero")"sv},
    {"ServiceTier"sv, Ptr(ResponsesCreateRequestServiceTier), R"(default:"auto" json:"service_tier")"sv},
    {"PromptCacheKey"sv, Ptr(kText), R"(json:"prompt_cache_key,omitzero")"sv},
    {"SafetyIdentifier"sv, Ptr(kText), R"(json:"safety_identifier,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"Modalities"sv, ListOf(ResponsesCreateRequestModality), R"(json:"modalities,omitzero")"sv},
    {"Audio"sv, Ptr(Audio), R"(json:"audio,omitzero")"sv},
    {"User"sv, Ptr(kText), R"(json:"user,omitzero")"sv},
};

// The macro gets only the type name and relies on the table being called
// kResponsesCreateRequestFields; renaming one without the other breaks the build. Descriptors
// whose table is named differently are written out with utils::Record or utils::Union instead.
VORN_RECORD(ResponsesCreateRequest);
VORN_RECORD(Audio);
// Handled like the compaction request further down, while the create body is an ordinary
// VORN_RECORD.
VORN_RECORD_WITHOUT_JSON(UpdateResponseRequest);
VORN_RECORD(ResponseListObject);
// Same members as the create input, but the final true adds a raw slot: instructions of an unknown
// shape in a response are kept instead of having no place.
constinit const TypeDesc Instructions = utils::Union(kPkg, "Instructions"sv, kTextOrItemsMembers, ""sv, true);

VORN_RECORD(Error);
// Not declared in responses.h, so it has to be defined before the response object's table refers
// to it.
VORN_RECORD(IncompleteDetails);

// ---- The response object ----------------------------------------------------------------------

constexpr FieldDesc kResponseObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"response" json:"object")"sv},
    {"CreatedAt"sv, kDouble, R"(json:"created_at")"sv},
    {"CompletedAt"sv, Ptr(kDouble), R"(json:"completed_at")"sv},
    {"Status"sv, ResponseStatus, R"(json:"status")"sv},
    {"Error"sv, Ptr(Error), R"(json:"error")"sv},
    {"IncompleteDetails"sv, Ptr(IncompleteDetails), R"(json:"incomplete_details")"sv},
    {"Background"sv, kBool, R"(json:"background")"sv},
    {"Conversation"sv, Ptr(Conversation), R"(json:"conversation,omitzero")"sv},
    {"Instructions"sv, Ptr(Instructions), R"(json:"instructions")"sv},
    {"MaxOutputTokens"sv, Ptr(kInt64), R"(json:"max_output_tokens")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(json:"max_tool_calls")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"ResolvedModel"sv, Ptr(kText), R"(json:"resolved_model,omitzero")"sv},
    {"Output"sv, ListOf(Item), R"(json:"output")"sv},
    {"OutputText"sv, Ptr(kText), R"(json:"output_text,omitzero")"sv},
    {"ParallelToolCalls"sv, kBool, R"(json:"parallel_tool_calls")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id")"sv},
    {"Prompt"sv, Ptr(PromptTemplate), R"(json:"prompt,omitzero")"sv},
    {"PromptCacheKey"sv, Ptr(kText), R"(json:"prompt_cache_key,omitzero")"sv},
    {"Reasoning"sv, Ptr(ReasoningConfiguration), R"(json:"reasoning,omitzero")"sv},
    {"SafetyIdentifier"sv, Ptr(kText), R"(json:"safety_identifier,omitzero")"sv},
    {"ServiceTier"sv, Ptr(ResponseObjectServiceTier), R"(json:"service_tier,omitzero")"sv},
    {"Store"sv, kBool, R"(json:"store")"sv},
    {"Temperature"sv, Ptr(kDouble), R"(json:"temperature,omitzero")"sv},
    {"PresencePenalty"sv, Ptr(kDouble), R"(json:"presence_penalty,omitzero")"sv},
    {"FrequencyPenalty"sv, Ptr(kDouble), R"(json:"frequency_penalty,omitzero")"sv},
    {"Text"sv, TextConfiguration, R"(json:"text")"sv},
    {"ToolChoice"sv, ToolChoice, R"(json:"tool_choice")"sv},
    {"Tools"sv, ListOf(Ptr(ResponseObjectTool)), R"(json:"tools")"sv},
    {"TopLogprobs"sv, Ptr(kInt64), R"(json:"top_logprobs,omitzero")"sv},
    {"TopP"sv, Ptr(kDouble), R"(json:"top_p,omitzero")"sv},
    {"Truncation"sv, ResponseObjectTruncation, R"(json:"truncation")"sv},
    {"ContextManagement"sv, ListOf(CompactionContextManagement), R"(json:"context_management,omitzero")"sv},
    {"Usage"sv, Usage, R"(json:"usage")"sv},
    {"User"sv, Ptr(kText), R"(json:"user")"sv},
};

// Many settings echo the create body under the same keys but with other types: store, background
// and parallel_tool_calls are plain flags here and defaulted pointers there, and the tool lists
// have different element types. A setting added to one table therefore isn't picked up by the
// other.
VORN_RECORD(ResponseObject);
VORN_RECORD(Conversation);
// Must come before the prompt table, which names it and finds no declaration in responses.h. The
// true flag keeps a raw slot.
VORN_UNION(Variables, ""sv, true);
// Each variable is decoded by itself, so one map can mix kinds: in {"city": "Rome", "days": 3} the
// first value fits Str and the second only Any.
constexpr FieldDesc kPromptTemplateFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Variables"sv, MapOf(Variables), R"(json:"variables,omitzero")"sv},
    {"Version"sv, Ptr(kText), R"(json:"version,omitzero")"sv},
};
// Used by both the create body and the response object, so a field added to the table is sent as
// well as read.
VORN_RECORD(PromptTemplate);
VORN_RECORD(ReasoningConfiguration);
VORN_RECORD(CompactionContextManagement);

// The compaction body is walked like any request body: it has no JSON operations of its own.
VORN_RECORD_WITHOUT_JSON(CompactResponseRequest);
// Uses the create input's member table but is a type of its own, again without a raw slot. The
// compaction body holds it by pointer with omitzero, so a request can leave the input out and give
// just a model and a previous response id.
constinit const TypeDesc CompactResponseRequestInput =
    utils::Union(kPkg, "CompactResponseRequestInput"sv, kTextOrItemsMembers, ""sv, false);
VORN_RECORD(CompactedResponse);
VORN_RECORD(DeleteResponseObject);
VORN_RECORD(InputItemListObject);

VORN_RECORD(ErrorEvent);
VORN_RECORD(ResponseCancelledEvent);
// The five code interpreter events are written out because their tables have shorter names than
// the types, which the naming rule of VORN_RECORD wouldn't find. Type and table are paired by
// hand: a mix-up among the three call-state events would still compile, as their tables have the
// same shape, and would show only as a wrong type value.
constinit const TypeDesc ResponseCodeInterpreterCallInProgressEvent =
    utils::Record(kPkg, "ResponseCodeInterpreterCallInProgressEvent"sv, kCodeInterpreterInProgressFields);
constinit const TypeDesc ResponseCodeInterpreterCallInterpretingEvent =
    utils::Record(kPkg, "ResponseCodeInterpreterCallInterpretingEvent"sv, kCodeInterpreterInterpretingFields);
constinit const TypeDesc ResponseCodeInterpreterCallCompletedEvent =
    utils::Record(kPkg, "ResponseCodeInterpreterCallCompletedEvent"sv, kCodeInterpreterCompletedFields);
constinit const TypeDesc ResponseCodeInterpreterCallCodeDeltaEvent =
    utils::Record(kPkg, "ResponseCodeInterpreterCallCodeDeltaEvent"sv, kCodeInterpreterCodeDeltaFields);
constinit const TypeDesc ResponseCodeInterpreterCallCodeDoneEvent =
    utils::Record(kPkg, "ResponseCodeInterpreterCallCodeDoneEvent"sv, kCodeInterpreterCodeDoneFields);
}  // namespace vorn::sdk::components
