// Descriptor tables of the speech records. The voice agent's LLM settings are a subset of a model response's
// create body and reuse its records; their tool union tries all fourteen tool definitions and keeps the best
// fit. Stored history records always write their nullable keys, as null when the gateway sent none.
#include "api/llm/speech/records.h"

#include "api/shared/responses.h"
#include "api/shared/responsetools.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Builds the constant tables that describe how speech records map to and from JSON: each row pairs
// a field name with a value type and a tag holding the JSON key and any default or constant. Rows
// refer to other descriptors declared in the headers, so a table may name a type that is defined
// further down. A table itself must stand above the macro or union call that turns it into a
// descriptor. Everything is fixed at compile time and read-only, so the tables hold no shared
// mutable state.
constexpr std::string_view kPkg = "components"sv;

// ---- Enumerations -----------------------------------------------------------------------------

constexpr std::string_view kLanguageValues[] = {"auto"sv, "en"sv, "zh"sv, "hi"sv, "es"sv, "ar"sv, "bn"sv, "pt"sv,
                                                "ru"sv,   "ja"sv, "pa"sv, "de"sv, "ko"sv, "fr"sv, "tr"sv, "it"sv,
                                                "th"sv,   "pl"sv, "nl"sv, "id"sv, "vi"sv, "ur"sv};
// The last three rows are pointers so that an absent measurement differs from a zero one: a
// segment that starts at 0 ms has an offset_ms of 0, while one without an offset has no key.
constexpr FieldDesc kSpeakerSegmentFields[] = {
    {"Speaker"sv, kText, R"(json:"speaker")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Confidence"sv, Ptr(kDouble), R"(json:"confidence,omitzero")"sv},
    {"OffsetMs"sv, Ptr(kInt64), R"(json:"offset_ms,omitzero")"sv},
    {"DurationMs"sv, Ptr(kInt64), R"(json:"duration_ms,omitzero")"sv},
};

// ---- Synthesis --------------------------------------------------------------------------------

constexpr FieldDesc kTextToSpeechRequestFields[] = {
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Language"sv, Ptr(TextToSpeechRequestLanguage), R"(default:"auto" json:"language")"sv},
    {"Model"sv, Ptr(kText), R"(default:"auto" json:"model")"sv},
    {"Store"sv, Ptr(kBool), R"(default:"false" json:"store")"sv},
};
// Repeats the rows of the plain synthesis body and adds Format, so a change to a shared row
// belongs in both tables. With only Text set to "hi", the body carries text "hi", language "auto",
// model "auto", store false and format "mp3".
constexpr FieldDesc kTextToSpeechStreamingRequestFields[] = {
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Language"sv, Ptr(TextToSpeechStreamingRequestLanguage), R"(default:"auto" json:"language")"sv},
    {"Model"sv, Ptr(kText), R"(default:"auto" json:"model")"sv},
    {"Store"sv, Ptr(kBool), R"(default:"false" json:"store")"sv},
    {"Format"sv, Ptr(TextToSpeechStreamingRequestFormat), R"(default:"mp3" json:"format")"sv},
};
// Rows with a default tag lack omitzero, so they are written even when unset. With only Model set,
// five keys go out: model, parallel_tool_calls true, max_tool_calls 64, truncation "auto" and
// service_tier "auto". Adding omitzero to one of them would work against its default. Conversation
// is the one row that admits null; the other optional rows are simply left out.
constexpr FieldDesc kLlmFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
    {"Conversation"sv, NullableOf(LivekitTokenRequestConversation), R"(json:"conversation,omitzero")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id,omitzero")"sv},
    {"Prompt"sv, Ptr(PromptTemplate), R"(json:"prompt,omitzero")"sv},
    {"Tools"sv, ListOf(LivekitTokenRequestTool), R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, Ptr(ToolChoice), R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(default:"true" json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(default:"64" json:"max_tool_calls")"sv},
    {"Reasoning"sv, Ptr(ReasoningConfiguration), R"(json:"reasoning,omitzero")"sv},
    {"MaxOutputTokens"sv, Ptr(kInt64), R"(json:"max_output_tokens,omitzero")"sv},
    {"Temperature"sv, Ptr(kDouble), R"(json:"temperature,omitzero")"sv},
    {"TopP"sv, Ptr(kDouble), R"(json:"top_p,omitzero")"sv},
    {"Truncation"sv, Ptr(LivekitTokenRequestTruncation), R"(default:"auto" json:"truncation")"sv},
    {"PresencePenalty"sv, Ptr(kDouble), R"(json:"presence_penalty,omitzero")"sv},
    {"FrequencyPenalty"sv, Ptr(kDouble), R"(json:"frequency_penalty,omitzero")"sv},
    {"ContextManagement"sv, ListOf(CompactionContextManagement), R"(json:"context_management,omitzero")"sv},
    {"ServiceTier"sv, Ptr(LivekitTokenRequestServiceTier), R"(default:"auto" json:"service_tier")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"Text"sv, Ptr(TextConfiguration), R"(json:"text,omitzero")"sv},
};
// The two members have different JSON shapes, a string and an object, so one value cannot fit
// both.
constexpr UnionMemberDesc kConversationMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Conversation"sv, "Conversation"sv, Conversation},
};
// The tool definitions of model responses, in the order they are tried; the earlier one wins a tie.
constexpr UnionMemberDesc kToolMembers[] = {
    {"FunctionToolDefinition"sv, "FunctionToolDefinition"sv, FunctionToolDefinition},
    {"FileSearchToolDefinition"sv, "FileSearchToolDefinition"sv, FileSearchToolDefinition},
    {"ComputerUseToolDefinition"sv, "ComputerUseToolDefinition"sv, ComputerUseToolDefinition},
    {"WebSearchToolDefinition"sv, "WebSearchToolDefinition"sv, WebSearchToolDefinition},
    {"MCPToolDefinition"sv, "MCPToolDefinition"sv, MCPToolDefinition},
    {"CodeInterpreterToolDefinition"sv, "CodeInterpreterToolDefinition"sv, CodeInterpreterToolDefinition},
    {"ImageGenerationToolDefinition"sv, "ImageGenerationToolDefinition"sv, ImageGenerationToolDefinition},
    {"LocalShellToolDefinition"sv, "LocalShellToolDefinition"sv, LocalShellToolDefinition},
    {"ShellToolDefinition"sv, "ShellToolDefinition"sv, ShellToolDefinition},
    {"CustomToolDefinition"sv, "CustomToolDefinition"sv, CustomToolDefinition},
    {"WebSearchPreviewToolDefinition"sv, "WebSearchPreviewToolDefinition"sv, WebSearchPreviewToolDefinition},
    {"HostedToolDefinition"sv, "HostedToolDefinition"sv, HostedToolDefinition},
    {"SleepToolDefinition"sv, "SleepToolDefinition"sv, SleepToolDefinition},
    {"HistoryToolDefinition"sv, "HistoryToolDefinition"sv, HistoryToolDefinition},
};
// Both timeouts are optional. A present but empty record is written as an empty object, which
// differs from leaving Stt unset in the token request, where the stt key is missing altogether.
constexpr FieldDesc kSttConfigFields[] = {
    {"SilenceTimeoutMs"sv, Ptr(kInt64), R"(json:"silence_timeout_ms,omitzero")"sv},
    {"InitialSilenceTimeoutMs"sv, Ptr(kInt64), R"(json:"initial_silence_timeout_ms,omitzero")"sv},
};
// No row is a pointer or has a default, so there is no way here to tell a missing value from an
// empty text.
constexpr FieldDesc kLivekitTokenResponseFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
    {"RoomName"sv, kText, R"(json:"room_name")"sv},
};
// Language and Format are plain text rather than the closed enumerations of the request bodies, so
// a stored value outside those lists still fits. A lower-case field name, as in object, marks a
// row whose value is fixed by a const tag. Metadata takes values of any type, unlike the text-only
// metadata of the LLM settings.
constexpr FieldDesc kTextToSpeechHistoryObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"speech.tts" json:"object")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Language"sv, kText, R"(json:"language")"sv},
    {"DetectedLanguage"sv, Ptr(kText), R"(json:"detected_language")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"ProviderID"sv, Ptr(kText), R"(json:"provider_id")"sv},
    {"Format"sv, kText, R"(json:"format")"sv},
    {"AudioBytes"sv, kInt64, R"(json:"audio_bytes")"sv},
    {"Characters"sv, kInt64, R"(json:"characters")"sv},
    {"Streaming"sv, kBool, R"(json:"streaming")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
};
// The page ids carry omitzero, so an absent id drops its key, where the stored records inside Data
// write null instead.
constexpr FieldDesc kSpeechToTextHistoryListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(SpeechToTextHistoryObject), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// Differs from the transcription page only in the element type of Data; keep the other rows of the
// two tables the same.
constexpr FieldDesc kTextToSpeechHistoryListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(TextToSpeechHistoryObject), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// Unlike the stored records, "object" here is data the gateway chooses; "deleted" is the constant.
constexpr FieldDesc kSpeechHistoryDeletionStatusFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Object"sv, kText, R"(json:"object")"sv},
    {"deleted"sv, kBool, R"(const:"true" json:"deleted")"sv},
};

// Both language enumerations read the same array, so a value added there reaches both bodies.
// "auto" must stay in it, because it is the default of both Language rows.
VORN_CLOSED_ENUM_OF(TextToSpeechRequestLanguage, kLanguageValues);
VORN_CLOSED_ENUM_OF(TextToSpeechStreamingRequestLanguage, kLanguageValues);
// "mp3" is also the default in the Format row; change the two together.
VORN_CLOSED_ENUM(TextToSpeechStreamingRequestFormat, "mp3"sv, "pcm"sv);
VORN_CLOSED_ENUM(LivekitTokenRequestTruncation, "auto"sv, "disabled"sv);
// The value "default" is not what an unset tier sends: the row in the LLM settings falls back to
// "auto".
VORN_CLOSED_ENUM(LivekitTokenRequestServiceTier, "auto"sv, "default"sv, "flex"sv, "priority"sv);
// The three types declared in this form have no const or default tag in their rows; the tables
// here that do have one go through VORN_RECORD.
VORN_RECORD_WITHOUT_JSON(SpeakerSegment);

// ---- Transcription ----------------------------------------------------------------------------

constexpr FieldDesc kTranscriptionResponseFields[] = {
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Language"sv, Ptr(kText), R"(json:"language,omitzero")"sv},
    {"Confidence"sv, Ptr(kDouble), R"(json:"confidence,omitzero")"sv},
    {"Speakers"sv, ListOf(SpeakerSegment), R"(json:"speakers,omitzero")"sv},
};

// ---- History ----------------------------------------------------------------------------------

constexpr FieldDesc kSpeechToTextHistoryObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"speech.transcription" json:"object")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Language"sv, Ptr(kText), R"(json:"language")"sv},
    {"Confidence"sv, Ptr(kDouble), R"(json:"confidence")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"ProviderID"sv, Ptr(kText), R"(json:"provider_id")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename")"sv},
    {"AudioBytes"sv, kInt64, R"(json:"audio_bytes")"sv},
    {"AudioMimeType"sv, Ptr(kText), R"(json:"audio_mime_type")"sv},
    {"Speakers"sv, ListOf(SpeakerSegment), R"(json:"speakers")"sv},
    {"Streaming"sv, kBool, R"(json:"streaming")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
};

// A bare transcription shrinks to its text key, whereas the stored record of the same result still
// writes language and confidence as null.
VORN_RECORD(TranscriptionResponse);

VORN_RECORD(TextToSpeechRequest);
VORN_RECORD(TextToSpeechStreamingRequest);
// Only the type name is passed, and the row table bears the same name between k and Fields, so
// rename the two together.
VORN_RECORD(Llm);
VORN_RECORD_WITHOUT_JSON(SttConfig);

// ---- Voice-room token -------------------------------------------------------------------------

constexpr FieldDesc kLivekitTokenRequestFields[] = {
    {"Llm"sv, Llm, R"(json:"llm")"sv},
    {"Stt"sv, Ptr(SttConfig), R"(json:"stt,omitzero")"sv},
};

// Llm is held by value and its key is always written, while Stt is a pointer and may be left out.
VORN_RECORD(LivekitTokenRequest);
VORN_RECORD_WITHOUT_JSON(LivekitTokenResponse);
// The member table is passed explicitly, since its name does not follow the type's name as the
// field tables do.
constinit const TypeDesc LivekitTokenRequestConversation =
    utils::Union(kPkg, "LivekitTokenRequestConversation"sv, kConversationMembers, ""sv, false);
// Tools is a list of this union, so each element is matched on its own and one request can mix
// kinds. Moving a row in the member table changes the outcome only where two definitions fit
// equally well.
constinit const TypeDesc LivekitTokenRequestTool =
    utils::Union(kPkg, "LivekitTokenRequestTool"sv, kToolMembers, ""sv, false);

VORN_RECORD(SpeechToTextHistoryObject);
VORN_RECORD(TextToSpeechHistoryObject);
VORN_RECORD(SpeechToTextHistoryList);
VORN_RECORD(TextToSpeechHistoryList);
// All three keys are always written, since no row is optional.
VORN_RECORD(SpeechHistoryDeletionStatus);
}  // namespace vorn::sdk::components
