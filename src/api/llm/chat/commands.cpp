// The `llm chat` command group as data: the two chat-completion commands share one flag table over the
// request record; `stream` shows its answer event by event.
#include <string_view>

#include "api/llm/chat/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::chat {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// This is 2^53 - 1. The bound is a double, and up to this size a double holds every integer
// exactly; 9007199254740993 would already turn into 9007199254740992.
constexpr double kMaxSafeInteger = 9007199254740991;

// The two forms are the members of kChatStopMembers in the model. It has to be defined before
// kChatFlags, which reads TypeDescription from it at compile time and also keeps its address.
constexpr flagutil::UnionMeta kStopUnion = {.Optional = true,
                                            .TypeDescription = "JSON value (one of: string | array of string)"sv};

// One row for each of the 20 members of the request record; FieldPath has to match the member's
// name there. HasMinimum and HasMaximum are separate from the numbers because 0 is a real bound:
// temperature has Minimum 0, so a bare 0 could not mean that no bound is set. Rows without them,
// such as the two penalties, carry no range.
constexpr FlagMeta kChatFlags[] = {
    {.FlagName = "model"sv, .FieldPath = "Model"sv, .Required = true, .MinLength = 1},
    {.FlagName = "messages"sv, .FieldPath = "Messages"sv, .Required = true},
    {.FlagName = "tools"sv, .FieldPath = "Tools"sv},
    {.FlagName = "tool-choice"sv, .FieldPath = "ToolChoice"sv},
    {.FlagName = "stream"sv, .FieldPath = "Stream"sv},
    {.FlagName = "n"sv,
     .Shorthand = "n"sv,
     .FieldPath = "N"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "max-tokens"sv,
     .FieldPath = "MaxTokens"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "temperature"sv,
     .FieldPath = "Temperature"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 2},
    {.FlagName = "top-p"sv, .FieldPath = "TopP"sv, .HasMinimum = true, .Minimum = 0, .HasMaximum = true, .Maximum = 1},
    {.FlagName = "frequency-penalty"sv, .Shorthand = "f"sv, .FieldPath = "FrequencyPenalty"sv},
    {.FlagName = "presence-penalty"sv, .FieldPath = "PresencePenalty"sv},
    {.FlagName = "seed"sv,
     .FieldPath = "Seed"sv,
     .HasMinimum = true,
     .Minimum = -kMaxSafeInteger,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "stop"sv, .FieldPath = "Stop"sv, .Union = &kStopUnion, .Description = kStopUnion.TypeDescription},
    {.FlagName = "response-format"sv, .FieldPath = "ResponseFormat"sv},
    {.FlagName = "logprobs"sv, .Shorthand = "l"sv, .FieldPath = "Logprobs"sv},
    {.FlagName = "top-logprobs"sv,
     .FieldPath = "TopLogprobs"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 20},
    {.FlagName = "user"sv, .Shorthand = "u"sv, .FieldPath = "User"sv},
    {.FlagName = "stream-options"sv, .FieldPath = "StreamOptions"sv},
    {.FlagName = "parallel-tool-calls"sv, .FieldPath = "ParallelToolCalls"sv},
    {.FlagName = "reasoning-effort"sv, .FieldPath = "ReasoningEffort"sv},
};

// Both commands can share kChatFlags because their operations have the same RequestType. For
// create-chat, StreamSwitch names the request member that may turn the answer into an event
// stream, which CreateChatCompletionResponse then holds as text in Res. For stream, StreamField
// must name the member of CreateChatCompletionStreamResponse that holds the events, OneOf.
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
     .Flags = kChatFlags,
     .StreamSwitch = "Stream"sv,
     .Kind = OperationKind::kCompute},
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
     .StreamField = "OneOf"sv,
     .Kind = OperationKind::kCompute},
};

}  // namespace

// Without this declaration kGroup would be local to this translation unit, as const objects at
// namespace scope are by default. The batches group has a kGroup too; the namespaces keep the two
// symbols apart.
extern const GroupDesc kGroup;
// constinit makes the compiler reject an initializer that would need code at startup, so the group
// is complete before any dynamic initialization runs.
constinit const GroupDesc kGroup = {.Name = "chat"sv, .Short = "Operations for chat"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::chat
