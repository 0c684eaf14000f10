// Model types of chat completions: the request body with its messages, content parts, tools and options, the
// completion with its choices, and the streamed chunks whose choices carry deltas.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The request body and what it holds.
extern const utils::TypeDesc OpenAIChatCompletionRequestParams;
extern const utils::TypeDesc OpenAIRequestMessage;
extern const utils::TypeDesc OpenAIRequestMessageToolCall;
extern const utils::TypeDesc OpenAIRequestMessageFunction;
extern const utils::TypeDesc OpenAIRequestMessageContentUnion2;
extern const utils::TypeDesc OpenAIRequestMessageContentUnion1;
extern const utils::TypeDesc OpenAIRequestMessageContent1;
extern const utils::TypeDesc OpenAIRequestMessageContent2;
extern const utils::TypeDesc OpenAIRequestMessageContent3;
extern const utils::TypeDesc OpenAIRequestMessageContent4;
extern const utils::TypeDesc OpenAIRequestMessageImageURL;
extern const utils::TypeDesc OpenAIRequestMessageInputAudio;
extern const utils::TypeDesc OpenAIRequestMessageFileUnion;
extern const utils::TypeDesc OpenAIRequestMessageFile1;
extern const utils::TypeDesc OpenAIRequestMessageFile2;
extern const utils::TypeDesc OpenAIToolDefinition;
extern const utils::TypeDesc OpenAIToolDefinitionFunction;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsStop;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsResponseFormat;
extern const utils::TypeDesc Type;  // the response format's type: any text or one of the listed ones
extern const utils::TypeDesc JSONSchema;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsStreamOptions;
extern const utils::TypeDesc OpenAIChatCompletionUsage;
extern const utils::TypeDesc OpenAIChatCompletionUsageCompletionTokensDetails;

// Closed enumerations of the request.
extern const utils::TypeDesc OpenAIRequestMessageRole;
extern const utils::TypeDesc OpenAIRequestMessageDetail;
extern const utils::TypeDesc OpenAIRequestMessageFormat;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsReasoningEffort;
extern const utils::TypeDesc OpenAIChatCompletionRequestParamsTypeEnum;

// The completion.
extern const utils::TypeDesc OpenAIChatCompletion;
extern const utils::TypeDesc OpenAIChatCompletionUsage1;
extern const utils::TypeDesc OpenAIChatCompletionCompletionTokensDetails;
extern const utils::TypeDesc OpenAIChatCompletionChoice;
extern const utils::TypeDesc Message;
extern const utils::TypeDesc OpenAIChatCompletionChoiceToolCall;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFunction;

// One streamed chunk.
extern const utils::TypeDesc OpenAIChatCompletionChunk;
extern const utils::TypeDesc Choice;
extern const utils::TypeDesc Delta;
extern const utils::TypeDesc OpenAIChatCompletionChunkToolCall;
extern const utils::TypeDesc OpenAIChatCompletionChunkFunction;

// Content parts, files, finish reasons and log-probabilities of a completion and of a chunk (open enumerations).
extern const utils::TypeDesc OpenAIChatCompletionChoiceDetail;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFormat;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFinishReasonEnum;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContent1;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContent2;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContent3;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContent4;
extern const utils::TypeDesc OpenAIChatCompletionChoiceImageURL;
extern const utils::TypeDesc OpenAIChatCompletionChoiceInputAudio;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFile1;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFile2;
extern const utils::TypeDesc OpenAIChatCompletionChoiceLogprobs;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContentUnion2;
extern const utils::TypeDesc OpenAIChatCompletionChoiceContentUnion1;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFileUnion;
extern const utils::TypeDesc OpenAIChatCompletionChoiceFinishReasonUnion;

extern const utils::TypeDesc OpenAIChatCompletionChunkDetail;
extern const utils::TypeDesc OpenAIChatCompletionChunkFormat;
extern const utils::TypeDesc OpenAIChatCompletionChunkFinishReasonEnum;
extern const utils::TypeDesc OpenAIChatCompletionChunkContent1;
extern const utils::TypeDesc OpenAIChatCompletionChunkContent2;
extern const utils::TypeDesc OpenAIChatCompletionChunkContent3;
extern const utils::TypeDesc OpenAIChatCompletionChunkContent4;
extern const utils::TypeDesc OpenAIChatCompletionChunkImageURL;
extern const utils::TypeDesc OpenAIChatCompletionChunkInputAudio;
extern const utils::TypeDesc OpenAIChatCompletionChunkFile1;
extern const utils::TypeDesc OpenAIChatCompletionChunkFile2;
extern const utils::TypeDesc OpenAIChatCompletionChunkLogprobs;
extern const utils::TypeDesc OpenAIChatCompletionChunkContentUnion2;
extern const utils::TypeDesc OpenAIChatCompletionChunkContentUnion1;
extern const utils::TypeDesc OpenAIChatCompletionChunkFileUnion;
extern const utils::TypeDesc OpenAIChatCompletionChunkFinishReasonUnion;

}  // namespace vorn::sdk::components
