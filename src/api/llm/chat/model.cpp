// Descriptor tables and operation rows of the chat-completion operations. Both send the whole request record
// as the body; a completion may also come back as an event stream, kept whole as text.
// Descriptor tables of chat completions. The request's enumerations are closed; the completion's and the
// chunk's are open, and their unions keep what fits no member. A chunk's records are twins of the
// completion's, except the delta (three-state content, no name) and the tool-call pieces (all optional).

#include "api/llm/chat/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Arguments is text, not a nested object: the JSON of a call's arguments travels as a string
// inside the message's JSON, so {"city":"Rome"} gets its quotes escaped when the request is
// written.
constexpr FieldDesc kOpenAIRequestMessageFunctionFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
};
// Content is either one string or a list of typed parts. OpenAIRequestMessageContentUnion1 is
// defined further down; a constant initializer may refer to an object that is declared but not yet
// defined, though it may not read its value, so ListOf can do no more here than refer to it.
constexpr UnionMemberDesc kOpenAIRequestMessageContentUnion2Members[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfOpenAIRequestMessageContentUnion1"sv, "arrayOfOpenAIRequestMessageContentUnion1"sv,
     ListOf(OpenAIRequestMessageContentUnion1)},
};
// In these tables the members whose names start in lower case, such as type_, object, role and
// event, are the ones with a const tag. They are written as that constant, so a caller has no
// value to set for them.
constexpr FieldDesc kOpenAIRequestMessageContent1Fields[] = {
    {"type_"sv, kText, R"(const:"text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// A file part nests twice, as {"type":"file","file":{...}}, and the inner object is itself a union
// of two shapes: inline data or the id of a stored file.
constexpr FieldDesc kOpenAIRequestMessageContent4Fields[] = {
    {"type_"sv, kText, R"(const:"file" json:"type")"sv},
    {"File"sv, OpenAIRequestMessageFileUnion, R"(json:"file")"sv},
};
constexpr FieldDesc kOpenAIRequestMessageInputAudioFields[] = {
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Format"sv, OpenAIRequestMessageFormat, R"(json:"format")"sv},
};
// The two file shapes have no constant to tell them apart, just their required keys: file_data
// here, file_id in the next table. {"filename":"a.pdf","file_id":"f1"} lacks file_data, so it fits
// the second shape alone. The filename cannot decide, since both shapes have it.
constexpr FieldDesc kOpenAIRequestMessageFile1Fields[] = {
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"FileData"sv, kText, R"(json:"file_data")"sv},
};
constexpr FieldDesc kOpenAIRequestMessageFile2Fields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename,omitzero")"sv},
};
// Parameters may be any JSON value and is passed on without a check of its shape; left unset, the
// key is dropped.
constexpr FieldDesc kOpenAIToolDefinitionFunctionFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Parameters"sv, kAny, R"(json:"parameters,omitzero")"sv},
};
// Backs the --stop flag, whose help text in kStopUnion names the same two forms, such as "END" or
// ["END","STOP"]. A third form would have to be added in both places.
constexpr UnionMemberDesc kChatStopMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
// Schema is a map, so its top level has to be a JSON object, while the values under its keys may
// be anything.
constexpr FieldDesc kJSONSchemaFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema")"sv},
    {"Strict"sv, Ptr(kBool), R"(json:"strict,omitzero")"sv},
};
// A Ptr keeps unset apart from a set false: unset is dropped by omitzero, whereas false is sent.
// So {} and {"include_usage":false} remain two different requests. The other optional booleans and
// numbers here rely on the same distinction, for instance a temperature of 0.
constexpr FieldDesc kChatStreamOptionsFields[] = {
    {"IncludeUsage"sv, Ptr(kBool), R"(json:"include_usage,omitzero")"sv},
};
// One table serves two record types, the usage details of the chunk and those of the completion,
// so a counter added here shows up in both.
constexpr FieldDesc kTokensDetailsFields[] = {
    {"ReasoningTokens"sv, Ptr(kInt64), R"(json:"reasoning_tokens,omitzero")"sv},
    {"AudioTokens"sv, Ptr(kInt64), R"(json:"audio_tokens,omitzero")"sv},
};
constexpr FieldDesc kOpenAIChatCompletionChoiceFunctionFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
};
// Both members are optional, unlike in the completion's table above, because a streamed call comes
// in pieces: one may bring the name and the following ones just more argument text. Pieces {"a":
// and 1} are not valid JSON by themselves; only the joined text {"a":1} can be parsed.
constexpr FieldDesc kOpenAIChatCompletionChunkFunctionFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Arguments"sv, Ptr(kText), R"(json:"arguments,omitzero")"sv},
};

// ---- Twins of the completion and the chunk --------------------------------------------------------

constexpr FieldDesc kOpenAIChatCompletionChoiceContent1Fields[] = {
    {"type_"sv, kText, R"(const:"text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// Same keys as the request's file part, but it refers to the answer's own file union, which is
// open while the request's is closed.
constexpr FieldDesc kOpenAIChatCompletionChoiceContent4Fields[] = {
    {"type_"sv, kText, R"(const:"file" json:"type")"sv},
    {"File"sv, OpenAIChatCompletionChoiceFileUnion, R"(json:"file")"sv},
};
constexpr FieldDesc kOpenAIChatCompletionChoiceFile1Fields[] = {
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"FileData"sv, kText, R"(json:"file_data")"sv},
};
constexpr FieldDesc kOpenAIChatCompletionChoiceFile2Fields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename,omitzero")"sv},
};
// Four lists side by side instead of one list of records: entry i of each belongs to the same
// token. For tokens ["Hi","!"] the text offsets would be [0,2]. Each entry of TopLogprobs is a map
// from a candidate's text to its number.
constexpr FieldDesc kOpenAIChatCompletionChoiceLogprobsFields[] = {
    {"Tokens"sv, ListOf(kText), R"(json:"tokens")"sv},
    {"TokenLogprobs"sv, ListOf(kDouble), R"(json:"token_logprobs")"sv},
    {"TopLogprobs"sv, ListOf(MapOf(kDouble)), R"(json:"top_logprobs")"sv},
    {"TextOffset"sv, ListOf(kInt64), R"(json:"text_offset")"sv},
};
constexpr UnionMemberDesc kOpenAIChatCompletionChoiceContentUnion2Members[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfOpenAIChatCompletionChoiceContentUnion1"sv, "arrayOfOpenAIChatCompletionChoiceContentUnion1"sv,
     ListOf(OpenAIChatCompletionChoiceContentUnion1)},
};

// The chunk has content, file and log-probability tables of its own with the same keys as the
// completion's. They are separate, so a key that changes for both answers has to be changed in
// both sets.
constexpr FieldDesc kOpenAIChatCompletionChunkContent1Fields[] = {
    {"type_"sv, kText, R"(const:"text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
constexpr FieldDesc kOpenAIChatCompletionChunkFile1Fields[] = {
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"FileData"sv, kText, R"(json:"file_data")"sv},
};
constexpr FieldDesc kOpenAIChatCompletionChunkFile2Fields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename,omitzero")"sv},
};
constexpr FieldDesc kOpenAIChatCompletionChunkLogprobsFields[] = {
    {"Tokens"sv, ListOf(kText), R"(json:"tokens")"sv},
    {"TokenLogprobs"sv, ListOf(kDouble), R"(json:"token_logprobs")"sv},
    {"TopLogprobs"sv, ListOf(MapOf(kDouble)), R"(json:"top_logprobs")"sv},
    {"TextOffset"sv, ListOf(kInt64), R"(json:"text_offset")"sv},
};

// Closed: a decoded request body is held to these five roles. The answer side has no such enum,
// since there the role is the constant "assistant".
VORN_CLOSED_ENUM(OpenAIRequestMessageRole, "system"sv, "user"sv, "assistant"sv, "tool"sv, "developer"sv);
VORN_CLOSED_ENUM(OpenAIRequestMessageDetail, "auto"sv, "low"sv, "high"sv);
constexpr FieldDesc kOpenAIRequestMessageImageURLFields[] = {
    {"URL"sv, kText, R"(json:"url")"sv},
    {"Detail"sv, Ptr(OpenAIRequestMessageDetail), R"(json:"detail,omitzero")"sv},
};
VORN_CLOSED_ENUM(OpenAIRequestMessageFormat, "wav"sv, "mp3"sv);
// "none" is a value in its own right. As ReasoningEffort is nullable, three different bodies are
// possible without any effort: "reasoning_effort":"none", "reasoning_effort":null and no key at
// all.
VORN_CLOSED_ENUM(OpenAIChatCompletionRequestParamsReasoningEffort, "none"sv, "minimal"sv, "low"sv, "medium"sv, "high"sv,
                 "xhigh"sv);
VORN_CLOSED_ENUM(OpenAIChatCompletionRequestParamsTypeEnum, "text"sv, "json_object"sv);
// The enum is closed, but the text member beside it lets other names through: "json_schema" is not
// one of the enum's two values and is carried as Str. A value such as "text" fits both members, so
// code that reads this union has to expect either form.
constexpr UnionMemberDesc kTypeMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"OpenAIChatCompletionRequestParamsTypeEnum"sv, "OpenAIChatCompletionRequestParams_type_enum"sv,
     OpenAIChatCompletionRequestParamsTypeEnum},
};
VORN_RECORD(OpenAIRequestMessageFunction);
// The id links a call to its result: the message that answers it repeats the same value in its
// tool_call_id.
constexpr FieldDesc kOpenAIRequestMessageToolCallFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Function"sv, OpenAIRequestMessageFunction, R"(json:"function")"sv},
};
VORN_RECORD(OpenAIRequestMessageToolCall);
// One record covers all five roles, so the table does not say which members go with which role.
// Content has no omitzero, unlike the other optional members: an assistant message that just calls
// tools is written with "content":null beside its tool_calls, not without the key. An empty
// ToolCalls list is left out.
constexpr FieldDesc kOpenAIRequestMessageFields[] = {
    {"Role"sv, OpenAIRequestMessageRole, R"(json:"role")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"ToolCallID"sv, Ptr(kText), R"(json:"tool_call_id,omitzero")"sv},
    {"Content"sv, Ptr(OpenAIRequestMessageContentUnion2), R"(json:"content")"sv},
    {"ToolCalls"sv, ListOf(OpenAIRequestMessageToolCall), R"(json:"tool_calls,omitzero")"sv},
};
VORN_RECORD(OpenAIRequestMessage);
// The last argument says whether a value that fits no member is kept. It is false for the unions
// of the request and true for those of the completion, the chunk and the stream events. Content
// given as the number 42 is neither text nor a list, so it does not fit this union.
VORN_UNION(OpenAIRequestMessageContentUnion2, ""sv, false);
VORN_RECORD(OpenAIRequestMessageContent1);
VORN_RECORD(OpenAIRequestMessageContent4);
VORN_RECORD(OpenAIRequestMessageImageURL);
constexpr FieldDesc kOpenAIRequestMessageContent2Fields[] = {
    {"type_"sv, kText, R"(const:"image_url" json:"type")"sv},
    {"ImageURL"sv, OpenAIRequestMessageImageURL, R"(json:"image_url")"sv},
};
VORN_RECORD(OpenAIRequestMessageContent2);
// The second column is the value of the part's type key and has to equal the const tag in that
// record's own table. "input_audio", for example, stands both here and in
// kOpenAIRequestMessageContent3Fields; if one were changed alone, a part would be written under
// one name and looked up under another.
constexpr UnionMemberDesc kOpenAIRequestMessageContentUnion1Members[] = {
    {"OpenAIRequestMessageContent1"sv, "text"sv, OpenAIRequestMessageContent1},
    {"OpenAIRequestMessageContent2"sv, "image_url"sv, OpenAIRequestMessageContent2},
    {"OpenAIRequestMessageContent3"sv, "input_audio"sv, OpenAIRequestMessageContent3},
    {"OpenAIRequestMessageContent4"sv, "file"sv, OpenAIRequestMessageContent4},
};
// With "type" as the key to look at, the member follows from that one value and not from the shape
// of the rest: {"type":"image_url",...} goes to OpenAIRequestMessageContent2.
constinit const TypeDesc OpenAIRequestMessageContentUnion1 = utils::Union(
    kPkg, "OpenAIRequestMessageContentUnion1"sv, kOpenAIRequestMessageContentUnion1Members, "type"sv, false);
VORN_RECORD(OpenAIRequestMessageInputAudio);
constexpr FieldDesc kOpenAIRequestMessageContent3Fields[] = {
    {"type_"sv, kText, R"(const:"input_audio" json:"type")"sv},
    {"InputAudio"sv, OpenAIRequestMessageInputAudio, R"(json:"input_audio")"sv},
};
VORN_RECORD(OpenAIRequestMessageContent3);
VORN_RECORD(OpenAIRequestMessageFile1);
VORN_RECORD(OpenAIRequestMessageFile2);
// The second-column names occur in neither record as a constant, so unlike the content parts these
// members have to be told apart by the keys they require.
constexpr UnionMemberDesc kOpenAIRequestMessageFileUnionMembers[] = {
    {"OpenAIRequestMessageFile1"sv, "OpenAIRequestMessage_file_1"sv, OpenAIRequestMessageFile1},
    {"OpenAIRequestMessageFile2"sv, "OpenAIRequestMessage_file_2"sv, OpenAIRequestMessageFile2},
};
VORN_UNION(OpenAIRequestMessageFileUnion, ""sv, false);
VORN_RECORD(OpenAIToolDefinitionFunction);
constexpr FieldDesc kOpenAIToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Function"sv, OpenAIToolDefinitionFunction, R"(json:"function")"sv},
};
VORN_RECORD(OpenAIToolDefinition);
// The member table is not named after the type, so it is passed here by hand; the VORN_UNION lines
// name no table and go with one called k, the type's name, then Members.
constinit const TypeDesc OpenAIChatCompletionRequestParamsStop =
    utils::Union(kPkg, "OpenAIChatCompletionRequestParamsStop"sv, kChatStopMembers, ""sv, false);
VORN_UNION(Type, ""sv, false);
VORN_RECORD(JSONSchema);
// JSONSchema goes with the type "json_schema" and is otherwise left unset and dropped. Nothing in
// the table ties the two together, so {"type":"text"} with a schema can be expressed as well.
constexpr FieldDesc kResponseFormatFields[] = {
    {"Type"sv, Type, R"(json:"type")"sv},
    {"JSONSchema"sv, Ptr(JSONSchema), R"(json:"json_schema,omitzero")"sv},
};
constinit const TypeDesc OpenAIChatCompletionRequestParamsResponseFormat =
    utils::Record(kPkg, "OpenAIChatCompletionRequestParamsResponseFormat"sv, kResponseFormatFields);
constinit const TypeDesc OpenAIChatCompletionRequestParamsStreamOptions =
    utils::Record(kPkg, "OpenAIChatCompletionRequestParamsStreamOptions"sv, kChatStreamOptionsFields);

// ---- Request ------------------------------------------------------------------------------------

constexpr FieldDesc kOpenAIChatCompletionRequestParamsFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Messages"sv, ListOf(OpenAIRequestMessage), R"(json:"messages")"sv},
    {"Tools"sv, ListOf(OpenAIToolDefinition), R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, kAny, R"(json:"tool_choice,omitzero")"sv},
    {"Stream"sv, Ptr(kBool), R"(json:"stream,omitzero")"sv},
    {"N"sv, Ptr(kInt64), R"(json:"n,omitzero")"sv},
    {"MaxTokens"sv, Ptr(kInt64), R"(json:"max_tokens,omitzero")"sv},
    {"Temperature"sv, Ptr(kDouble), R"(json:"temperature,omitzero")"sv},
    {"TopP"sv, Ptr(kDouble), R"(json:"top_p,omitzero")"sv},
    {"FrequencyPenalty"sv, Ptr(kDouble), R"(json:"frequency_penalty,omitzero")"sv},
    {"PresencePenalty"sv, Ptr(kDouble), R"(json:"presence_penalty,omitzero")"sv},
    {"Seed"sv, Ptr(kInt64), R"(json:"seed,omitzero")"sv},
    {"Stop"sv, Ptr(OpenAIChatCompletionRequestParamsStop), R"(json:"stop,omitzero")"sv},
    {"ResponseFormat"sv, Ptr(OpenAIChatCompletionRequestParamsResponseFormat), R"(json:"response_format,omitzero")"sv},
    {"Logprobs"sv, Ptr(kBool), R"(json:"logprobs,omitzero")"sv},
    {"TopLogprobs"sv, Ptr(kInt64), R"(json:"top_logprobs,omitzero")"sv},
    {"User"sv, Ptr(kText), R"(json:"user,omitzero")"sv},
    {"StreamOptions"sv, Ptr(OpenAIChatCompletionRequestParamsStreamOptions), R"(json:"stream_options,omitzero")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(default:"true" json:"parallel_tool_calls")"sv},
    {"ReasoningEffort"sv, NullableOf(OpenAIChatCompletionRequestParamsReasoningEffort),
     R"(json:"reasoning_effort,omitzero")"sv},
};

// The member names in the table above are what the FieldPath entries of kChatFlags refer to, so a
// renamed member has to be renamed in the flags too. ParallelToolCalls stands apart: it has a
// default and no omitzero, so left unset it goes out as "parallel_tool_calls":true, whereas the
// other unset optional members add no key.
VORN_RECORD(OpenAIChatCompletionRequestParams);
constinit const TypeDesc OpenAIChatCompletionUsageCompletionTokensDetails =
    utils::Record(kPkg, "OpenAIChatCompletionUsageCompletionTokensDetails"sv, kTokensDetailsFields);
// The three totals are plain integers and appear in the JSON even at 0; just the breakdown may be
// missing.
constexpr FieldDesc kChatUsageFields[] = {
    {"PromptTokens"sv, kInt64, R"(json:"prompt_tokens")"sv},
    {"CompletionTokens"sv, kInt64, R"(json:"completion_tokens")"sv},
    {"TotalTokens"sv, kInt64, R"(json:"total_tokens")"sv},
    {"CompletionTokensDetails"sv, Ptr(OpenAIChatCompletionUsageCompletionTokensDetails),
     R"(json:"completion_tokens_details,omitzero")"sv},
};
// This is the usage of a chunk, where the member is a Ptr: a chunk need not report usage, and a
// reader must check before using the figures.
constinit const TypeDesc OpenAIChatCompletionUsage = utils::Record(kPkg, "OpenAIChatCompletionUsage"sv, kChatUsageFields);

// ---- Chunk ----------------------------------------------------------------------------------------

constexpr FieldDesc kOpenAIChatCompletionChunkFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"chat.completion.chunk" json:"object")"sv},
    {"Created"sv, kInt64, R"(json:"created")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Choices"sv, ListOf(Choice), R"(json:"choices")"sv},
    {"Usage"sv, Ptr(OpenAIChatCompletionUsage), R"(json:"usage,omitzero")"sv},
    {"SystemFingerprint"sv, Ptr(kText), R"(json:"system_fingerprint,omitzero")"sv},
};
constinit const TypeDesc OpenAIChatCompletionCompletionTokensDetails =
    utils::Record(kPkg, "OpenAIChatCompletionCompletionTokensDetails"sv, kTokensDetailsFields);
// Same keys as kChatUsageFields; the difference is the type of the details record. The completion
// requires its usage, so OpenAIChatCompletionUsage1 is held there as a plain member and not as a
// Ptr.
constexpr FieldDesc kUsage1Fields[] = {
    {"PromptTokens"sv, kInt64, R"(json:"prompt_tokens")"sv},
    {"CompletionTokens"sv, kInt64, R"(json:"completion_tokens")"sv},
    {"TotalTokens"sv, kInt64, R"(json:"total_tokens")"sv},
    {"CompletionTokensDetails"sv, Ptr(OpenAIChatCompletionCompletionTokensDetails),
     R"(json:"completion_tokens_details,omitzero")"sv},
};
constinit const TypeDesc OpenAIChatCompletionUsage1 =
    utils::Record(kPkg, "OpenAIChatCompletionUsage1"sv, kUsage1Fields);

// ---- Completion -----------------------------------------------------------------------------------

constexpr FieldDesc kOpenAIChatCompletionFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"chat.completion" json:"object")"sv},
    {"Created"sv, kInt64, R"(json:"created")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Choices"sv, ListOf(OpenAIChatCompletionChoice), R"(json:"choices")"sv},
    {"Usage"sv, OpenAIChatCompletionUsage1, R"(json:"usage")"sv},
    {"SystemFingerprint"sv, Ptr(kText), R"(json:"system_fingerprint,omitzero")"sv},
};

// The constant in object differs from the chunk's, "chat.completion" against
// "chat.completion.chunk". As constants are checked on reading, a chunk cannot pass for a
// completion, even though many of their other keys agree.
VORN_RECORD(OpenAIChatCompletion);
VORN_RECORD(OpenAIChatCompletionChoiceFunction);
constexpr FieldDesc kOpenAIChatCompletionChoiceToolCallFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Function"sv, OpenAIChatCompletionChoiceFunction, R"(json:"function")"sv},
};
VORN_RECORD(OpenAIChatCompletionChoiceToolCall);
// Content is a Ptr without omitzero, so null and unset are one state here and are written as
// "content":null. Reasoning is nullable with omitzero and therefore keeps a missing key apart from
// null.
constexpr FieldDesc kMessageFields[] = {
    {"role"sv, kText, R"(const:"assistant" json:"role")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"ToolCallID"sv, Ptr(kText), R"(json:"tool_call_id,omitzero")"sv},
    {"Content"sv, Ptr(OpenAIChatCompletionChoiceContentUnion2), R"(json:"content")"sv},
    {"Reasoning"sv, NullableOf(kText), R"(json:"reasoning,omitzero")"sv},
    {"ToolCalls"sv, ListOf(OpenAIChatCompletionChoiceToolCall), R"(json:"tool_calls,omitzero")"sv},
};
VORN_RECORD(Message);

VORN_RECORD(OpenAIChatCompletionChunk);
VORN_RECORD(OpenAIChatCompletionChunkFunction);
// Index is the one member without omitzero, and it is what holds the pieces together.
// {"index":0,"id":"c1","function":{"name":"f"}} followed by
// {"index":0,"function":{"arguments":"{}"}} is one call, while index 1 would belong to a second.
// The id cannot serve for this, since a later piece may come without it.
constexpr FieldDesc kOpenAIChatCompletionChunkToolCallFields[] = {
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"type_"sv, kText, R"(const:"function" json:"type,omitzero")"sv},
    {"Function"sv, Ptr(OpenAIChatCompletionChunkFunction), R"(json:"function,omitzero")"sv},
    {"Index"sv, kInt64, R"(json:"index")"sv},
};
VORN_RECORD(OpenAIChatCompletionChunkToolCall);

// Open, where the request's list of the same three names is closed: a further name in an answer is
// kept and does not fail the read.
VORN_OPEN_ENUM(OpenAIChatCompletionChoiceDetail, "auto"sv, "high"sv, "low"sv);
constexpr FieldDesc kOpenAIChatCompletionChoiceImageURLFields[] = {
    {"URL"sv, kText, R"(json:"url")"sv},
    {"Detail"sv, Ptr(OpenAIChatCompletionChoiceDetail), R"(json:"detail,omitzero")"sv},
};
VORN_OPEN_ENUM(OpenAIChatCompletionChoiceFormat, "mp3"sv, "wav"sv);
constexpr FieldDesc kOpenAIChatCompletionChoiceInputAudioFields[] = {
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Format"sv, OpenAIChatCompletionChoiceFormat, R"(json:"format")"sv},
};
VORN_OPEN_ENUM(OpenAIChatCompletionChoiceFinishReasonEnum, "stop"sv, "length"sv, "tool_calls"sv, "content_filter"sv);
// A known reason such as "stop" fits both the enum and the text member, so whoever reads the
// finish reason has to look at both forms before treating it as unknown.
constexpr UnionMemberDesc kOpenAIChatCompletionChoiceFinishReasonUnionMembers[] = {
    {"OpenAIChatCompletionChoiceFinishReasonEnum"sv, "OpenAIChatCompletionChoice_finish_reason_enum"sv,
     OpenAIChatCompletionChoiceFinishReasonEnum},
    {"Str"sv, "str"sv, kText},
};
VORN_RECORD(OpenAIChatCompletionChoiceContent1);
VORN_RECORD(OpenAIChatCompletionChoiceContent4);
VORN_RECORD(OpenAIChatCompletionChoiceImageURL);
constexpr FieldDesc kOpenAIChatCompletionChoiceContent2Fields[] = {
    {"type_"sv, kText, R"(const:"image_url" json:"type")"sv},
    {"ImageURL"sv, OpenAIChatCompletionChoiceImageURL, R"(json:"image_url")"sv},
};
VORN_RECORD(OpenAIChatCompletionChoiceContent2);
VORN_RECORD(OpenAIChatCompletionChoiceInputAudio);
constexpr FieldDesc kOpenAIChatCompletionChoiceContent3Fields[] = {
    {"type_"sv, kText, R"(const:"input_audio" json:"type")"sv},
    {"InputAudio"sv, OpenAIChatCompletionChoiceInputAudio, R"(json:"input_audio")"sv},
};
VORN_RECORD(OpenAIChatCompletionChoiceContent3);
// The type names are the same as in the request's union, but the records behind them are the
// completion's own, so a part from an answer has to be converted before it can go into a request
// message.
constexpr UnionMemberDesc kOpenAIChatCompletionChoiceContentUnion1Members[] = {
    {"OpenAIChatCompletionChoiceContent1"sv, "text"sv, OpenAIChatCompletionChoiceContent1},
    {"OpenAIChatCompletionChoiceContent2"sv, "image_url"sv, OpenAIChatCompletionChoiceContent2},
    {"OpenAIChatCompletionChoiceContent3"sv, "input_audio"sv, OpenAIChatCompletionChoiceContent3},
    {"OpenAIChatCompletionChoiceContent4"sv, "file"sv, OpenAIChatCompletionChoiceContent4},
};
VORN_RECORD(OpenAIChatCompletionChoiceFile1);
VORN_RECORD(OpenAIChatCompletionChoiceFile2);
constexpr UnionMemberDesc kOpenAIChatCompletionChoiceFileUnionMembers[] = {
    {"OpenAIChatCompletionChoiceFile1"sv, "OpenAIChatCompletionChoice_file_1"sv, OpenAIChatCompletionChoiceFile1},
    {"OpenAIChatCompletionChoiceFile2"sv, "OpenAIChatCompletionChoice_file_2"sv, OpenAIChatCompletionChoiceFile2},
};
VORN_RECORD(OpenAIChatCompletionChoiceLogprobs);
// FinishReason has no omitzero: its key is written as null when no reason is set, whereas unset
// Logprobs leave no key.
constexpr FieldDesc kOpenAIChatCompletionChoiceFields[] = {
    {"Index"sv, kInt64, R"(json:"index")"sv},
    {"Message"sv, Message, R"(json:"message")"sv},
    {"FinishReason"sv, Ptr(OpenAIChatCompletionChoiceFinishReasonUnion), R"(json:"finish_reason")"sv},
    {"Logprobs"sv, NullableOf(OpenAIChatCompletionChoiceLogprobs), R"(json:"logprobs,omitzero")"sv},
};
VORN_RECORD(OpenAIChatCompletionChoice);
// kMessageFields above already refers to this union. That is sound because constinit forces the
// definition to be finished at compile time: no code can run while it is still empty, whichever
// translation unit is initialized first.
constinit const TypeDesc OpenAIChatCompletionChoiceContentUnion2 = utils::Union(
    kPkg, "OpenAIChatCompletionChoiceContentUnion2"sv, kOpenAIChatCompletionChoiceContentUnion2Members, ""sv, true);
constinit const TypeDesc OpenAIChatCompletionChoiceContentUnion1 = utils::Union(
    kPkg, "OpenAIChatCompletionChoiceContentUnion1"sv, kOpenAIChatCompletionChoiceContentUnion1Members, "type"sv, true);
constinit const TypeDesc OpenAIChatCompletionChoiceFileUnion = utils::Union(
    kPkg, "OpenAIChatCompletionChoiceFileUnion"sv, kOpenAIChatCompletionChoiceFileUnionMembers, ""sv, true);
// Open on two levels: the enum inside keeps a reason it does not list, and the union keeps a value
// that is not text at all.
constinit const TypeDesc OpenAIChatCompletionChoiceFinishReasonUnion =
    utils::Union(kPkg, "OpenAIChatCompletionChoiceFinishReasonUnion"sv,
                 kOpenAIChatCompletionChoiceFinishReasonUnionMembers, ""sv, true);

VORN_OPEN_ENUM(OpenAIChatCompletionChunkDetail, "auto"sv, "high"sv, "low"sv);
constexpr FieldDesc kOpenAIChatCompletionChunkImageURLFields[] = {
    {"URL"sv, kText, R"(json:"url")"sv},
    {"Detail"sv, Ptr(OpenAIChatCompletionChunkDetail), R"(json:"detail,omitzero")"sv},
};
VORN_OPEN_ENUM(OpenAIChatCompletionChunkFormat, "mp3"sv, "wav"sv);
constexpr FieldDesc kOpenAIChatCompletionChunkInputAudioFields[] = {
    {"Data"sv, kText, R"(json:"data")"sv},
    {"Format"sv, OpenAIChatCompletionChunkFormat, R"(json:"format")"sv},
};
VORN_OPEN_ENUM(OpenAIChatCompletionChunkFinishReasonEnum, "stop"sv, "length"sv, "tool_calls"sv, "content_filter"sv);
// The chunk's version of the finish reason, again as enum or text; its values are the same four as
// the completion's.
constexpr UnionMemberDesc kOpenAIChatCompletionChunkFinishReasonUnionMembers[] = {
    {"OpenAIChatCompletionChunkFinishReasonEnum"sv, "OpenAIChatCompletionChunk_finish_reason_enum"sv,
     OpenAIChatCompletionChunkFinishReasonEnum},
    {"Str"sv, "str"sv, kText},
};
VORN_RECORD(OpenAIChatCompletionChunkContent1);
VORN_RECORD(OpenAIChatCompletionChunkImageURL);
constexpr FieldDesc kOpenAIChatCompletionChunkContent2Fields[] = {
    {"type_"sv, kText, R"(const:"image_url" json:"type")"sv},
    {"ImageURL"sv, OpenAIChatCompletionChunkImageURL, R"(json:"image_url")"sv},
};
VORN_RECORD(OpenAIChatCompletionChunkContent2);
VORN_RECORD(OpenAIChatCompletionChunkInputAudio);
constexpr FieldDesc kOpenAIChatCompletionChunkContent3Fields[] = {
    {"type_"sv, kText, R"(const:"input_audio" json:"type")"sv},
    {"InputAudio"sv, OpenAIChatCompletionChunkInputAudio, R"(json:"input_audio")"sv},
};
VORN_RECORD(OpenAIChatCompletionChunkContent3);
VORN_RECORD(OpenAIChatCompletionChunkFile1);
VORN_RECORD(OpenAIChatCompletionChunkFile2);
constexpr UnionMemberDesc kOpenAIChatCompletionChunkFileUnionMembers[] = {
    {"OpenAIChatCompletionChunkFile1"sv, "OpenAIChatCompletionChunk_file_1"sv, OpenAIChatCompletionChunkFile1},
    {"OpenAIChatCompletionChunkFile2"sv, "OpenAIChatCompletionChunk_file_2"sv, OpenAIChatCompletionChunkFile2},
};
VORN_RECORD(OpenAIChatCompletionChunkLogprobs);
// The streamed counterpart of OpenAIChatCompletionChoice, with Delta in place of Message.
// FinishReason is null while the choice is still being produced, so null means that more is to
// come and not that something went wrong. Index tells which choice a delta extends when several
// are streamed side by side.
constexpr FieldDesc kChoiceFields[] = {
    {"Index"sv, kInt64, R"(json:"index")"sv},
    {"Delta"sv, Delta, R"(json:"delta")"sv},
    {"FinishReason"sv, Ptr(OpenAIChatCompletionChunkFinishReasonUnion), R"(json:"finish_reason")"sv},
    {"Logprobs"sv, NullableOf(OpenAIChatCompletionChunkLogprobs), R"(json:"logprobs,omitzero")"sv},
};
VORN_RECORD(Choice);
// Inline data or a file id, as in the completion, and open like its twin.
VORN_UNION(OpenAIChatCompletionChunkFileUnion, ""sv, true);
constexpr FieldDesc kOpenAIChatCompletionChunkContent4Fields[] = {
    {"type_"sv, kText, R"(const:"file" json:"type")"sv},
    {"File"sv, OpenAIChatCompletionChunkFileUnion, R"(json:"file")"sv},
};
VORN_RECORD(OpenAIChatCompletionChunkContent4);
// Each type name here has to agree with the const tag of the chunk's content tables: "text",
// "image_url", "input_audio" and "file" in that order.
constexpr UnionMemberDesc kOpenAIChatCompletionChunkContentUnion1Members[] = {
    {"OpenAIChatCompletionChunkContent1"sv, "text"sv, OpenAIChatCompletionChunkContent1},
    {"OpenAIChatCompletionChunkContent2"sv, "image_url"sv, OpenAIChatCompletionChunkContent2},
    {"OpenAIChatCompletionChunkContent3"sv, "input_audio"sv, OpenAIChatCompletionChunkContent3},
    {"OpenAIChatCompletionChunkContent4"sv, "file"sv, OpenAIChatCompletionChunkContent4},
};
constinit const TypeDesc OpenAIChatCompletionChunkContentUnion1 = utils::Union(
    kPkg, "OpenAIChatCompletionChunkContentUnion1"sv, kOpenAIChatCompletionChunkContentUnion1Members, "type"sv, true);
// A piece of content may be text or a list of parts. Code that joins deltas by adding strings
// covers just the first member.
constexpr UnionMemberDesc kOpenAIChatCompletionChunkContentUnion2Members[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfOpenAIChatCompletionChunkContentUnion1"sv, "arrayOfOpenAIChatCompletionChunkContentUnion1"sv,
     ListOf(OpenAIChatCompletionChunkContentUnion1)},
};
constinit const TypeDesc OpenAIChatCompletionChunkContentUnion2 = utils::Union(
    kPkg, "OpenAIChatCompletionChunkContentUnion2"sv, kOpenAIChatCompletionChunkContentUnion2Members, ""sv, true);
// Content has three states: {"content":"Hel"} adds text, {"content":null} says there is none, and
// {} does not mention it. To rebuild a message a reader adds up the text pieces in order, so "Hel"
// and "lo" become "Hello", and skips the other two. The role has omitzero here, unlike in
// kMessageFields, so a delta may come without it. There is also no tool_call_id.
constexpr FieldDesc kDeltaFields[] = {
    {"role"sv, kText, R"(const:"assistant" json:"role,omitzero")"sv},
    {"Content"sv, NullableOf(OpenAIChatCompletionChunkContentUnion2), R"(json:"content,omitzero")"sv},
    {"Reasoning"sv, NullableOf(kText), R"(json:"reasoning,omitzero")"sv},
    {"ToolCalls"sv, ListOf(OpenAIChatCompletionChunkToolCall), R"(json:"tool_calls,omitzero")"sv},
};
VORN_RECORD(Delta);
// Choice and Delta above refer to unions by name, so their definitions may stand in any order as
// long as the names have been declared first.
constinit const TypeDesc OpenAIChatCompletionChunkFinishReasonUnion =
    utils::Union(kPkg, "OpenAIChatCompletionChunkFinishReasonUnion"sv,
                 kOpenAIChatCompletionChunkFinishReasonUnionMembers, ""sv, true);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Data is a whole completion chunk, so this event's payload has to be parsed as JSON. The id and
// retry members are the fields of the Server-Sent Events format; retry is a reconnection time in
// milliseconds.
constexpr FieldDesc kMessageEventFields[] = {
    {"event"sv, kText, R"(const:"message" json:"event")"sv},
    {"Data"sv, components::OpenAIChatCompletionChunk, R"(json:"data")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};
// Marks the end of the stream. Data is nullable text, not a record: an end marker such as [DONE]
// is not valid JSON and has to stay as it is.
constexpr FieldDesc kDoneEventFields[] = {
    {"event"sv, kText, R"(const:"done" json:"event")"sv},
    {"Data"sv, NullableOf(kText), R"(json:"data,omitzero")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};
// The keys match those of the done event, so the event name alone tells a failure from a normal
// end. Data is text even if it happens to contain JSON; a reader who wants its parts has to parse
// it again.
constexpr FieldDesc kErrorEventFields[] = {
    {"event"sv, kText, R"(const:"error" json:"event")"sv},
    {"Data"sv, NullableOf(kText), R"(json:"data,omitzero")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};

// Two optional members for one answer: a JSON body fills OpenAIChatCompletion and an event stream
// fills Res, so a caller has to test which one is set. The names must match the last column of
// kChatCreateContent. HTTPMeta has the tag "-" and stays out of the JSON.
constexpr FieldDesc kCreateChatCompletionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OpenAIChatCompletion"sv, Ptr(components::OpenAIChatCompletion), ""sv},
    {"Res"sv, Ptr(kText), ""sv},
};
// OneOf holds the event stream itself, not a finished list of events, so the events are still to
// be read when the call returns. The stream command and kStreamContent both name this member.
constexpr FieldDesc kCreateChatCompletionStreamResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OneOf"sv, Ptr(utils::kEventStream), ""sv},
};

constinit const TypeDesc CreateChatCompletionStreamResponseBody1 =
    utils::Record(kPkg, "CreateChatCompletionStreamResponseBody1"sv, kMessageEventFields);
constinit const TypeDesc CreateChatCompletionStreamResponseBody2 =
    utils::Record(kPkg, "CreateChatCompletionStreamResponseBody2"sv, kDoneEventFields);
constinit const TypeDesc CreateChatCompletionStreamResponseBody3 =
    utils::Record(kPkg, "CreateChatCompletionStreamResponseBody3"sv, kErrorEventFields);
// The second column repeats the const value of each record's event member, which is the key this
// union is chosen by.
constexpr UnionMemberDesc kStreamEventMembers[] = {
    {"CreateChatCompletionStreamResponseBody1"sv, "message"sv, CreateChatCompletionStreamResponseBody1},
    {"CreateChatCompletionStreamResponseBody2"sv, "done"sv, CreateChatCompletionStreamResponseBody2},
    {"CreateChatCompletionStreamResponseBody3"sv, "error"sv, CreateChatCompletionStreamResponseBody3},
};
// Open, so an event under a fourth name is kept and does not break off the stream.
constinit const TypeDesc CreateChatCompletionStreamResponseBody =
    utils::Union(kPkg, "CreateChatCompletionStreamResponseBody"sv, kStreamEventMembers, "event"sv, true);

VORN_RECORD(CreateChatCompletionResponse);
VORN_RECORD_WITHOUT_JSON(CreateChatCompletionStreamResponse);

// Names compare byte for byte: "Message" is not "message".
std::string_view GetChatEventEncoding(std::string_view eventName) {
  // The two results follow the types of Data above: a message carries a record and needs JSON
  // parsing, while done and error carry text that a JSON parser might refuse. An unknown or empty
  // name also gives "string". The returned view points at a literal and stays valid for the whole
  // run.
  return eventName == "message"sv ? "application/json" : "string";
}

// kCreateChat lists these options and kStreamChat lists none. An Accept override fits here because
// this operation can read two content types; skipping deserialization leaves the answer undecoded.
constexpr std::string_view kCreateOptions[] = {SupportedOptionTimeout, SupportedOptionAcceptHeaderOverride,
                                               SupportedOptionSkipDeserialization};

// The answer's content type picks the row: JSON is decoded into OpenAIChatCompletion, while an
// event stream is kept as undivided text in Res, without being split into events.
constexpr ResponseContent kChatCreateContent[] = {{"application/json"sv, ContentKind::JSON, "OpenAIChatCompletion"sv},
                                              {"text/event-stream"sv, ContentKind::Text, "Res"sv}};
// Here the same content type is read event by event: each event becomes a
// CreateChatCompletionStreamResponseBody, and GetChatEventEncoding decides from its name how its
// data is decoded.
constexpr ResponseContent kStreamContent[] = {{"text/event-stream"sv, ContentKind::EventStream, "OneOf"sv,
                                               &CreateChatCompletionStreamResponseBody, &GetChatEventEncoding}};
// Status 200 is the one success listed for either operation, so an answer with another status has
// no content row to be decoded by.
constexpr SuccessStatus kChatCreateSuccess[] = {{200, kChatCreateContent}};
constexpr SuccessStatus kStreamSuccess[] = {{200, kStreamContent}};

// In an Accept header q=0 means not acceptable, so the default asks for JSON alone. An event
// stream that comes back all the same still has its row in kChatCreateContent.
constinit const OperationDesc kCreateChat{.OperationID = "createChatCompletion"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/llm/chat/completions"sv,
                                          .RequestType = &components::OpenAIChatCompletionRequestParams,
                                          .Body = &utils::kJSONWholeRequest,
                                          .Accept = "application/json;q=1, text/event-stream;q=0"sv,
                                          .SupportedOptions = kCreateOptions,
                                          .ResponseType = &CreateChatCompletionResponse,
                                          .Success = kChatCreateSuccess};
// Takes the same request record as kCreateChat but has a path of its own and accepts nothing but
// an event stream, in line with the single row of kStreamContent.
constinit const OperationDesc kStreamChat{.OperationID = "createChatCompletionStream"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/llm/chat/completions/stream"sv,
                                          .RequestType = &components::OpenAIChatCompletionRequestParams,
                                          .Body = &utils::kJSONWholeRequest,
                                          .Accept = "text/event-stream"sv,
                                          .ResponseType = &CreateChatCompletionStreamResponse,
                                          .Success = kStreamSuccess};
}  // namespace vorn::sdk::operations
