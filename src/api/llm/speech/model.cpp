// Descriptor tables and operation rows of the speech operations. Synthesis answers and stored audio are handed
// over unread, as a stream in the field of the media type they came with; the synthesis answers keep their
// headers (the detected language and the id of a stored generation travel there).
// Descriptor tables of the speech records. The voice agent's LLM settings are a subset of a model response's
// create body and reuse its records; their tool union tries all fourteen tool definitions and keeps the best
// fit. Stored history records always write their nullable keys, as null when the gateway sent none.

#include "api/llm/speech/model.h"

#include "api/shared/responses.h"
#include "api/shared/responsetools.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Enumerations -----------------------------------------------------------------------------

constexpr std::string_view kLanguageValues[] = {"auto"sv, "en"sv, "zh"sv, "hi"sv, "es"sv, "ar"sv, "bn"sv, "pt"sv,
                                                "ru"sv,   "ja"sv, "pa"sv, "de"sv, "ko"sv, "fr"sv, "tr"sv, "it"sv,
                                                "th"sv,   "pl"sv, "nl"sv, "id"sv, "vi"sv, "ur"sv};
// Text and speaker are plain values, so they are written even when empty. The three measures are
// pointers with omitzero, so an unset one leaves no key, while a set zero stays distinct from it:
// a first segment can carry "offset_ms":0.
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
// Kept apart from the plain synthesis body because of Format and its own language descriptor. None
// of the defaulted keys has omitzero, so a caller who sets only Text to "hi" sends
// {"text":"hi","language":"auto","model":"auto","store":false,"format":"mp3"}. A new optional key
// that must stay off the wire when unset needs omitzero and no default.
constexpr FieldDesc kTextToSpeechStreamingRequestFields[] = {
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Language"sv, Ptr(TextToSpeechStreamingRequestLanguage), R"(default:"auto" json:"language")"sv},
    {"Model"sv, Ptr(kText), R"(default:"auto" json:"model")"sv},
    {"Store"sv, Ptr(kBool), R"(default:"false" json:"store")"sv},
    {"Format"sv, Ptr(TextToSpeechStreamingRequestFormat), R"(default:"mp3" json:"format")"sv},
};
// Two kinds of optional field are mixed here. Those with a default tag are always written: with
// only Model set to "m", the body is
// {"model":"m","parallel_tool_calls":true,"max_tool_calls":64,"truncation":"auto","service_tier":"auto"}.
// Those with omitzero disappear when unset, which leaves their choice to the gateway. Conversation
// is the one field wrapped in NullableOf instead of Ptr.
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
// The two members cannot be confused: an id is a JSON string and a Conversation record is a JSON
// object, so a given value suits one of them at most.
constexpr UnionMemberDesc kSpeechConversationMembers[] = {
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
// Both timeouts are pointers with omitzero, so a record with neither set is written as an empty
// object, and an explicit 0 is not the same as leaving the field unset.
constexpr FieldDesc kSttConfigFields[] = {
    {"SilenceTimeoutMs"sv, Ptr(kInt64), R"(json:"silence_timeout_ms,omitzero")"sv},
    {"InitialSilenceTimeoutMs"sv, Ptr(kInt64), R"(json:"initial_silence_timeout_ms,omitzero")"sv},
};
constexpr FieldDesc kLivekitTokenResponseFields[] = {
    {"Token"sv, kText, R"(json:"token")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
    {"RoomName"sv, kText, R"(json:"room_name")"sv},
};
// The lowercase "object" is a constant taken from its tag and not something a caller fills in.
// Language and Format are plain text here, not the closed enumerations of the request bodies, so a
// stored value does not have to be on those lists. DetectedLanguage and ProviderID are pointers
// without omitzero, which is what makes them come out as null instead of vanishing.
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
// SpeechToTextHistoryObject is defined further down; naming it here works because model.h declares
// it extern and the table needs no more than its address. FirstID and LastID carry omitzero, so
// unlike the nullable keys of the stored records they are dropped when unset, as can happen on an
// empty page.
constexpr FieldDesc kSpeechToTextHistoryListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(SpeechToTextHistoryObject), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// Same page shape as the transcription list, but with its own element type. A change to the paging
// keys has to be made in both tables to keep the two lists alike.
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

// Both language enumerations are built on the one kLanguageValues array, so adding or removing a
// code changes the plain and the streaming synthesis together. "auto" has to stay in the array,
// because it is the default of both Language fields.
VORN_CLOSED_ENUM_OF(TextToSpeechRequestLanguage, kLanguageValues);
VORN_CLOSED_ENUM_OF(TextToSpeechStreamingRequestLanguage, kLanguageValues);
// The default in the streaming body, "mp3", must remain one of these values; otherwise a request
// that leaves Format unset would carry a value outside its own closed set.
VORN_CLOSED_ENUM(TextToSpeechStreamingRequestFormat, "mp3"sv, "pcm"sv);
VORN_CLOSED_ENUM(LivekitTokenRequestTruncation, "auto"sv, "disabled"sv);
// Used by the ServiceTier field of the LLM settings, whose default "auto" is written when the
// caller sets nothing, so that value has to stay listed.
VORN_CLOSED_ENUM(LivekitTokenRequestServiceTier, "auto"sv, "default"sv, "flex"sv, "priority"sv);
// Stands ahead of the transcription tables on purpose: model.h has no declaration of
// SpeakerSegment, so its descriptor must be defined before the first table that names it in
// ListOf. Moving it down to the other records would break the build.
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

// The live result drops language, confidence and speakers when they are unset, since all three
// have omitzero. The stored counterpart, SpeechToTextHistoryObject, writes the same three keys
// even when they have no value, so the two tables cannot be merged.
VORN_RECORD(TranscriptionResponse);

// This record is itself the request type of kSpeak. There is no wrapper in the operations
// namespace, because the operation has no path or query parameters and the whole record becomes
// the JSON body.
VORN_RECORD(TextToSpeechRequest);
VORN_RECORD(TextToSpeechStreamingRequest);
// LivekitTokenRequest holds this record by value and not through Ptr, so "llm" is part of every
// token request and its defaulted keys go out with it.
VORN_RECORD(Llm);
// Like SpeakerSegment, this descriptor is not declared in model.h and has to precede the table
// that refers to it, here kLivekitTokenRequestFields.
VORN_RECORD_WITHOUT_JSON(SttConfig);

// ---- Voice-room token -------------------------------------------------------------------------

constexpr FieldDesc kLivekitTokenRequestFields[] = {
    {"Llm"sv, Llm, R"(json:"llm")"sv},
    {"Stt"sv, Ptr(SttConfig), R"(json:"stt,omitzero")"sv},
};

// The speech settings are optional and the LLM settings are not: with Stt unset the body has the
// single key "llm", and no "stt":null is written.
VORN_RECORD(LivekitTokenRequest);
// The decoded payload only. The operations namespace has a descriptor of the same name, which
// wraps this one together with the HTTP metadata.
VORN_RECORD_WITHOUT_JSON(LivekitTokenResponse);
// constinit makes the compiler reject any descriptor that would need run-time initialization.
// These descriptors point at one another and at records defined in other source files, so they
// must be ready before dynamic initializers run, whatever the link order.
constinit const TypeDesc LivekitTokenRequestConversation =
    utils::Union(kPkg, "LivekitTokenRequestConversation"sv, kSpeechConversationMembers, ""sv, false);
// Tools is a list of this union, so the best fit is chosen for each element separately and one
// request can mix, for example, a function tool with a web search tool.
constinit const TypeDesc LivekitTokenRequestTool =
    utils::Union(kPkg, "LivekitTokenRequestTool"sv, kToolMembers, ""sv, false);

// Seven keys have no guaranteed value: language, confidence, provider_id, filename,
// audio_mime_type, speakers and metadata. None has omitzero, so each stays in the output when
// unset. Adding omitzero to one of them would change the written record from a null key to an
// absent one.
VORN_RECORD(SpeechToTextHistoryObject);
VORN_RECORD(TextToSpeechHistoryObject);
VORN_RECORD(SpeechToTextHistoryList);
VORN_RECORD(TextToSpeechHistoryList);
// Both delete operations answer with this record. That is why "object" is ordinary text: a
// constant like the one in the stored records could name only one of the two kinds.
VORN_RECORD(SpeechHistoryDeletionStatus);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// ---- Transcription ----------------------------------------------------------------------------

constexpr FieldDesc kTranscribeRequestFields[] = {
    {"Model"sv, Ptr(kText), R"(default:"auto" queryParam:"style=form,explode=true,name=model")"sv},
    {"Language"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=language")"sv},
    {"IncludeSpeakerData"sv, Ptr(kBool),
     R"(default:"false" queryParam:"style=form,explode=true,name=include_speaker_data")"sv},
    {"Prompt"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=prompt")"sv},
    {"Temperature"sv, Ptr(kDouble), R"(queryParam:"style=form,explode=true,name=temperature")"sv},
    {"Store"sv, Ptr(kBool), R"(default:"false" queryParam:"style=form,explode=true,name=store")"sv},
    {"Body"sv, TranscribeRequestBody, R"(request:"mediaType=multipart/form-data")"sv},
};
// File is held by value, so the form always has its "file" part. The outer record describes the
// form and the inner one the contents of that single part.
constexpr FieldDesc kTranscribeRequestBodyFields[] = {
    {"File"sv, TranscribeFile, R"(multipartForm:"file,name=file")"sv},
};
// The two fields make up one form part: FileName labels it and Content is its payload. Content is
// kBytes and not kByteStream, so the upload is described as a complete byte value, whereas audio
// answers are handed over as streams.
constexpr FieldDesc kTranscribeFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};

// ---- Answers of the live operations -----------------------------------------------------------

constexpr FieldDesc kTextToSpeechResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseStream"sv, kByteStream, ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};
// There is one stream field per media type, and an answer has one Content-Type, so at most one of
// the two is filled and a caller has to check which. Headers maps a name to a list of texts
// because an HTTP header may occur more than once.
constexpr FieldDesc kTextToSpeechStreamingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"TwoHundredAudioMpegResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredAudioWavResponseStream"sv, kByteStream, ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};

// ---- History ----------------------------------------------------------------------------------

constexpr FieldDesc kListTextToSpeechHistoryRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListTextToSpeechHistoryOrder),
     R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
};
// Matches the synthesis list parameter for parameter; only the descriptor of Order differs. After
// and Model have no default and add no constraint when unset, while Limit and Order fall back to
// 20 and "desc".
constexpr FieldDesc kListSpeechToTextHistoryRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListSpeechToTextHistoryOrder),
     R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
};
// One table serves the get, delete and content requests of a stored generation. The name in the
// tag must equal the placeholder in their path templates: TtsID "abc" turns /tts/history/{tts_id}
// into /tts/history/abc. The id is plain text and not a pointer, so it cannot be left unset.
constexpr FieldDesc kTtsIDRequestFields[] = {
    {"TtsID"sv, kText, R"(pathParam:"style=simple,explode=false,name=tts_id")"sv},
};
// The transcription counterpart, shared by three requests in the same way; its tag name has to
// match {stt_id} in their paths.
constexpr FieldDesc kSttIDRequestFields[] = {
    {"SttID"sv, kText, R"(pathParam:"style=simple,explode=false,name=stt_id")"sv},
};

// Unlike the live synthesis answers, this one has no Headers field, in keeping with
// kStoredSpeechSuccess, which leaves out the third value that the live rows set to true.
constexpr FieldDesc kGetTextToSpeechHistoryContentResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"TwoHundredAudioWavResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredAudioMpegResponseStream"sv, kByteStream, ""sv},
};
constexpr FieldDesc kGetSpeechToTextHistoryContentResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseStream"sv, kByteStream, ""sv},
};

// One record feeds two places: Body becomes the multipart form and the other six fields become
// query parameters. Language is free text without a default here, not the closed enumeration used
// for synthesis, so a value outside that list is not ruled out by its type.
VORN_RECORD(TranscribeRequest);
VORN_RECORD_WITHOUT_JSON(TranscribeRequestBody);
VORN_RECORD_WITHOUT_JSON(TranscribeFile);

// The quoted name is the response field that receives the decoded record. kTranscriptionContent
// names its target with the same text, so the two must be renamed together.
VORN_BODY_RESPONSE(TranscribeResponse, "TranscriptionResponse", components::TranscriptionResponse);
VORN_RECORD_WITHOUT_JSON(TextToSpeechResponse);
VORN_RECORD_WITHOUT_JSON(TextToSpeechStreamingResponse);
// The components:: prefix is essential: inside this namespace the bare name means the wrapper
// being defined on this line, not the token record it carries.
VORN_BODY_RESPONSE(LivekitTokenResponse, "LivekitTokenResponse", components::LivekitTokenResponse);

// The two list requests have separate Order descriptors over one shared array of values. Their
// default "desc" must stay in that array.
VORN_CLOSED_ENUM_OF(ListTextToSpeechHistoryOrder, kOrderValues);
VORN_CLOSED_ENUM_OF(ListSpeechToTextHistoryOrder, kOrderValues);

VORN_RECORD(ListTextToSpeechHistoryRequest);
// Written out with utils::Record because several requests share one field table. VORN_RECORD is
// given a name only, and each record defined with it here has a table named after it, such as
// kListTextToSpeechHistoryRequestFields; this request has no such table of its own.
constinit const TypeDesc GetTextToSpeechHistoryRequest =
    utils::Record(kPkg, "GetTextToSpeechHistoryRequest"sv, kTtsIDRequestFields, 0);
constinit const TypeDesc DeleteTextToSpeechHistoryRequest =
    utils::Record(kPkg, "DeleteTextToSpeechHistoryRequest"sv, kTtsIDRequestFields, 0);
constinit const TypeDesc GetTextToSpeechHistoryContentRequest =
    utils::Record(kPkg, "GetTextToSpeechHistoryContentRequest"sv, kTtsIDRequestFields, 0);
VORN_RECORD(ListSpeechToTextHistoryRequest);
// Spelled out for the same reason as the synthesis requests: three descriptors with different
// names rest on kSttIDRequestFields.
constinit const TypeDesc GetSpeechToTextHistoryRequest =
    utils::Record(kPkg, "GetSpeechToTextHistoryRequest"sv, kSttIDRequestFields, 0);
constinit const TypeDesc DeleteSpeechToTextHistoryRequest =
    utils::Record(kPkg, "DeleteSpeechToTextHistoryRequest"sv, kSttIDRequestFields, 0);
constinit const TypeDesc GetSpeechToTextHistoryContentRequest =
    utils::Record(kPkg, "GetSpeechToTextHistoryContentRequest"sv, kSttIDRequestFields, 0);

// The template text is the name of the field that holds the decoded page. It has to agree with the
// name given to JSONAnswer in kListTtsHistory, since that is how an answer finds its field.
constinit const TypeDesc ListTextToSpeechHistoryResponse =
    utils::BodyResponse<"TextToSpeechHistoryList", components::TextToSpeechHistoryList>(
        kPkg, "ListTextToSpeechHistoryResponse"sv);
constinit const TypeDesc GetTextToSpeechHistoryResponse =
    utils::BodyResponse<"TextToSpeechHistoryObject", components::TextToSpeechHistoryObject>(
        kPkg, "GetTextToSpeechHistoryResponse"sv);
constinit const TypeDesc DeleteTextToSpeechHistoryResponse =
    utils::BodyResponse<"SpeechHistoryDeletionStatus", components::SpeechHistoryDeletionStatus>(
        kPkg, "DeleteTextToSpeechHistoryResponse"sv);
VORN_RECORD_WITHOUT_JSON(GetTextToSpeechHistoryContentResponse);
constinit const TypeDesc ListSpeechToTextHistoryResponse =
    utils::BodyResponse<"SpeechToTextHistoryList", components::SpeechToTextHistoryList>(
        kPkg, "ListSpeechToTextHistoryResponse"sv);
constinit const TypeDesc GetSpeechToTextHistoryResponse =
    utils::BodyResponse<"SpeechToTextHistoryObject", components::SpeechToTextHistoryObject>(
        kPkg, "GetSpeechToTextHistoryResponse"sv);
// Uses the same field name and record as the synthesis deletion, which lets both operations share
// kDeletionSuccess.
constinit const TypeDesc DeleteSpeechToTextHistoryResponse =
    utils::BodyResponse<"SpeechHistoryDeletionStatus", components::SpeechHistoryDeletionStatus>(
        kPkg, "DeleteSpeechToTextHistoryResponse"sv);
VORN_RECORD_WITHOUT_JSON(GetSpeechToTextHistoryContentResponse);

// Given to the two operations that can answer in more than one audio type, kSpeakStreaming and
// kGetTtsHistoryContent. They are the ones where overriding the Accept header can select a
// different response field.
constexpr std::string_view kOverridableOptions[] = {SupportedOptionTimeout, SupportedOptionAcceptHeaderOverride,
                                                    SupportedOptionSkipDeserialization};
// In HTTP a quality of 0 means "not acceptable", so by default these requests ask for MPEG and
// decline WAV. The WAV rows in the content tables still matter: a caller can replace this header
// through the Accept override and then receive WAV.
constexpr std::string_view kAudioAccept = "audio/mpeg;q=1, audio/wav;q=0"sv;

constexpr ResponseContent kTranscriptionContent[] = {
    {"application/json"sv, ContentKind::JSON, "TranscriptionResponse"sv}};
constexpr ResponseContent kSpeechContent[] = {{"audio/wav"sv, ContentKind::Binary, "ResponseStream"sv}};
// The last text in each row must be spelled exactly like a field in
// kTextToSpeechStreamingResponseFields, because it is plain text that the compiler does not
// compare with the field table.
constexpr ResponseContent kStreamedSpeechContent[] = {
    {"audio/mpeg"sv, ContentKind::Binary, "TwoHundredAudioMpegResponseStream"sv},
    {"audio/wav"sv, ContentKind::Binary, "TwoHundredAudioWavResponseStream"sv},
};
constexpr ResponseContent kTtsObjectContent[] = {
    {"application/json"sv, ContentKind::JSON, "TextToSpeechHistoryObject"sv}};
constexpr ResponseContent kSttObjectContent[] = {
    {"application/json"sv, ContentKind::JSON, "SpeechToTextHistoryObject"sv}};
constexpr ResponseContent kDeletionContent[] = {
    {"application/json"sv, ContentKind::JSON, "SpeechHistoryDeletionStatus"sv}};
// The stored generation is tested as WAV first, unlike the live stream.
constexpr ResponseContent kStoredSpeechContent[] = {
    {"audio/wav"sv, ContentKind::Binary, "TwoHundredAudioWavResponseStream"sv},
    {"audio/mpeg"sv, ContentKind::Binary, "TwoHundredAudioMpegResponseStream"sv},
};
// An answer without a Content-Type counts as octet-stream, so it is delivered too.
constexpr ResponseContent kStoredInputContent[] = {
    {"application/octet-stream"sv, ContentKind::Binary, "ResponseStream"sv}};

constexpr SuccessStatus kTranscriptionSuccess[] = {{200, kTranscriptionContent}};
// The third value is true just for the two live synthesis answers, the ones whose response records
// have a Headers field. Setting it on another row calls for adding that field to its record as
// well.
constexpr SuccessStatus kSpeechSuccess[] = {{200, kSpeechContent, true}};
constexpr SuccessStatus kStreamedSpeechSuccess[] = {{200, kStreamedSpeechContent, true}};
constexpr SuccessStatus kTtsObjectSuccess[] = {{200, kTtsObjectContent}};
constexpr SuccessStatus kSttObjectSuccess[] = {{200, kSttObjectContent}};
constexpr SuccessStatus kDeletionSuccess[] = {{200, kDeletionContent}};
constexpr SuccessStatus kStoredSpeechSuccess[] = {{200, kStoredSpeechContent}};
constexpr SuccessStatus kStoredInputSuccess[] = {{200, kStoredInputContent}};

// kMultipartBodyField takes the body from one field of the request and leaves the rest for the
// query string. The JSON operations below use kJSONWholeRequest instead, where the complete record
// is the body.
constinit const OperationDesc kTranscribe{.OperationID = "transcribe"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/llm/speech/transcriptions"sv,
                                          .RequestType = &TranscribeRequest,
                                          .Body = &utils::kMultipartBodyField,
                                          .ResponseType = &TranscribeResponse,
                                          .Success = kTranscriptionSuccess};
// Accept and the single row of kSpeechContent both say audio/wav and have to change together. With
// just one type to choose from, the operation lists no overridable options.
constinit const OperationDesc kSpeak{.OperationID = "textToSpeech"sv,
                                     .HTTPMethod = "POST"sv,
                                     .PathTemplate = "/api/v1/llm/speech/tts"sv,
                                     .RequestType = &components::TextToSpeechRequest,
                                     .Body = &utils::kJSONWholeRequest,
                                     .Accept = "audio/wav"sv,
                                     .ResponseType = &TextToSpeechResponse,
                                     .Success = kSpeechSuccess};
// The Accept header comes from this row and does not follow Format in the body, so setting Format
// to "pcm" leaves the header as it is. To change the header, a caller uses the Accept override.
constinit const OperationDesc kSpeakStreaming{.OperationID = "textToSpeechStreaming"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/speech/tts/stream"sv,
                                              .RequestType = &components::TextToSpeechStreamingRequest,
                                              .Body = &utils::kJSONWholeRequest,
                                              .Accept = kAudioAccept,
                                              .SupportedOptions = kOverridableOptions,
                                              .ResponseType = &TextToSpeechStreamingResponse,
                                              .Success = kStreamedSpeechSuccess};
// Here the bare LivekitTokenResponse is the wrapper from this namespace, whereas the request type
// is taken straight from components because it is sent whole.
constinit const OperationDesc kLivekitToken{.OperationID = "livekitToken"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/llm/speech/livekit/token"sv,
                                            .RequestType = &components::LivekitTokenRequest,
                                            .Body = &utils::kJSONWholeRequest,
                                            .ResponseType = &LivekitTokenResponse,
                                            .Success = utils::JSONAnswer<"LivekitTokenResponse">};

constinit const OperationDesc kListTtsHistory{.OperationID = "listTextToSpeechHistory"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = "/api/v1/llm/speech/tts/history"sv,
                                              .RequestType = &ListTextToSpeechHistoryRequest,
                                              .ResponseType = &ListTextToSpeechHistoryResponse,
                                              .Success = utils::JSONAnswer<"TextToSpeechHistoryList">};
constinit const OperationDesc kGetTtsHistory{.OperationID = "getTextToSpeechHistory"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/llm/speech/tts/history/{tts_id}"sv,
                                             .RequestType = &GetTextToSpeechHistoryRequest,
                                             .ResponseType = &GetTextToSpeechHistoryResponse,
                                             .Success = kTtsObjectSuccess};
// Has the same path as kGetTtsHistory, so the HTTP method alone separates reading a stored
// generation from deleting it.
constinit const OperationDesc kDeleteTtsHistory{.OperationID = "deleteTextToSpeechHistory"sv,
                                                .HTTPMethod = "DELETE"sv,
                                                .PathTemplate = "/api/v1/llm/speech/tts/history/{tts_id}"sv,
                                                .RequestType = &DeleteTextToSpeechHistoryRequest,
                                                .ResponseType = &DeleteTextToSpeechHistoryResponse,
                                                .Success = kDeletionSuccess};
// The path adds /content to that of the stored record: without it the answer is the JSON
// description, with it the audio. The default Accept asks for MPEG even though the content table
// lists WAV first.
constinit const OperationDesc kGetTtsHistoryContent{.OperationID = "getTextToSpeechHistoryContent"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/llm/speech/tts/history/{tts_id}/content"sv,
                                                    .RequestType = &GetTextToSpeechHistoryContentRequest,
                                                    .Accept = kAudioAccept,
                                                    .SupportedOptions = kOverridableOptions,
                                                    .ResponseType = &GetTextToSpeechHistoryContentResponse,
                                                    .Success = kStoredSpeechSuccess};
constinit const OperationDesc kListTranscriptionHistory{.OperationID = "listSpeechToTextHistory"sv,
                                                        .HTTPMethod = "GET"sv,
                                                        .PathTemplate = "/api/v1/llm/speech/transcriptions/history"sv,
                                                        .RequestType = &ListSpeechToTextHistoryRequest,
                                                        .ResponseType = &ListSpeechToTextHistoryResponse,
                                                        .Success = utils::JSONAnswer<"SpeechToTextHistoryList">};
constinit const OperationDesc kGetTranscriptionHistory{
    .OperationID = "getSpeechToTextHistory"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/speech/transcriptions/history/{stt_id}"sv,
    .RequestType = &GetSpeechToTextHistoryRequest,
    .ResponseType = &GetSpeechToTextHistoryResponse,
    .Success = kSttObjectSuccess};
constinit const OperationDesc kDeleteTranscriptionHistory{
    .OperationID = "deleteSpeechToTextHistory"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = "/api/v1/llm/speech/transcriptions/history/{stt_id}"sv,
    .RequestType = &DeleteSpeechToTextHistoryRequest,
    .ResponseType = &DeleteSpeechToTextHistoryResponse,
    .Success = kDeletionSuccess};
// The answer is typed as plain octet-stream, which says nothing about the audio format. That is
// found in audio_mime_type of the record read through kGetTranscriptionHistory with the same id,
// and it may be null.
constinit const OperationDesc kGetTranscriptionHistoryContent{
    .OperationID = "getSpeechToTextHistoryContent"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/speech/transcriptions/history/{stt_id}/content"sv,
    .RequestType = &GetSpeechToTextHistoryContentRequest,
    .Accept = "application/octet-stream"sv,
    .ResponseType = &GetSpeechToTextHistoryContentResponse,
    .Success = kStoredInputSuccess};
}  // namespace vorn::sdk::operations
