// Descriptor tables and operation rows of the conversation operations. The three answers that hold stored
// items each have their own family of item records, alike but for their names; every item union tries all 24
// members and keeps the best fit, so an item of a kind the client does not know is kept as received.
#include "api/llm/conversations/operations.h"

#include "api/llm/conversations/records.h"
#include "api/shared/responseitems.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::BodyDesc;
using utils::ContentKind;
using utils::FieldDesc;
using utils::kAny;
using utils::kBool;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::MapOf;
using utils::NullableOf;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {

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
constexpr FieldDesc kConversationsItemsDeleteManyRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"Body"sv, ConversationsItemsDeleteManyRequestBody, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kItemIDRequestFields[] = {
    {"ConversationID"sv, kText, R"(pathParam:"style=simple,explode=false,name=conversation_id")"sv},
    {"ItemID"sv, kText, R"(pathParam:"style=simple,explode=false,name=item_id")"sv},
};

// ---- Stored items of the list answer ----------------------------------------------
constexpr ItemFamily kConversationsItemsListDataMembers =
    ItemFamilyOf({"ConversationsItemsListInputMessageItem"sv, "conversations_items_list_Input message item"sv,
                  ConversationsItemsListInputMessageItem});
constexpr FieldDesc kConversationsItemsListInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsListRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsListContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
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

// ---- Stored items of the create answer --------------------------------------------
constexpr ItemFamily kConversationsItemsCreateDataMembers =
    ItemFamilyOf({"ConversationsItemsCreateInputMessageItem"sv, "conversations_items_create_Input message item"sv,
                  ConversationsItemsCreateInputMessageItem});
constexpr FieldDesc kConversationsItemsCreateInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsCreateRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsCreateContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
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

// ---- Stored items of the retrieve answer ------------------------------------------
constexpr ItemFamily kConversationsItemsRetrieveResponseBodyMembers =
    ItemFamilyOf({"ConversationsItemsRetrieveInputMessageItem"sv, "conversations_items_retrieve_Input message item"sv,
                  ConversationsItemsRetrieveInputMessageItem});
constexpr FieldDesc kConversationsItemsRetrieveInputMessageItemFields[] = {
    {"type_"sv, kText, R"(const:"message" json:"type")"sv},
    {"Role"sv, ConversationsItemsRetrieveRole, R"(json:"role")"sv},
    {"Content"sv, ConversationsItemsRetrieveContent, R"(json:"content")"sv},
    {"Status"sv, Ptr(components::Status), R"(json:"status,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"ResponseID"sv, NullableOf(kText), R"(json:"response_id,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
constexpr UnionMemberDesc kConversationsItemsRetrieveContentMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfInputMessageContent"sv, "arrayOfInputMessageContent"sv, ListOf(components::InputMessageContent)},
};

// ---- Response records -------------------------------------------------------------------------

constexpr FieldDesc kConversationObjectResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ConversationObject"sv, Ptr(components::ConversationObject), ""sv},
};
constexpr FieldDesc kConversationsListResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ConversationListObject"sv, Ptr(components::ConversationListObject), ""sv},
};
constexpr FieldDesc kConversationsDeleteResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ConversationDeletedObject"sv, Ptr(components::ConversationDeletedObject), ""sv},
};
constexpr FieldDesc kConversationsItemsListResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Object"sv, Ptr(ConversationsItemsListResponseBody), ""sv},
};
constexpr FieldDesc kConversationsItemsCreateResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Object"sv, Ptr(ConversationsItemsCreateResponseBody), ""sv},
};
constexpr FieldDesc kConversationsItemsRetrieveResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OneOf"sv, Ptr(ConversationsItemsRetrieveResponseBody), ""sv},
};

}  // namespace

constinit const TypeDesc ConversationsListOrder =
    utils::TextEnum(kPkg, "ConversationsListOrder"sv, kOrderValues, false);
constinit const TypeDesc ConversationsItemsListOrder =
    utils::TextEnum(kPkg, "ConversationsItemsListOrder"sv, kOrderValues, false);
constinit const TypeDesc Metadata = utils::Union(kPkg, "Metadata"sv, kMetadataMembers, ""sv, false);
constinit const TypeDesc ConversationsItemsDeleteManyRequestBody =
    utils::Record(kPkg, "ConversationsItemsDeleteManyRequestBody"sv, kConversationsItemsDeleteManyRequestBodyFields, 0);

constinit const TypeDesc ConversationsListRequest =
    utils::Record(kPkg, "ConversationsListRequest"sv, kConversationsListRequestFields);
constinit const TypeDesc ConversationsRetrieveRequest =
    utils::Record(kPkg, "ConversationsRetrieveRequest"sv, kConversationIDRequestFields, 0);
constinit const TypeDesc ConversationsUpdateRequest =
    utils::Record(kPkg, "ConversationsUpdateRequest"sv, kConversationsUpdateRequestFields, 0);
constinit const TypeDesc ConversationsDeleteRequest =
    utils::Record(kPkg, "ConversationsDeleteRequest"sv, kConversationIDRequestFields, 0);
constinit const TypeDesc ConversationsItemsListRequest =
    utils::Record(kPkg, "ConversationsItemsListRequest"sv, kConversationsItemsListRequestFields);
constinit const TypeDesc ConversationsItemsCreateRequest =
    utils::Record(kPkg, "ConversationsItemsCreateRequest"sv, kConversationsItemsCreateRequestFields, 0);
constinit const TypeDesc ConversationsItemsDeleteManyRequest =
    utils::Record(kPkg, "ConversationsItemsDeleteManyRequest"sv, kConversationsItemsDeleteManyRequestFields, 0);
constinit const TypeDesc ConversationsItemsRetrieveRequest =
    utils::Record(kPkg, "ConversationsItemsRetrieveRequest"sv, kItemIDRequestFields, 0);
constinit const TypeDesc ConversationsItemsDeleteRequest =
    utils::Record(kPkg, "ConversationsItemsDeleteRequest"sv, kItemIDRequestFields, 0);

constinit const TypeDesc ConversationsItemsListData =
    utils::Union(kPkg, "ConversationsItemsListData"sv, kConversationsItemsListDataMembers.members, ""sv, true);
constinit const TypeDesc ConversationsItemsListInputMessageItem =
    utils::Record(kPkg, "ConversationsItemsListInputMessageItem"sv, kConversationsItemsListInputMessageItemFields);
constinit const TypeDesc ConversationsItemsListRole =
    utils::TextEnum(kPkg, "ConversationsItemsListRole"sv, kRoleValues, true);
constinit const TypeDesc ConversationsItemsListContent =
    utils::Union(kPkg, "ConversationsItemsListContent"sv, kConversationsItemsListContentMembers, ""sv, true);
constinit const TypeDesc ConversationsItemsListResponseBody =
    utils::Record(kPkg, "ConversationsItemsListResponseBody"sv, kConversationsItemsListResponseBodyFields);

constinit const TypeDesc ConversationsItemsCreateData =
    utils::Union(kPkg, "ConversationsItemsCreateData"sv, kConversationsItemsCreateDataMembers.members, ""sv, true);
constinit const TypeDesc ConversationsItemsCreateInputMessageItem =
    utils::Record(kPkg, "ConversationsItemsCreateInputMessageItem"sv, kConversationsItemsCreateInputMessageItemFields);
constinit const TypeDesc ConversationsItemsCreateRole =
    utils::TextEnum(kPkg, "ConversationsItemsCreateRole"sv, kRoleValues, true);
constinit const TypeDesc ConversationsItemsCreateContent =
    utils::Union(kPkg, "ConversationsItemsCreateContent"sv, kConversationsItemsCreateContentMembers, ""sv, true);
constinit const TypeDesc ConversationsItemsCreateResponseBody =
    utils::Record(kPkg, "ConversationsItemsCreateResponseBody"sv, kConversationsItemsCreateResponseBodyFields);

constinit const TypeDesc ConversationsItemsRetrieveResponseBody =
    utils::Union(kPkg, "ConversationsItemsRetrieveResponseBody"sv,
                 kConversationsItemsRetrieveResponseBodyMembers.members, ""sv, true);
constinit const TypeDesc ConversationsItemsRetrieveInputMessageItem = utils::Record(
    kPkg, "ConversationsItemsRetrieveInputMessageItem"sv, kConversationsItemsRetrieveInputMessageItemFields);
constinit const TypeDesc ConversationsItemsRetrieveRole =
    utils::TextEnum(kPkg, "ConversationsItemsRetrieveRole"sv, kRoleValues, true);
constinit const TypeDesc ConversationsItemsRetrieveContent =
    utils::Union(kPkg, "ConversationsItemsRetrieveContent"sv, kConversationsItemsRetrieveContentMembers, ""sv, true);

constinit const TypeDesc ConversationsCreateResponse =
    utils::Record(kPkg, "ConversationsCreateResponse"sv, kConversationObjectResponseFields);
constinit const TypeDesc ConversationsListResponse =
    utils::Record(kPkg, "ConversationsListResponse"sv, kConversationsListResponseFields);
constinit const TypeDesc ConversationsRetrieveResponse =
    utils::Record(kPkg, "ConversationsRetrieveResponse"sv, kConversationObjectResponseFields);
constinit const TypeDesc ConversationsUpdateResponse =
    utils::Record(kPkg, "ConversationsUpdateResponse"sv, kConversationObjectResponseFields);
constinit const TypeDesc ConversationsDeleteResponse =
    utils::Record(kPkg, "ConversationsDeleteResponse"sv, kConversationsDeleteResponseFields);
constinit const TypeDesc ConversationsItemsListResponse =
    utils::Record(kPkg, "ConversationsItemsListResponse"sv, kConversationsItemsListResponseFields);
constinit const TypeDesc ConversationsItemsCreateResponse =
    utils::Record(kPkg, "ConversationsItemsCreateResponse"sv, kConversationsItemsCreateResponseFields);
constinit const TypeDesc ConversationsItemsDeleteManyResponse =
    utils::Record(kPkg, "ConversationsItemsDeleteManyResponse"sv, kConversationObjectResponseFields);
constinit const TypeDesc ConversationsItemsRetrieveResponse =
    utils::Record(kPkg, "ConversationsItemsRetrieveResponse"sv, kConversationsItemsRetrieveResponseFields, 0);
constinit const TypeDesc ConversationsItemsDeleteResponse =
    utils::Record(kPkg, "ConversationsItemsDeleteResponse"sv, kConversationObjectResponseFields);

namespace {

constexpr std::string_view kService = "Conversations"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
constexpr const BodyDesc& kJSONBody = utils::kJSONBodyField;

constexpr ResponseContent kConversationContent[] = {{"application/json"sv, ContentKind::JSON, "ConversationObject"sv}};
constexpr ResponseContent kListContent[] = {{"application/json"sv, ContentKind::JSON, "ConversationListObject"sv}};
constexpr ResponseContent kDeletedContent[] = {
    {"application/json"sv, ContentKind::JSON, "ConversationDeletedObject"sv}};
constexpr ResponseContent kItemsContent[] = {{"application/json"sv, ContentKind::JSON, "Object"sv}};
constexpr ResponseContent kItemContent[] = {{"application/json"sv, ContentKind::JSON, "OneOf"sv}};
constexpr SuccessStatus kConversationSuccess[] = {{200, kConversationContent}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kDeletedSuccess[] = {{200, kDeletedContent}};
constexpr SuccessStatus kItemsSuccess[] = {{200, kItemsContent}};
constexpr SuccessStatus kItemSuccess[] = {{200, kItemContent}};

constexpr std::string_view kCollectionPath = "/api/v1/llm/conversations"sv;
constexpr std::string_view kConversationPath = "/api/v1/llm/conversations/{conversation_id}"sv;
constexpr std::string_view kItemsPath = "/api/v1/llm/conversations/{conversation_id}/items"sv;
constexpr std::string_view kItemPath = "/api/v1/llm/conversations/{conversation_id}/items/{item_id}"sv;

}  // namespace
constinit const OperationDesc kConversationsCreate{.Service = kService,
                                                   .Method = "Create"sv,
                                                   .OperationID = "conversations.create"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kCollectionPath,
                                                   .RequestType = &components::CreateConversationRequest,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &ConversationsCreateResponse,
                                                   .Success = kConversationSuccess};
constinit const OperationDesc kConversationsList{.Service = kService,
                                                 .Method = "List"sv,
                                                 .OperationID = "conversations.list"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kCollectionPath,
                                                 .RequestType = &ConversationsListRequest,
                                                 .Accept = kAccept,
                                                 .SupportedOptions = kOptions,
                                                 .SecuritySchemes = kSecurity,
                                                 .ResponseType = &ConversationsListResponse,
                                                 .Success = kListSuccess};
constinit const OperationDesc kConversationsRetrieve{.Service = kService,
                                                     .Method = "Get"sv,
                                                     .OperationID = "conversations.retrieve"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kConversationPath,
                                                     .RequestType = &ConversationsRetrieveRequest,
                                                     .Accept = kAccept,
                                                     .SupportedOptions = kOptions,
                                                     .SecuritySchemes = kSecurity,
                                                     .ResponseType = &ConversationsRetrieveResponse,
                                                     .Success = kConversationSuccess};
constinit const OperationDesc kConversationsUpdate{.Service = kService,
                                                   .Method = "Update"sv,
                                                   .OperationID = "conversations.update"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kConversationPath,
                                                   .RequestType = &ConversationsUpdateRequest,
                                                   .Body = &kJSONBody,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &ConversationsUpdateResponse,
                                                   .Success = kConversationSuccess};
constinit const OperationDesc kConversationsDelete{.Service = kService,
                                                   .Method = "Delete"sv,
                                                   .OperationID = "conversations.delete"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kConversationPath,
                                                   .RequestType = &ConversationsDeleteRequest,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &ConversationsDeleteResponse,
                                                   .Success = kDeletedSuccess};
constinit const OperationDesc kConversationsItemsList{.Service = kService,
                                                      .Method = "ListItems"sv,
                                                      .OperationID = "conversations.items.list"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = kItemsPath,
                                                      .RequestType = &ConversationsItemsListRequest,
                                                      .Accept = kAccept,
                                                      .SupportedOptions = kOptions,
                                                      .SecuritySchemes = kSecurity,
                                                      .ResponseType = &ConversationsItemsListResponse,
                                                      .Success = kItemsSuccess};
constinit const OperationDesc kConversationsItemsCreate{.Service = kService,
                                                        .Method = "CreateItems"sv,
                                                        .OperationID = "conversations.items.create"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = kItemsPath,
                                                        .RequestType = &ConversationsItemsCreateRequest,
                                                        .Body = &kJSONBody,
                                                        .Accept = kAccept,
                                                        .SupportedOptions = kOptions,
                                                        .SecuritySchemes = kSecurity,
                                                        .ResponseType = &ConversationsItemsCreateResponse,
                                                        .Success = kItemsSuccess};
constinit const OperationDesc kConversationsItemsDeleteMany{
    .Service = kService,
    .Method = "DeleteItems"sv,
    .OperationID = "conversations.items.deleteMany"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = kItemsPath,
    .RequestType = &ConversationsItemsDeleteManyRequest,
    .Body = &kJSONBody,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &ConversationsItemsDeleteManyResponse,
    .Success = kConversationSuccess};
constinit const OperationDesc kConversationsItemsRetrieve{.Service = kService,
                                                          .Method = "GetItem"sv,
                                                          .OperationID = "conversations.items.retrieve"sv,
                                                          .HTTPMethod = "GET"sv,
                                                          .PathTemplate = kItemPath,
                                                          .RequestType = &ConversationsItemsRetrieveRequest,
                                                          .Accept = kAccept,
                                                          .SupportedOptions = kOptions,
                                                          .SecuritySchemes = kSecurity,
                                                          .ResponseType = &ConversationsItemsRetrieveResponse,
                                                          .Success = kItemSuccess};
constinit const OperationDesc kConversationsItemsDelete{.Service = kService,
                                                        .Method = "DeleteItem"sv,
                                                        .OperationID = "conversations.items.delete"sv,
                                                        .HTTPMethod = "DELETE"sv,
                                                        .PathTemplate = kItemPath,
                                                        .RequestType = &ConversationsItemsDeleteRequest,
                                                        .Accept = kAccept,
                                                        .SupportedOptions = kOptions,
                                                        .SecuritySchemes = kSecurity,
                                                        .ResponseType = &ConversationsItemsDeleteResponse,
                                                        .Success = kConversationSuccess};

namespace {
constexpr const OperationDesc* kConversationsOperations[] = {
    &kConversationsCreate,        &kConversationsList,
    &kConversationsRetrieve,      &kConversationsUpdate,
    &kConversationsDelete,        &kConversationsItemsList,
    &kConversationsItemsCreate,   &kConversationsItemsDeleteMany,
    &kConversationsItemsRetrieve, &kConversationsItemsDelete,
};
}  // namespace

constinit const utils::ServiceDesc kConversationsService{kService, kConversationsOperations};

}  // namespace vorn::sdk::operations
