// Request and response records of the chat-completion operations, the events of a streamed completion, and
// their operation rows.
// Model types of chat completions: the request body with its messages, content parts, tools and options, the
// completion with its choices, and the streamed chunks whose choices carry deltas.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The request body and what it holds.
extern const utils::TypeDesc OpenAIChatCompletionRequestParams;
extern const utils::TypeDesc OpenAIRequestMessage;
extern const utils::TypeDesc OpenAIRequestMessageContentUnion2;
extern const utils::TypeDesc OpenAIRequestMessageContentUnion1;
extern const utils::TypeDesc OpenAIRequestMessageContent3;
extern const utils::TypeDesc OpenAIRequestMessageFileUnion;
extern const utils::TypeDesc OpenAIToolDefinition;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsStop;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsResponseFormat;
extern const utils::TypeDesc Type;  // the response format's type: any text or one of the listed ones

// Closed enumerations of the request.
extern const utils::TypeDesc OpenAIRequestMessageRole;
extern const utils::TypeDesc OpenAIRequestMessageFormat;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsReasoningEffort;

// The completion.
extern const utils::TypeDesc OpenAIChatCompletion;
extern const utils::TypeDesc OpenAIChatCompletionChoice;
extern const utils::TypeDesc Message;

// One streamed chunk.
extern const utils::TypeDesc OpenAIChatCompletionChunk;
extern const utils::TypeDesc Choice;
extern const utils::TypeDesc Delta;
extern const utils::TypeDesc OpenAIChatCompletionChunkToolCall;

// Content parts, files, finish reasons and log-probabilities of a completion and of a chunk (open enumerations).
extern const utils::TypeDesc OpenAIChatCompletionChoiceContentUnion2;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContentUnion1;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFileUnion;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFinishReasonUnion;

extern const utils::TypeDesc OpenAIChatCompletionChunkFinishReasonUnion;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// One event of a streamed completion: "message" carries a chunk, "done" and "error" their data as text.
extern const utils::TypeDesc CreateChatCompletionStreamResponseBody1;
extern const utils::TypeDesc CreateChatCompletionStreamResponseBody;  // keyed by the event name

// The encoding of an event's data, by event name: JSON for "message", text for every other name.
std::string_view GetChatEventEncoding(std::string_view eventName);

extern const utils::OperationDesc kCreateChat;
extern const utils::OperationDesc kStreamChat;

}  // namespace vorn::sdk::operations
