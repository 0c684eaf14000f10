// Request and response records of the conversation operations, the item unions their answers decode into,
// and their operation rows.
// Model types of stored conversations: the conversation, its page and deletion receipt, the create, item and
// update bodies, and the items a conversation hands back with their stored identity (`...WithID`).
#pragma once

#include "sdk/utils/operation.h"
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

// What the stored items embed.
extern const utils::TypeDesc OutputMessageWithIDContent;  // discriminated by "type", unknown kept raw

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::TypeDesc ConversationsListOrder;       // closed: "asc", "desc"
extern const utils::TypeDesc ConversationsItemsListOrder;  // closed: "asc", "desc"
extern const utils::TypeDesc Metadata;                     // list filter: a text or a map of texts

// The stored items of each answer that holds some: one family per operation, the same but for their names.
// Item unions: the local input message first, then the 23 stored items; best fit, unknown input kept raw.
extern const utils::TypeDesc ConversationsItemsListData;
extern const utils::TypeDesc ConversationsItemsCreateData;
extern const utils::TypeDesc ConversationsItemsRetrieveResponseBody;
extern const utils::TypeDesc ConversationsItemsListContent;  // a text or a list of parts
extern const utils::TypeDesc ConversationsItemsListResponseBody;
extern const utils::TypeDesc ConversationsItemsCreateResponseBody;

// Operation rows.
extern const utils::OperationDesc kConversationsCreate;
extern const utils::OperationDesc kConversationsList;
extern const utils::OperationDesc kConversationsRetrieve;
extern const utils::OperationDesc kConversationsUpdate;
extern const utils::OperationDesc kConversationsDelete;
extern const utils::OperationDesc kConversationsItemsList;
extern const utils::OperationDesc kConversationsItemsCreate;
extern const utils::OperationDesc kConversationsItemsDeleteMany;
extern const utils::OperationDesc kConversationsItemsRetrieve;
extern const utils::OperationDesc kConversationsItemsDelete;

}  // namespace vorn::sdk::operations
