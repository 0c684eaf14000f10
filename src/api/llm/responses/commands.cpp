// The `llm responses` command group as data: one flag table and one command row per operation of the
// Responses service; the generic group initialiser and run function do the rest.
#include <string_view>

#include "api/llm/responses/operations.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::responses {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kResponseIDRow = {
    .FlagName = "response-id"sv, .Shorthand = "r"sv, .FieldPath = "ResponseID"sv, .Required = true};
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};
constexpr FlagMeta kLimitRow = {.FlagName = "limit"sv,
                                .Shorthand = "l"sv,
                                .FieldPath = "Limit"sv,
                                .HasMinimum = true,
                                .Minimum = 1,
                                .HasMaximum = true,
                                .Maximum = 100};

constexpr FlagMeta kListResponsesFlags[] = {
    kAfterRow,
    {.FlagName = "before"sv, .Shorthand = "b"sv, .FieldPath = "Before"sv},
    kLimitRow,
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description =
         "The order to return the responses in by creation date. 'asc' returns oldest responses first, 'desc' returns newest responses first. Defaults to 'desc' (newest first)."sv},
};

constexpr FlagMeta kGetResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "include"sv, .FieldPath = "Include"sv},
    {.FlagName = "include-obfuscation"sv, .FieldPath = "IncludeObfuscation"sv},
    {.FlagName = "starting-after"sv,
     .FieldPath = "StartingAfter"sv,
     .HasMinimum = true,
     .Minimum = -9007199254740991,
     .HasMaximum = true,
     .Maximum = 9007199254740991},
    {.FlagName = "stream"sv, .FieldPath = "Stream"sv},
};

constexpr FlagMeta kUpdateResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "metadata"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Body.Metadata"sv,
     .Required = true,
     .Description =
         "Set of 16 key-value pairs to update. Keys must be strings up to 64 characters, values must be strings up to 512 characters."sv},
};

constexpr FlagMeta kResponseIDFlags[] = {kResponseIDRow};

constexpr FlagMeta kWakeResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "input"sv, .Shorthand = "i"sv, .FieldPath = "Body.Input"sv, .Required = true, .MinLength = 1},
};

constexpr FlagMeta kListInputItemsFlags[] = {
    kResponseIDRow,
    kAfterRow,
    {.FlagName = "include"sv, .Shorthand = "i"sv, .FieldPath = "Include"sv},
    kLimitRow,
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description =
         "The order to return the input items in. 'asc' returns oldest items first, 'desc' returns newest items first. Defaults to 'desc' (newest first)."sv},
};

// The input of a new response or of a compaction: a text or a list of items, given as one JSON value.
constexpr flagutil::UnionMeta kItemsInputUnion = {
    .Optional = true,
    .TypeDescription =
        R"(JSON value (one of: string | array of { "role": string, "content": string | string | object[], ... } | )"
        R"({ "id": string, "content": object[], "status": string, ... } | { "data": string, "transcript": string, )"
        R"("id": string, "status": string } | { "id": string, "queries": string[], "status": string, ... } | )"
        R"({ "id": string, "call_id": string, "action": object, "pending_safety_checks": object[], ... } | )"
        R"({ "call_id": string, "output": object, ... } | { "id": string, "action": object, "status": string } | )"
        R"({ "arguments": string, "call_id": string, "name": string, ... } | { "call_id": string, "output": )"
        R"(string, ... } | { "id": string, "summary": object[], ... } | { "id": string, "status": string, )"
        R"("result": string, ... } | { "id": string, "code": string, "container_id": string, "outputs": )"
        R"(object[], ... } | { "id": string, "call_id": string, "action": object, "status": string } | )"
        R"({ "id": string, "output": string, ... } | { "id": string, "call_id": string, "output": object, ... } )"
        R"(| { "id": string, "server_label": string, "tools": object[], ... } | { "id": string, "arguments": )"
        R"(string, "name": string, "server_label": string } | { "approval_request_id": string, "approve": )"
        R"(boolean, ... } | { "id": string, "arguments": string, "name": string, "server_label": string, ... } )"
        R"(| { "call_id": string, "input": string, "name": string, ... } | { "id": string } | { "id": string, )"
        R"("content": string, ... }))"sv,
};

// The unions of the create body, each given as one JSON value.
constexpr flagutil::UnionMeta kConversationUnion = {
    .Optional = true, .TypeDescription = R"(JSON value (one of: string | { "id": string }))"sv};
constexpr flagutil::UnionMeta kToolChoiceUnion = {
    .Optional = true,
    .TypeDescription =
        R"(JSON value (one of: ToolChoiceMode | { "mode": string, "tools": object[] } | { "type": string } | )"
        R"({ "name": string } | { "server_label": string, ... }))"sv};
constexpr flagutil::UnionMeta kStopUnion = {.Optional = true,
                                            .TypeDescription = "JSON value (one of: string | array of string)"sv};
constexpr flagutil::UnionMeta kPrefillThinkUnion = {.Optional = true,
                                                    .TypeDescription = "JSON value (one of: boolean | string)"sv};

// The body of a new response: one row per field of the create body, in its field order.
constexpr FlagMeta kCreateResponseFlags[] = {
    {.FlagName = "model"sv,
     .FieldPath = "Model"sv,
     .Required = true,
     .Description = "The ID of the model to use for generating the response."sv},
    {.FlagName = "input"sv,
     .FieldPath = "Input"sv,
     .Union = &kItemsInputUnion,
     .Description = kItemsInputUnion.TypeDescription},
    {.FlagName = "instructions"sv,
     .FieldPath = "Instructions"sv,
     .Description =
         "System or developer instructions inserted into the model's context before user input. Use this to guide the agent's behavior, set personality, define constraints, or provide domain-specific knowledge. Acts as a persistent system message for this response."sv},
    {.FlagName = "conversation"sv,
     .FieldPath = "Conversation"sv,
     .Union = &kConversationUnion,
     .Description = kConversationUnion.TypeDescription},
    {.FlagName = "previous-response-id"sv,
     .FieldPath = "PreviousResponseID"sv,
     .Description =
         "The unique ID of a previous response to continue from. Used for multi-turn conversations to maintain context and history. The agent will have access to all previous interactions in the chain."sv},
    {.FlagName = "prompt"sv, .FieldPath = "Prompt"sv},
    {.FlagName = "include"sv,
     .FieldPath = "Include"sv,
     .Description =
         "Additional fields to include in the response output. Allows requesting specific nested data like web search sources, code interpreter outputs, computer screenshots, file search results, input images, output logprobs, or reasoning content. These fields may have performance or cost implications."sv},
    {.FlagName = "text"sv, .FieldPath = "Text"sv},
    {.FlagName = "stream"sv,
     .FieldPath = "Stream"sv,
     .Description =
         "If set to true, the response data will be streamed using Server-Sent Events (SSE) for real-time updates as the agent generates the response. When false, the response is returned as a single complete object. Defaults to false."sv},
    {.FlagName = "stream-options"sv,
     .FieldPath = "StreamOptions"sv,
     .Description = "Additional options for configuring streaming behavior when stream is enabled."sv},
    {.FlagName = "stream-events"sv,
     .FieldPath = "StreamEvents"sv,
     .Description =
         "Gateway extension. When true, provider calls are streamed even when `stream` is false, so per-token delta events are published to the response's event channel and visible via GET /responses/{id}?stream=true. Does not change the shape of this endpoint's HTTP response. Only valid when background=true; foreground requests are rejected. Defaults to false."sv},
    {.FlagName = "store"sv,
     .FieldPath = "Store"sv,
     .Description =
         "Whether to store the generated response for later retrieval. When true, the response is saved and can be retrieved via GET /responses/{id}. When false, the response is not persisted after generation. Defaults to true."sv},
    {.FlagName = "background"sv,
     .Shorthand = "b"sv,
     .FieldPath = "Background"sv,
     .Description =
         "Whether to run the model response in the background asynchronously. When true, the request returns immediately with a response ID while the agent processes in the background. Use GET /responses/{id} to retrieve results later. When false, the request blocks until completion. Defaults to false."sv},
    {.FlagName = "webhook-url"sv,
     .FieldPath = "WebhookURL"sv,
     .Description =
         "URL to receive webhook notifications for status changes (queued, in_progress, completed, failed, incomplete). Only valid when background=true. If provided without background=true, the request will be rejected."sv},
    {.FlagName = "webhook-secret"sv,
     .FieldPath = "WebhookSecret"sv,
     .MinLength = 16,
     .Description =
         "Optional secret for HMAC-SHA256 signing of webhook payloads. When provided, webhooks include an X-Webhook-Signature header with the signature. Requires webhook_url to be set."sv},
    {.FlagName = "tools"sv,
     .FieldPath = "Tools"sv,
     .Description =
         "Array of tool definitions that the agent can use during response generation. Supports built-in tools (web search, file search, code interpreter, computer use, image generation) and custom tools (functions, MCP, local shell). Each tool definition specifies its type and configuration."sv},
    {.FlagName = "tool-choice"sv,
     .FieldPath = "ToolChoice"sv,
     .Union = &kToolChoiceUnion,
     .Description = kToolChoiceUnion.TypeDescription},
    {.FlagName = "parallel-tool-calls"sv,
     .FieldPath = "ParallelToolCalls"sv,
     .Description =
         "Whether to allow the agent to execute multiple tool calls in parallel. When true, the agent can make concurrent tool calls for efficiency. When false, tools are called sequentially. Defaults to true for better performance."sv},
    {.FlagName = "max-tool-calls"sv,
     .FieldPath = "MaxToolCalls"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 300,
     .Description =
         "The maximum total number of tool calls the agent can make during this response. Useful for controlling execution time and preventing infinite loops. Applies to all built-in tools like web search, file search, code interpreter, etc. Must be a positive integer between 1 and 300. Defaults to 64."sv},
    {.FlagName = "reasoning"sv, .FieldPath = "Reasoning"sv},
    {.FlagName = "max-output-tokens"sv,
     .FieldPath = "MaxOutputTokens"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 9007199254740991,
     .Description =
         "The maximum number of tokens the model can generate in its output. Sets an upper bound to control costs and response length. The actual output may be shorter if the model finishes naturally. Must be a positive integer."sv},
    {.FlagName = "temperature"sv,
     .FieldPath = "Temperature"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 2,
     .Description =
         "Controls randomness in the model's output. Higher values (e.g., 1.5-2.0) make output more random and creative, lower values (e.g., 0.0-0.5) make it more focused and deterministic. Must be between 0 and 2."sv},
    {.FlagName = "top-p"sv,
     .FieldPath = "TopP"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 1,
     .Description =
         "Nucleus sampling parameter. The model considers only the tokens with top_p cumulative probability. Lower values (e.g., 0.1) make output more focused, higher values (e.g., 0.9) allow more diversity. Must be between 0 and 1. Alternative to temperature."sv},
    {.FlagName = "stop"sv, .FieldPath = "Stop"sv, .Union = &kStopUnion, .Description = kStopUnion.TypeDescription},
    {.FlagName = "top-k"sv,
     .FieldPath = "TopK"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 9007199254740991,
     .Description = "Gateway extension. Provider-specific top-k sampling parameter."sv},
    {.FlagName = "min-p"sv,
     .FieldPath = "MinP"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 1,
     .Description = "Gateway extension. Provider-specific min-p sampling parameter."sv},
    {.FlagName = "repetition-penalty"sv,
     .FieldPath = "RepetitionPenalty"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .Description = "Gateway extension. Provider-specific repetition penalty."sv},
    {.FlagName = "do-sample"sv,
     .FieldPath = "DoSample"sv,
     .Description = "Gateway extension. Provider-specific sampling toggle."sv},
    {.FlagName = "extra-body"sv,
     .Shorthand = "e"sv,
     .FieldPath = "ExtraBody"sv,
     .Description = "Gateway extension. Controlled provider-specific request body passthrough."sv},
    {.FlagName = "chat-template-kwargs"sv,
     .FieldPath = "ChatTemplateKwargs"sv,
     .Description = "Gateway extension. Provider-specific chat template options, such as enable_thinking=false."sv},
    {.FlagName = "prefill-think"sv,
     .FieldPath = "PrefillThink"sv,
     .Union = &kPrefillThinkUnion,
     .Description = kPrefillThinkUnion.TypeDescription},
    {.FlagName = "use-cache"sv,
     .FieldPath = "UseCache"sv,
     .Description = "Gateway extension. Provider-specific cache toggle where supported."sv},
    {.FlagName = "top-logprobs"sv,
     .FieldPath = "TopLogprobs"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 20,
     .Description =
         "The number of most likely tokens to return at each position along with their log probabilities. Must be between 0 and 20. Useful for understanding model confidence and exploring alternative outputs."sv},
    {.FlagName = "truncation"sv,
     .FieldPath = "Truncation"sv,
     .Description =
         "The truncation strategy for handling inputs that exceed the model's context window. 'auto' automatically truncates old messages to fit, 'disabled' returns an error if context is too long. Defaults to 'auto'."sv},
    {.FlagName = "context-management"sv,
     .FieldPath = "ContextManagement"sv,
     .Description = "Array of context management strategies to apply during response generation."sv},
    {.FlagName = "presence-penalty"sv,
     .FieldPath = "PresencePenalty"sv,
     .HasMinimum = true,
     .Minimum = -2,
     .HasMaximum = true,
     .Maximum = 2,
     .Description =
         "Penalizes new tokens based on whether they appear in the text so far. Higher values increase the model's likelihood to talk about new topics."sv},
    {.FlagName = "frequency-penalty"sv,
     .Shorthand = "f"sv,
     .FieldPath = "FrequencyPenalty"sv,
     .HasMinimum = true,
     .Minimum = -2,
     .HasMaximum = true,
     .Maximum = 2,
     .Description =
         "Penalizes new tokens based on their frequency in the text so far. Higher values decrease the model's likelihood to repeat the same line verbatim."sv},
    {.FlagName = "service-tier"sv,
     .FieldPath = "ServiceTier"sv,
     .Description =
         "Specifies the processing tier for serving the request. 'auto' lets the system choose, 'default' uses standard processing, 'flex' allows flexible scheduling for lower priority, 'priority' provides faster processing. Defaults to 'auto'."sv},
    {.FlagName = "prompt-cache-key"sv,
     .FieldPath = "PromptCacheKey"sv,
     .Description =
         "A stable identifier used for caching prompts and context. Helps reduce costs and latency by reusing cached prompt processing. Useful for prompts that are used repeatedly with minor variations."sv},
    {.FlagName = "safety-identifier"sv,
     .FieldPath = "SafetyIdentifier"sv,
     .Description =
         "A stable identifier used to help detect and prevent policy violations across multiple requests. Helps the system identify patterns of abuse or misuse. Useful for compliance tracking and safety monitoring."sv},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv, .Description = "Custom metadata to attach to this response as key-value pairs. Keys must be strings up to 64 characters, values must be strings up to 512 characters. Maximum 16 pairs. Useful for tracking, categorization, or passing custom identifiers through your system."sv},
    {.FlagName = "modalities"sv,
     .FieldPath = "Modalities"sv,
     .Description =
         "Output types that the model should generate. Defaults to ['text']. Include 'audio' to receive an audio rendering of the text response via TTS."sv},
    {.FlagName = "audio"sv,
     .Shorthand = "a"sv,
     .FieldPath = "Audio"sv,
     .Description =
         "Audio output configuration. Optional when modalities includes 'audio'; defaults are applied if omitted."sv},
    {.FlagName = "user"sv,
     .FieldPath = "User"sv,
     .Description =
         "DEPRECATED: A unique identifier for the end-user. Use safety_identifier for policy violation detection and prompt_cache_key for caching instead. This field is maintained for backwards compatibility."sv},
};

constexpr FlagMeta kCompactResponseFlags[] = {
    {.FlagName = "model"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Model"sv,
     .Required = true,
     .Description = "The model to use for generating the compaction summary."sv},
    {.FlagName = "input"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Input"sv,
     .Union = &kItemsInputUnion,
     .Description = kItemsInputUnion.TypeDescription},
    {.FlagName = "previous-response-id"sv,
     .Shorthand = "p"sv,
     .FieldPath = "PreviousResponseID"sv,
     .Description =
         "The ID of a previous response whose conversation history should be compacted. If omitted, only the provided input is compacted."sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create an agent-powered response with tool support"sv,
     .Long = "Create a new agent response with a language model that can use tools on its own."sv,
     .Example = "  vorn responses create --model chat-large-v1"sv,
     .Operation = &ops::kCreateResponse,
     .Flags = kCreateResponseFlags,
     .Render = RenderKind::kStream,
     .StreamField = "Object"sv},
    {.Name = "list"sv,
     .Short = "List all responses with pagination"sv,
     .Long = "Retrieve a paginated list of all agent responses of the authenticated user."sv,
     .Example = "  vorn responses list"sv,
     .Operation = &ops::kListResponses,
     .Flags = kListResponsesFlags},
    {.Name = "get"sv,
     .Short = "Retrieve response by ID with status and results"sv,
     .Long = "Retrieve a previously created agent response by its ID. When stream is true, it returns server-sent "
             "events with live updates of an in-progress background response."sv,
     .Example = "  vorn responses get --response-id resp_get123"sv,
     .Operation = &ops::kGetResponse,
     .Flags = kGetResponseFlags,
     .Render = RenderKind::kStream,
     .StreamField = "Object"sv},
    {.Name = "update"sv,
     .Short = "Update a response"sv,
     .Long = "Update the metadata of a response."sv,
     .Example = R"(  vorn responses update --response-id resp_abc123 --metadata )"
                R"('{"status":"reviewed","reviewer":"jane.doe"}')"sv,
     .Operation = &ops::kUpdateResponse,
     .Flags = kUpdateResponseFlags},
    {.Name = "delete"sv,
     .Short = "Permanently delete a response and its data"sv,
     .Long = "Permanently delete an agent response and all data that belongs to it."sv,
     .Example = "  vorn responses delete --response-id resp_abc123"sv,
     .Operation = &ops::kDeleteResponse,
     .Flags = kResponseIDFlags},
    {.Name = "cancel"sv,
     .Short = "Cancel an in-progress background response"sv,
     .Long = "Cancel an agent response that is still being processed in the background."sv,
     .Example = "  vorn responses cancel --response-id resp_cancel123"sv,
     .Operation = &ops::kCancelResponse,
     .Flags = kResponseIDFlags},
    {.Name = "wake"sv,
     .Short = "Wake a sleeping background response"sv,
     .Long = "Interrupt a short sleep tool call of an in-progress background response by giving it follow-up "
             "input. The sleeping agent polls for the wake, so delivery may take up to one second."sv,
     .Example = R"(  vorn responses wake --response-id resp_sleep123 --input "I have more context now; resume )"
                R"(immediately.")"sv,
     .Operation = &ops::kWakeResponse,
     .Flags = kWakeResponseFlags},
    {.Name = "list-input-items"sv,
     .Aliases = Words<"lii">,
     .Short = "List paginated input items for a response"sv,
     .Long = "Retrieve a paginated list of all input items that were given when the named agent response was "
             "created."sv,
     .Example = "  vorn responses list-input-items --response-id resp_abc123"sv,
     .Operation = &ops::kListInputItems,
     .Flags = kListInputItemsFlags},
    {.Name = "compact"sv,
     .Short = "Compact a conversation"sv,
     .Long = "Create a compacted summary of the conversation history of a response, which reduces the context size "
             "while keeping the key information, and return a compacted response object."sv,
     .Example = "  vorn responses compact --model chat-large-v1"sv,
     .Operation = &ops::kCompactResponse,
     .Flags = kCompactResponseFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "responses"sv, .Short = "Operations for responses"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::responses
