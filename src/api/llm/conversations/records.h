// Model types of stored conversations: the conversation, its page and deletion receipt, the create, item and
// update bodies, and the items a conversation hands back with their stored identity (`...WithID`).
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Conversations and the bodies sent about them.
extern const utils::TypeDesc ConversationObject;
extern const utils::TypeDesc ConversationListObject;
extern const utils::TypeDesc ConversationDeletedObject;
extern const utils::TypeDesc CreateConversationRequest;
extern const utils::TypeDesc CreateItemsRequest;
extern const utils::TypeDesc Update;

// Stored items, in the member order of the item unions that hold them.
extern const utils::TypeDesc OutputMessageWithID;
extern const utils::TypeDesc OutputAudioItemWithID;
extern const utils::TypeDesc FileSearchToolCallWithID;
extern const utils::TypeDesc ComputerToolCallWithID;
extern const utils::TypeDesc ComputerToolCallOutputWithID;
extern const utils::TypeDesc WebSearchToolCallWithID;
extern const utils::TypeDesc FunctionToolCallWithID;
extern const utils::TypeDesc FunctionToolCallOutputWithID;
extern const utils::TypeDesc ReasoningWithID;
extern const utils::TypeDesc ImageGenerationCallWithID;
extern const utils::TypeDesc CodeInterpreterToolCallWithID;
extern const utils::TypeDesc LocalShellCallWithID;
extern const utils::TypeDesc LocalShellCallOutputWithID;
extern const utils::TypeDesc ShellCallWithID;
extern const utils::TypeDesc ShellCallOutputWithID;
extern const utils::TypeDesc MCPListToolsWithID;
extern const utils::TypeDesc MCPApprovalRequestWithID;
extern const utils::TypeDesc MCPApprovalResponseWithID;
extern const utils::TypeDesc MCPToolCallWithID;
extern const utils::TypeDesc CustomToolCallWithID;
extern const utils::TypeDesc CustomToolCallOutputWithID;
extern const utils::TypeDesc ItemReferenceWithID;
extern const utils::TypeDesc ResponseCompactionItemWithID;

// What the stored items embed.
extern const utils::TypeDesc OutputMessageWithIDContent;  // discriminated by "type", unknown kept raw

}  // namespace vorn::sdk::components
