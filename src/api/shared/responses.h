// Model types of model responses themselves: the create body with its unions and settings, the response
// object and its page, the compaction records, and the response-level records and events around them.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The create body.
extern const utils::TypeDesc ResponsesCreateRequest;
extern const utils::TypeDesc ResponsesCreateRequestInput;  // text or items, no raw slot
extern const utils::TypeDesc ResponsesCreateRequestStop;   // text or texts, no raw slot
extern const utils::TypeDesc Audio;
extern const utils::TypeDesc Include;                           // closed
extern const utils::TypeDesc ResponsesCreateRequestTruncation;  // closed
extern const utils::TypeDesc ResponsesCreateRequestFormat;      // closed
extern const utils::TypeDesc UpdateResponseRequest;             // the update body: metadata

// The response object and one page of them.
extern const utils::TypeDesc ResponseObject;
extern const utils::TypeDesc ResponseListObject;
extern const utils::TypeDesc Instructions;  // text or items, unknown input kept raw

// Records around a response.
extern const utils::TypeDesc Error;
extern const utils::TypeDesc Conversation;
extern const utils::TypeDesc PromptTemplate;
extern const utils::TypeDesc ReasoningConfiguration;
extern const utils::TypeDesc CompactionContextManagement;

// Compaction, deletion and input-item pages.
extern const utils::TypeDesc CompactResponseRequest;
extern const utils::TypeDesc CompactResponseRequestInput;  // text or items, no raw slot
extern const utils::TypeDesc CompactedResponse;
extern const utils::TypeDesc DeleteResponseObject;
extern const utils::TypeDesc InputItemListObject;

// Stream events that belong to no larger family.
extern const utils::TypeDesc ErrorEvent;
extern const utils::TypeDesc ResponseCancelledEvent;
extern const utils::TypeDesc ResponseCodeInterpreterCallInProgressEvent;
extern const utils::TypeDesc ResponseCodeInterpreterCallInterpretingEvent;
extern const utils::TypeDesc ResponseCodeInterpreterCallCompletedEvent;
extern const utils::TypeDesc ResponseCodeInterpreterCallCodeDeltaEvent;
extern const utils::TypeDesc ResponseCodeInterpreterCallCodeDoneEvent;

}  // namespace vorn::sdk::components
