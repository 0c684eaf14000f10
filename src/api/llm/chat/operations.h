// Request and response records of the chat-completion operations, the events of a streamed completion, and
// their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// One event of a streamed completion: "message" carries a chunk, "done" and "error" their data as text.
extern const utils::TypeDesc CreateChatCompletionStreamResponseBody1;
extern const utils::TypeDesc CreateChatCompletionStreamResponseBody;  // keyed by the event name

// The encoding of an event's data, by event name: JSON for "message", text for every other name.
std::string_view GetChatEventEncoding(std::string_view eventName);

extern const utils::OperationDesc kCreateChat;
extern const utils::OperationDesc kStreamChat;

// The Chat service: its operations in the order it lists them.
extern const utils::ServiceDesc kChatService;

}  // namespace vorn::sdk::operations
