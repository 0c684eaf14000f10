// Descriptor tables and operation rows of the conversation operations. The three answers that hold stored
// items each have their own family of item records, alike but for their names; every item union tries all 24
// members and keeps the best fit, so an item of a kind the client does not know is kept as received.
#include "api/llm/conversations/operations.h"

#include "api/llm/conversations/records.h"
#include "api/shared/responseitems.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

constexpr std::string_view kOrderValues[] = {"asc"sv, "desc"sv};
constexpr std::string_view kRoleValues[] = {"user"sv, "assistant"sv, "system"sv, "developer"sv};

// The stored items every item family shares, in declared order after the family's own input message.
constexpr UnionMemberDesc kStoredItemMembers[] = {
    {"OutputMessageWithID"sv, "OutputMessageWithId"sv, components::OutputMessageWithID},
    {"OutputAudioItemWithID"sv, "OutputAudioItemWithId"sv, components::OutputAudioItemWithID},
    {"FileSearchToolCallWithID"sv, "FileSearchToolCallWithId"sv, components::FileSearchToolCallWithID},
    {"ComputerToolCallWithID"sv, "ComputerToolCallWithId"sv, components::ComputerToolCallWithID},
    {"ComputerToolCallOutputWithID"sv, "ComputerToolCallOutputWithId"sv, components::ComputerToolCallOutputWithID},
    {"WebSearchToolCallWithID"sv, "WebSearchToolCallWithId"sv, components::WebSearchToolCallWithID},
    {"FunctionToolCallWithID"sv, "FunctionToolCallWithId"sv, components::FunctionToolCallWithID},
    {"FunctionToolCallOutputWithID"sv, "FunctionToolCallOutputWithId"sv, components::FunctionToolCallOutputWithID},
    {"ReasoningWithID"sv, "ReasoningWithId"sv, components::ReasoningWithID},
    {"ImageGenerationCallWithID"sv, "ImageGenerationCallWithId"sv, components::ImageGenerationCallWithID},
    {"CodeInterpreterToolCallWithID"sv, "CodeInterpreterToolCallWithId"sv, components::CodeInterpreterToolCallWithID},
    {"LocalShellCallWithID"sv, "LocalShellCallWithId"sv, components::LocalShellCallWithID},
    {"LocalShellCallOutputWithID"sv, "LocalShellCallOutputWithId"sv, components::LocalShellCallOutputWithID},
    {"ShellCallWithID"sv, "ShellCallWithId"sv, components::ShellCallWithID},
    {"ShellCallOutputWithID"sv, "ShellCallOutputWithId"sv, components::ShellCallOutputWithID},
    {"MCPListToolsWithID"sv, "MCPListToolsWithId"sv, components::MCPListToolsWithID},
    {"MCPApprovalRequestWithID"sv, "MCPApprovalRequestWithId"sv, components::MCPApprovalRequestWithID},
    {"MCPApprovalResponseWithID"sv, "MCPApprovalResponseWithId"sv, components::MCPApprovalResponseWithID},
    {"MCPToolCallWithID"sv, "MCPToolCallWithId"sv, components::MCPToolCallWithID},
    {"CustomToolCallWithID"sv, "CustomToolCallWithId"sv, components::CustomToolCallWithID},
    {"CustomToolCallOutputWithID"sv, "CustomToolCallOutputWithId"sv, components::CustomToolCallOutputWithID},
    {"ItemReferenceWithID"sv, "ItemReferenceWithId"sv, components::ItemReferenceWithID},
    {"ResponseCompactionItemWithID"sv, "ResponseCompactionItemWithId"sv, components::ResponseCompactionItemWithID},
};

struct ItemFamily {
  UnionMemberDesc members[1 + std::size(kStoredItemMembers)];
};

constexpr ItemFamily ItemFamilyOf(UnionMemberDesc inputMessage) {
  ItemFamily family{};
  family.members[0] = inputMessage;
  for (size_t i = 0; i < std::size(kStoredItemMembers); ++i) family.members[i + 1] = kStoredItemMembers[i];
  return family;
}

constexpr UnionMemberDesc kMetadataMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"MapOfStr"sv, "mapOfStr"sv, MapOf(kText)},
};
constexpr FieldDesc kConversationsItemsDeleteManyRequestBodyFields[] = {
    {"ItemIds"sv, ListOf(kText), R"(json:"item_ids")"sv},
};

// ---- Request records --------------------------------------------------------------------------

constexpr FieldDesc kConversationsListRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ConversationsListOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Metadata"sv, Ptr(Metadata), R"(queryParam:"style=form,explode=true,name=metadata")"sv},
    {"Search"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=search")"sv},
};
constexpr FieldDesc kConversationIDRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
};
constexpr FieldDesc kConversationsUpdateRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, components::Update, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kConversationsItemsListRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Include"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=include")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ConversationsItemsListOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr FieldDesc kConversationsItemsCreateRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, components::CreateItemsRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kItemIDRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"ItemID"sv, kText, R"(pathParam:"style=simple,explode=false,name=item_id")"sv},
};
constexpr UnionMemberDesc kConversationsItemsListContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};
constexpr FieldDesc kConversationsItemsListResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ConversationsItemsListData), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, kText, R"(json:"last_id")"sv},
};
constexpr UnionMemberDesc kConversationsItemsCreateContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};
constexpr FieldDesc kConversationsItemsCreateResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ConversationsItemsCreateData), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, kText, R"(json:"last_id")"sv},
};
constexpr UnionMemberDesc kConversationsItemsRetrieveContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};

// ---- Response records -------------------------------------------------------------------------

constexpr FieldDesc kConversationsItemsRetrieveResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OneOf"sv, Ptr(ConversationsItemsRetrieveResponseBody), ""sv},
};

VORN_CLOSED_ENUM_OF(ConversationsListOrder, kOrderValues);
VORN_CLOSED_ENUM_OF(ConversationsItemsListOrder, kOrderValues);
VORN_UNION(Metadata, ""sv, false);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsDeleteManyRequestBody);
constexpr FieldDesc kConversationsItemsDeleteManyRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, ConversationsItemsDeleteManyRequestBody, R"(request:"mediaType=application/json")"sv},
};

VORN_RECORD(ConversationsListRequest);
constinit const TypeDesc ConversationsRetrieveRequest =
    utils::Record(kPkg, "ConversationsRetrieveRequest"sv, kConversationIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(ConversationsUpdateRequest);
constinit const TypeDesc ConversationsDeleteRequest =
    utils::Record(kPkg, "ConversationsDeleteRequest"sv, kConversationIDRequestFields, 0);
VORN_RECORD(ConversationsItemsListRequest);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsCreateRequest);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsDeleteManyRequest);
constinit const TypeDesc ConversationsItemsRetrieveRequest =
    utils::Record(kPkg, "ConversationsItemsRetrieveRequest"sv, kItemIDRequestFields, 0);
constinit const TypeDesc ConversationsItemsDeleteRequest =
    utils::Record(kPkg, "ConversationsItemsDeleteRequest"sv, kItemIDRequestFields, 0);
VORN_OPEN_ENUM_OF(ConversationsItemsListRole, kRoleValues);
constexpr FieldDesc kConversationsItemsListInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsListRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsListContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(ConversationsItemsListInputMessageItem);

// ---- Stored items of the list answer ----------------------------------------------
constexpr ItemFamily kConversationsItemsListDataMembers =
    ItemFamilyOf({"ConversationsItemsListInputMessageItem"sv, "conversations_items_list_Input message item"sv,
                  ConversationsItemsListInputMessageItem});

constinit const TypeDesc ConversationsItemsListData =
    utils::Union(kPkg, "ConversationsItemsListData"sv, kConversationsItemsListDataMembers.members, ""sv, true);
VORN_UNION(ConversationsItemsListContent, ""sv, true);
VORN_RECORD(ConversationsItemsListResponseBody);
VORN_OPEN_ENUM_OF(ConversationsItemsCreateRole, kRoleValues);
VORN_UNION(ConversationsItemsCreateContent, ""sv, true);
constexpr FieldDesc kConversationsItemsCreateInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsCreateRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsCreateContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(ConversationsItemsCreateInputMessageItem);

// ---- Stored items of the create answer --------------------------------------------
constexpr ItemFamily kConversationsItemsCreateDataMembers =
    ItemFamilyOf({"ConversationsItemsCreateInputMessageItem"sv, "conversations_items_create_Input message item"sv,
                  ConversationsItemsCreateInputMessageItem});

constinit const TypeDesc ConversationsItemsCreateData =
    utils::Union(kPkg, "ConversationsItemsCreateData"sv, kConversationsItemsCreateDataMembers.members, ""sv, true);
VORN_RECORD(ConversationsItemsCreateResponseBody);
VORN_OPEN_ENUM_OF(ConversationsItemsRetrieveRole, kRoleValues);
VORN_UNION(ConversationsItemsRetrieveContent, ""sv, true);
constexpr FieldDesc kConversationsItemsRetrieveInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsRetrieveRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsRetrieveContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constinit const TypeDesc ConversationsItemsRetrieveInputMessageItem = utils::Record(
    kPkg, "ConversationsItemsRetrieveInputMessageItem"sv, kConversationsItemsRetrieveInputMessageItemFields);

// ---- Stored items of the retrieve answer ------------------------------------------
constexpr ItemFamily kConversationsItemsRetrieveResponseBodyMembers =
    ItemFamilyOf({"ConversationsItemsRetrieveInputMessageItem"sv, "conversations_items_retrieve_Input message item"sv,
                  ConversationsItemsRetrieveInputMessageItem});

constinit const TypeDesc ConversationsItemsRetrieveResponseBody =
    utils::Union(kPkg, "ConversationsItemsRetrieveResponseBody"sv,
                 kConversationsItemsRetrieveResponseBodyMembers.members, ""sv, true);

VORN_BODY_RESPONSE(ConversationsCreateResponse, "ConversationObject", components::ConversationObject);
constinit const TypeDesc ConversationsListResponse =
    utils::BodyResponse<"ConversationListObject", components::ConversationListObject>(kPkg,
                                                                                      "ConversationsListResponse"sv);
VORN_BODY_RESPONSE(ConversationsRetrieveResponse, "ConversationObject", components::ConversationObject);
VORN_BODY_RESPONSE(ConversationsUpdateResponse, "ConversationObject", components::ConversationObject);
constinit const TypeDesc ConversationsDeleteResponse =
    utils::BodyResponse<"ConversationDeletedObject", components::ConversationDeletedObject>(
        kPkg, "ConversationsDeleteResponse"sv);
VORN_BODY_RESPONSE(ConversationsItemsListResponse, "Object", ConversationsItemsListResponseBody);
VORN_BODY_RESPONSE(ConversationsItemsCreateResponse, "Object", ConversationsItemsCreateResponseBody);
constinit const TypeDesc ConversationsItemsDeleteManyResponse =
    utils::BodyResponse<"ConversationObject", components::ConversationObject>(kPkg,
                                                                              "ConversationsItemsDeleteManyResponse"sv);
VORN_RECORD_WITHOUT_JSON(ConversationsItemsRetrieveResponse);
constinit const TypeDesc ConversationsItemsDeleteResponse =
    utils::BodyResponse<"ConversationObject", components::ConversationObject>(kPkg,
                                                                              "ConversationsItemsDeleteResponse"sv);

constexpr std::string_view kService = "Conversations"sv;

constexpr ResponseContent kDeletedContent[] = {
    {"application/json"sv, ContentKind::JSON, "ConversationDeletedObject"sv}};
constexpr SuccessStatus kDeletedSuccess[] = {{200, kDeletedContent}};

constexpr std::string_view kCollectionPath = "/api/v1/llm/conversations"sv;
constexpr std::string_view kConversationPath = "/api/v1/llm/conversations/{conversation_id}"sv;
constexpr std::string_view kItemsPath = "/api/v1/llm/conversations/{conversation_id}/items"sv;
constexpr std::string_view kItemPath = "/api/v1/llm/conversations/{conversation_id}/items/{item_id}"sv;

constinit const OperationDesc kConversationsCreate{.Method = "Create"sv,
                                                   .OperationID = "conversations.create"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kCollectionPath,
                                                   .RequestType = &components::CreateConversationRequest,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &ConversationsCreateResponse,
                                                   .Success = utils::JSONAnswer<"ConversationObject">};
constinit const OperationDesc kConversationsList{.Method = "List"sv,
                                                 .OperationID = "conversations.list"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kCollectionPath,
                                                 .RequestType = &ConversationsListRequest,
                                                 .ResponseType = &ConversationsListResponse,
                                                 .Success = utils::JSONAnswer<"ConversationListObject">};
constinit const OperationDesc kConversationsRetrieve{.Method = "Get"sv,
                                                     .OperationID = "conversations.retrieve"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kConversationPath,
                                                     .RequestType = &ConversationsRetrieveRequest,
                                                     .ResponseType = &ConversationsRetrieveResponse,
                                                     .Success = utils::JSONAnswer<"ConversationObject">};
constinit const OperationDesc kConversationsUpdate{.Method = "Update"sv,
                                                   .OperationID = "conversations.update"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kConversationPath,
                                                   .RequestType = &ConversationsUpdateRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &ConversationsUpdateResponse,
                                                   .Success = utils::JSONAnswer<"ConversationObject">};
constinit const OperationDesc kConversationsDelete{.Method = "Delete"sv,
                                                   .OperationID = "conversations.delete"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kConversationPath,
                                                   .RequestType = &ConversationsDeleteRequest,
                                                   .ResponseType = &ConversationsDeleteResponse,
                                                   .Success = kDeletedSuccess};
constinit const OperationDesc kConversationsItemsList{.Method = "ListItems"sv,
                                                      .OperationID = "conversations.items.list"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = kItemsPath,
                                                      .RequestType = &ConversationsItemsListRequest,
                                                      .ResponseType = &ConversationsItemsListResponse,
                                                      .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kConversationsItemsCreate{.Method = "CreateItems"sv,
                                                        .OperationID = "conversations.items.create"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = kItemsPath,
                                                        .RequestType = &ConversationsItemsCreateRequest,
                                                        .Body = &utils::kJSONBodyField,
                                                        .ResponseType = &ConversationsItemsCreateResponse,
                                                        .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kConversationsItemsDeleteMany{.Method = "DeleteItems"sv,
                                                            .OperationID = "conversations.items.deleteMany"sv,
                                                            .HTTPMethod = "DELETE"sv,
                                                            .PathTemplate = kItemsPath,
                                                            .RequestType = &ConversationsItemsDeleteManyRequest,
                                                            .Body = &utils::kJSONBodyField,
                                                            .ResponseType = &ConversationsItemsDeleteManyResponse,
                                                            .Success = utils::JSONAnswer<"ConversationObject">};
constinit const OperationDesc kConversationsItemsRetrieve{.Method = "GetItem"sv,
                                                          .OperationID = "conversations.items.retrieve"sv,
                                                          .HTTPMethod = "GET"sv,
                                                          .PathTemplate = kItemPath,
                                                          .RequestType = &ConversationsItemsRetrieveRequest,
                                                          .ResponseType = &ConversationsItemsRetrieveResponse,
                                                          .Success = utils::JSONAnswer<"OneOf">};
constinit const OperationDesc kConversationsItemsDelete{.Method = "DeleteItem"sv,
                                                        .OperationID = "conversations.items.delete"sv,
                                                        .HTTPMethod = "DELETE"sv,
                                                        .PathTemplate = kItemPath,
                                                        .RequestType = &ConversationsItemsDeleteRequest,
                                                        .ResponseType = &ConversationsItemsDeleteResponse,
                                                        .Success = utils::JSONAnswer<"ConversationObject">};

constexpr const OperationDesc* kConversationsOperations[] = {
    &kConversationsCreate,        &kConversationsList,
    &kConversationsRetrieve,      &kConversationsUpdate,
    &kConversationsDelete,        &kConversationsItemsList,
    &kConversationsItemsCreate,   &kConversationsItemsDeleteMany,
    &kConversationsItemsRetrieve, &kConversationsItemsDelete,
};

constinit const utils::ServiceDesc kConversationsService{kService, kConversationsOperations};
}  // namespace vorn::sdk::operations
