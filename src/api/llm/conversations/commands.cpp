// The `llm conversations` command group as data: one flag table and one command row per operation; the generic group
// initialiser and run function do the rest.
#include <string_view>

#include "api/llm/conversations/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::conversations {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Copied into every flag table whose operation works on an existing conversation, so the flag is
// spelled, shortened and required alike in all of them. FieldPath has to match the ConversationID
// field of their request records.
constexpr FlagMeta kConversationIDRow = {
    .FlagName = "conversation-id"sv, .Shorthand = "c"sv, .FieldPath = "ConversationID"sv, .Required = true};
// Shared by the two paged commands, list and list-items, whose request records both have an
// optional After field.
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};

// Neither flag is required, so a bare `create` is a complete command. The paths have no "Body."
// prefix because the create request record is itself the JSON body.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "items"sv, .Shorthand = "i"sv, .FieldPath = "Items"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

// The list filter: a text or a map of texts, given as one JSON value.
constexpr flagutil::UnionMeta kMetadataUnion = {
    .Optional = true,
    .TypeDescription = "JSON value (one of: string | object)"sv,
};

// The page size runs from 1 to 50 here, against 1 to 100 for list-items. The metadata flag needs
// kMetadataUnion because its request field takes either a text or a map.
constexpr FlagMeta kListFlags[] = {
    kAfterRow,
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 50},
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description = "Sort order by last updated timestamp: asc (oldest first) or desc (newest first)"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv, .Union = &kMetadataUnion},
    {.FlagName = "search"sv, .Shorthand = "s"sv, .FieldPath = "Search"sv},
};

// Used by get and delete, which need nothing but the conversation.
constexpr FlagMeta kConversationIDFlags[] = {kConversationIDRow};

// "Body.Metadata" steps through the request's Body field into the Update record, while the
// conversation ID stays outside the body and fills the path. Metadata is required because it is
// the body's only field.
constexpr FlagMeta kUpdateFlags[] = {
    kConversationIDRow,
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv, .Required = true},
};

// The letter i stands for include here, but for items in kCreateFlags and for item IDs in the two
// tables further down.
constexpr FlagMeta kListItemsFlags[] = {
    kConversationIDRow,
    kAfterRow,
    {.FlagName = "include"sv, .Shorthand = "i"sv, .FieldPath = "Include"sv},
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 100},
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description = "The order to return the input items in. Default is `asc`."sv},
};

// Both paths lead into the JSON body. Neither items nor include has a shorthand in this table,
// although each takes the letter i in a table where it appears without the other.
constexpr FlagMeta kCreateItemsFlags[] = {
    kConversationIDRow,
    {.FlagName = "items"sv, .FieldPath = "Body.Items"sv, .Required = true},
    {.FlagName = "include"sv, .FieldPath = "Body.Include"sv},
};

// The path ends in "ItemIds", the spelling of the body record's field. The single-item commands
// use "ItemID", a path parameter, so the two are not interchangeable.
constexpr FlagMeta kDeleteItemsFlags[] = {
    kConversationIDRow,
    {.FlagName = "item-ids"sv, .Shorthand = "i"sv, .FieldPath = "Body.ItemIds"sv, .Required = true},
};

// Used by get-item and delete-item. Both values are required because the item path has a
// placeholder for each.
constexpr FlagMeta kItemIDFlags[] = {
    kConversationIDRow,
    {.FlagName = "item-id"sv, .Shorthand = "i"sv, .FieldPath = "ItemID"sv, .Required = true},
};

// The 50 equals the largest --limit in kListFlags; keep the two equal when the bound changes.
constexpr PagingDesc kConversationsListPaging = paging::AfterLastIDPaging(50);
// The 100 equals the largest --limit in kListItemsFlags, twice the bound for listing
// conversations.
constexpr PagingDesc kConversationsItemsListPaging = paging::AfterLastIDPaging(100);

// Each row joins an operation to the flag table whose FieldPath entries name fields of that
// operation's request record, so a row with the wrong table would point at fields that are not
// there. Only list and list-items set Paging. Aliases must stay distinct within the group:
// delete-item has "di", so delete-items uses "dit".
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a conversation"sv,
     .Long = "Create a conversation to store and retrieve conversation state across Response API calls."sv,
     .Example = "  vorn conversations create"sv,
     .Operation = &ops::kConversationsCreate,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List conversations"sv,
     .Long = "List all conversations for the authenticated user with pagination support."sv,
     .Example = "  vorn conversations list"sv,
     .Operation = &ops::kConversationsList,
     .Flags = kListFlags,
     .Paging = &kConversationsListPaging},
    {.Name = "get"sv,
     .Short = "Retrieve a conversation"sv,
     .Long = "Get a conversation by ID."sv,
     .Example = "  vorn conversations get --conversation-id conv_abc123"sv,
     .Operation = &ops::kConversationsRetrieve,
     .Flags = kConversationIDFlags},
    {.Name = "update"sv,
     .Short = "Update a conversation"sv,
     .Long = "Update a conversation's metadata."sv,
     .Example =
         R"(  vorn conversations update --conversation-id conv_abc123 --metadata '{"session_id":"sess_abc123","user_type":"premium","status":"active"}')"sv,
     .Operation = &ops::kConversationsUpdate,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete a conversation"sv,
     .Long = "Delete a conversation. Items in the conversation will not be deleted."sv,
     .Example = "  vorn conversations delete --conversation-id conv_abc123"sv,
     .Operation = &ops::kConversationsDelete,
     .Flags = kConversationIDFlags},
    {.Name = "list-items"sv,
     .Aliases = Words<"li">,
     .Short = "List conversation items"sv,
     .Long = "List all items for a conversation with the given ID."sv,
     .Example = "  vorn conversations list-items --conversation-id conv_abc123"sv,
     .Operation = &ops::kConversationsItemsList,
     .Flags = kListItemsFlags,
     .Paging = &kConversationsItemsListPaging},
    {.Name = "create-items"sv,
     .Aliases = Words<"ci">,
     .Short = "Create conversation items"sv,
     .Long = "Create items in a conversation with the given ID."sv,
     .Example =
         R"(  vorn conversations create-items --conversation-id conv_abc123 --items '[{"type":"message","role":"user","content":"What is the weather today?"}]')"sv,
     .Operation = &ops::kConversationsItemsCreate,
     .Flags = kCreateItemsFlags},
    {.Name = "delete-items"sv,
     .Aliases = Words<"dit">,
     .Short = "Delete multiple conversation items"sv,
     .Long = "Delete multiple items from a conversation with the given ID."sv,
     .Operation = &ops::kConversationsItemsDeleteMany,
     .Flags = kDeleteItemsFlags},
    {.Name = "get-item"sv,
     .Aliases = Words<"gi">,
     .Short = "Retrieve a conversation item"sv,
     .Long = "Get a single item from a conversation with the given IDs."sv,
     .Example = "  vorn conversations get-item --conversation-id conv_abc123 --item-id item_abc123"sv,
     .Operation = &ops::kConversationsItemsRetrieve,
     .Flags = kItemIDFlags},
    {.Name = "delete-item"sv,
     .Aliases = Words<"di">,
     .Short = "Delete a conversation item"sv,
     .Long = "Delete an item from a conversation with the given ID."sv,
     .Example = "  vorn conversations delete-item --conversation-id conv_abc123 --item-id item_abc123"sv,
     .Operation = &ops::kConversationsItemsDelete,
     .Flags = kItemIDFlags},
};

}  // namespace

// A namespace-scope const has internal linkage by default; this declaration gives kGroup external
// linkage so that other translation units can refer to it.
extern const GroupDesc kGroup;
// The commands table sits in the unnamed namespace and is reachable from outside only through this
// descriptor. constinit makes the compiler reject an initialiser that would have to run at
// startup.
constinit const GroupDesc kGroup = {
    .Name = "conversations"sv, .Short = "Operations for conversations"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::conversations
