// The `llm chat` command group as data: the two chat-completion commands share one flag table over the
// request record; `stream` shows its answer event by event.
#include <string_view>

#include "api/llm/chat/operations.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::chat {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr double kMaxSafeInteger = 9007199254740991;

constexpr flagutil::UnionMeta kStopUnion = {.Optional = true,
                                            .TypeDescription = "JSON value (one of: string | array of string)"sv};

constexpr FlagMeta kChatFlags[] = {
    {.FlagName = "model"sv,
     .FieldPath = "Model"sv,
     .Required = true,
     .MinLength = 1,
     .Description =
         "ID of the model to use. You can use provider:model format or just the model name with a default provider."sv},
    {.FlagName = "messages"sv,
     .FieldPath = "Messages"sv,
     .Required = true,
     .Description = "A list of messages comprising the conversation so far. At least one message is required."sv},
    {.FlagName = "tools"sv,
     .FieldPath = "Tools"sv,
     .Description =
         "A list of tools the model may call. Use this to provide function definitions the model can invoke."sv},
    {.FlagName = "tool-choice"sv,
     .FieldPath = "ToolChoice"sv,
     .Description =
         "Controls which (if any) tool is called by the model. 'none' means the model will not call any tool. 'auto' means the model can pick. 'required' forces a tool call."sv},
    {.FlagName = "stream"sv,
     .FieldPath = "Stream"sv,
     .Description =
         "If set, partial message deltas will be sent as server-sent events. Note: This field is ignored by the streaming endpoint, used only by OpenAI-compatible client endpoints."sv},
    {.FlagName = "n"sv,
     .Shorthand = "n"sv,
     .FieldPath = "N"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger,
     .Description = "How many chat completion choices to generate for each input message. Default is 1."sv},
    {.FlagName = "max-tokens"sv,
     .FieldPath = "MaxTokens"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger,
     .Description =
         "The maximum number of tokens that can be generated in the chat completion. The total length of input tokens and generated tokens is limited by the model's context length."sv},
    {.FlagName = "temperature"sv,
     .FieldPath = "Temperature"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 2,
     .Description =
         "What sampling temperature to use, between 0 and 2. Higher values like 0.8 will make the output more random, while lower values like 0.2 will make it more focused and deterministic."sv},
    {.FlagName = "top-p"sv,
     .FieldPath = "TopP"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 1,
     .Description =
         "An alternative to sampling with temperature, called nucleus sampling, where the model considers the results of the tokens with top_p probability mass. So 0.1 means only the tokens comprising the top 10% probability mass are considered."sv},
    {.FlagName = "frequency-penalty"sv,
     .Shorthand = "f"sv,
     .FieldPath = "FrequencyPenalty"sv,
     .Description =
         "Number between -2.0 and 2.0. Positive values penalize new tokens based on their existing frequency in the text so far, decreasing the model's likelihood to repeat the same line verbatim."sv},
    {.FlagName = "presence-penalty"sv,
     .FieldPath = "PresencePenalty"sv,
     .Description =
         "Number between -2.0 and 2.0. Positive values penalize new tokens based on whether they appear in the text so far, increasing the model's likelihood to talk about new topics."sv},
    {.FlagName = "seed"sv,
     .FieldPath = "Seed"sv,
     .HasMinimum = true,
     .Minimum = -kMaxSafeInteger,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger,
     .Description =
         "If specified, the system will make a best effort to sample deterministically. Determinism is not guaranteed, but the same seed should typically return similar results."sv},
    {.FlagName = "stop"sv, .FieldPath = "Stop"sv, .Union = &kStopUnion, .Description = kStopUnion.TypeDescription},
    {.FlagName = "response-format"sv,
     .FieldPath = "ResponseFormat"sv,
     .Description =
         "An object specifying the format that the model must output. Setting to { 'type': 'json_object' } enables JSON mode."sv},
    {.FlagName = "logprobs"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Logprobs"sv,
     .Description =
         "Whether to return log probabilities of the output tokens. If true, returns the log probabilities of each output token returned in the content of message."sv},
    {.FlagName = "top-logprobs"sv,
     .FieldPath = "TopLogprobs"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 20,
     .Description =
         "An integer between 0 and 20 specifying the number of most likely tokens to return at each token position, each with an associated log probability. logprobs must be set to true if this parameter is used."sv},
    {.FlagName = "user"sv,
     .Shorthand = "u"sv,
     .FieldPath = "User"sv,
     .Description =
         "A unique identifier representing your end-user, which can help monitor and detect abuse. Also used for usage tracking and analytics."sv},
    {.FlagName = "stream-options"sv,
     .FieldPath = "StreamOptions"sv,
     .Description = "Options for streaming response. Only set this when you set stream: true."sv},
    {.FlagName = "parallel-tool-calls"sv,
     .FieldPath = "ParallelToolCalls"sv,
     .Description = "Whether to enable parallel function calling during tool use."sv},
    {.FlagName = "reasoning-effort"sv,
     .FieldPath = "ReasoningEffort"sv,
     .Description =
         "Constrains effort on reasoning for reasoning models. Lower effort results in faster responses and fewer reasoning tokens. Supported values: 'none', 'minimal', 'low', 'medium', 'high', 'xhigh', or null."sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "create-chat"sv,
     .Aliases = Words<"cc">,
     .Short = "[Deprecated] Chat completions for OpenAI SDK/client usage"sv,
     .Long = "DEPRECATED: This will be removed in a future release, please migrate away from it as soon as "
             "possible\n\n"
             "**Deprecated: Use the Responses API (`/api/v1/llm/responses`) instead.** Chat completion endpoint "
             "compatible with the official OpenAI client libraries. Supports both streaming and non-streaming "
             "requests by setting the `stream` parameter. Responses come back in the standard OpenAI format, for "
             "code that already uses those libraries. The handler is registered by the gateway's LLM service."sv,
     .Example =
         R"(  vorn chat create-chat --model chat-large-v1 --messages '[{"role":"user","content":"What is the capital of France?"}]')"sv,
     .Operation = &ops::kCreateChat,
     .Flags = kChatFlags},
    {.Name = "stream"sv,
     .Short = "[Deprecated] Streaming chat completions for generated SDK usage"sv,
     .Long = "DEPRECATED: This will be removed in a future release, please migrate away from it as soon as "
             "possible\n\n"
             "**Deprecated: Use the Responses API (`/api/v1/llm/responses`) instead.** Streaming chat completion "
             "endpoint for the SDK generated from the gateway's OpenAPI document. It returns Server-Sent Events "
             "(SSE) formatted as structured JSON chunks. The endpoint supports response caching, request "
             "resumption via `x-last-chunk-index` header, and automatic usage tracking."sv,
     .Example =
         R"(  vorn chat stream --model chat-large-v1 --messages '[{"role":"user","content":"What is the capital of France?"}]')"sv,
     .Operation = &ops::kStreamChat,
     .Flags = kChatFlags,
     .Render = RenderKind::kStream,
     .StreamField = "OneOf"sv},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "chat"sv, .Short = "Operations for chat"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::chat
