// Model types of the streaming events of model responses: 58 event records (the other seven are with the
// response records), the records they carry, and the one-of record over all 65 kinds.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// One event of a stream, chosen by its "type" (exact bytes); any other input is kept raw as "UNKNOWN".
extern const utils::TypeDesc ResponseStreamingEvent;

// Lifecycle, output, text and argument events.
extern const utils::TypeDesc ResponseCreatedEvent;
extern const utils::TypeDesc ResponseQueuedEvent;
extern const utils::TypeDesc ResponseInProgressEvent;
extern const utils::TypeDesc ResponseCompletedEvent;
extern const utils::TypeDesc ResponseFailedEvent;
extern const utils::TypeDesc ResponseIncompleteEvent;
extern const utils::TypeDesc ResponseOutputItemAddedEvent;
extern const utils::TypeDesc ResponseOutputItemDoneEvent;
extern const utils::TypeDesc ResponseContentPartAddedEvent;
extern const utils::TypeDesc ResponseContentPartDoneEvent;
extern const utils::TypeDesc ResponseReasoningSummaryPartAddedEvent;
extern const utils::TypeDesc ResponseReasoningSummaryPartDoneEvent;
extern const utils::TypeDesc ResponseOutputTextDeltaEvent;
extern const utils::TypeDesc ResponseOutputTextDoneEvent;
extern const utils::TypeDesc ResponseOutputTextAnnotationAddedEvent;
extern const utils::TypeDesc ResponseRefusalDeltaEvent;
extern const utils::TypeDesc ResponseRefusalDoneEvent;
extern const utils::TypeDesc ResponseReasoningTextDeltaEvent;
extern const utils::TypeDesc ResponseReasoningTextDoneEvent;
extern const utils::TypeDesc ResponseReasoningSummaryTextDeltaEvent;
extern const utils::TypeDesc ResponseReasoningSummaryTextDoneEvent;
extern const utils::TypeDesc ResponseFunctionCallArgumentsDeltaEvent;
extern const utils::TypeDesc ResponseFunctionCallArgumentsDoneEvent;
extern const utils::TypeDesc ResponseCustomToolCallInputDeltaEvent;
extern const utils::TypeDesc ResponseCustomToolCallInputDoneEvent;
extern const utils::TypeDesc ResponseMCPCallArgumentsDeltaEvent;
extern const utils::TypeDesc ResponseMCPCallArgumentsDoneEvent;
extern const utils::TypeDesc ResponseContentPartAddedEventPart;  // discriminated by "type", raw slot
extern const utils::TypeDesc ResponseContentPartDoneEventPart;   // discriminated by "type", raw slot
extern const utils::TypeDesc ResponseOutputTextAnnotationAddedEventAnnotation;

// Tool-call progress events and their arguments.
extern const utils::TypeDesc ResponseFileSearchCallInProgressEvent;
extern const utils::TypeDesc ResponseFileSearchCallSearchingEvent;
extern const utils::TypeDesc ResponseFileSearchCallCompletedEvent;
extern const utils::TypeDesc ResponseWebSearchCallInProgressEvent;
extern const utils::TypeDesc ResponseWebSearchCallSearchingEvent;
extern const utils::TypeDesc ResponseWebSearchCallCompletedEvent;
extern const utils::TypeDesc ResponseHistoryCallInProgressEvent;
extern const utils::TypeDesc ResponseHistoryCallSearchingEvent;
extern const utils::TypeDesc ResponseHistoryCallCompletedEvent;
extern const utils::TypeDesc ResponseToolSearchCallInProgressEvent;
extern const utils::TypeDesc ResponseToolSearchCallSearchingEvent;
extern const utils::TypeDesc ResponseToolSearchCallCompletedEvent;
extern const utils::TypeDesc ResponseReadFileCallInProgressEvent;
extern const utils::TypeDesc ResponseReadFileCallReadingEvent;
extern const utils::TypeDesc ResponseReadFileCallCompletedEvent;
extern const utils::TypeDesc ResponseShellCallInProgressEvent;
extern const utils::TypeDesc ResponseShellCallExecutingEvent;
extern const utils::TypeDesc ResponseShellCallCompletedEvent;
extern const utils::TypeDesc ResponseSleepCallInProgressEvent;
extern const utils::TypeDesc ResponseSleepCallSleepingEvent;
extern const utils::TypeDesc ResponseSleepCallCompletedEvent;
extern const utils::TypeDesc ResponseImageGenerationCallInProgressEvent;
extern const utils::TypeDesc ResponseImageGenerationCallGeneratingEvent;
extern const utils::TypeDesc ResponseImageGenerationCallPartialImageEvent;
extern const utils::TypeDesc ResponseImageGenerationCallCompletedEvent;
extern const utils::TypeDesc ResponseMCPCallInProgressEvent;
extern const utils::TypeDesc ResponseMCPCallCompletedEvent;
extern const utils::TypeDesc ResponseMCPCallFailedEvent;
extern const utils::TypeDesc ResponseMCPListToolsInProgressEvent;
extern const utils::TypeDesc ResponseMCPListToolsCompletedEvent;
extern const utils::TypeDesc ResponseMCPListToolsFailedEvent;
extern const utils::TypeDesc ResponseToolSearchCallInProgressEventArgs;
extern const utils::TypeDesc ResponseShellCallInProgressEventArgs;
extern const utils::TypeDesc ResponseSleepCallInProgressEventArgs;

}  // namespace vorn::sdk::components
