// Descriptor tables and operation rows of the memory stores and their entries. The "object" members hold no
// value of their own: they are always written with their constant and checked against it when read. The
// description and instructions of a store's bodies are optional-nullable, so that an explicit null clears them.
#include "api/llm/memorystores/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

VORN_OPEN_ENUM(MemoryStoreVisibility, "private"sv, "workspace"sv);

// One page of a listing: its items and the cursors around them, which are written as null on an empty page.
template <const TypeDesc* Item>
constexpr FieldDesc kMemoryStoresPageFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv}, {"Data"sv, ListOf(*Item), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},      {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};

constexpr FieldDesc kMemoryStoreFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"memory_store" json:"object")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions")"sv},
    {"Visibility"sv, MemoryStoreVisibility, R"(json:"visibility")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"CreatedAt"sv, kDouble, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDouble, R"(json:"updated_at")"sv},
    {"DeletedAt"sv, Ptr(kDouble), R"(json:"deleted_at")"sv},
};
VORN_RECORD(MemoryStore);

constexpr auto& kMemoryStoreListFields = kMemoryStoresPageFields<&MemoryStore>;
constexpr FieldDesc kMemoryStoreDeletedFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"memory_store.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
VORN_RECORD(MemoryStoreList);
VORN_RECORD(MemoryStoreDeleted);

// The create body always carries the name; the update body only what is given.
constexpr FieldDesc kCreateMemoryStoreRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"Instructions"sv, NullableOf(kText), R"(json:"instructions,omitzero")"sv},
    {"Visibility"sv, Ptr(MemoryStoreVisibility), R"(json:"visibility,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kUpdateMemoryStoreRequestFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"Instructions"sv, NullableOf(kText), R"(json:"instructions,omitzero")"sv},
    {"Visibility"sv, Ptr(MemoryStoreVisibility), R"(json:"visibility,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(CreateMemoryStoreRequest);
VORN_RECORD(UpdateMemoryStoreRequest);

constexpr FieldDesc kMemoryEntryFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"memory_entry" json:"object")"sv},
    {"MemoryStoreID"sv, kText, R"(json:"memory_store_id")"sv},
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Content"sv, kText, R"(json:"content")"sv},
    {"ContentHash"sv, kText, R"(json:"content_hash")"sv},
    {"Bytes"sv, kInt64, R"(json:"bytes")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"CreatedAt"sv, kDouble, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDouble, R"(json:"updated_at")"sv},
};
VORN_RECORD(MemoryEntry);

constexpr auto& kMemoryEntryListFields = kMemoryStoresPageFields<&MemoryEntry>;
constexpr FieldDesc kMemoryEntryDeletedFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"memory_entry.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
VORN_RECORD(MemoryEntryList);
VORN_RECORD(MemoryEntryDeleted);

// The entry bodies. The if-match value is forwarded as given: the gateway compares it with the entry's hash.
constexpr FieldDesc kCreateMemoryEntryRequestFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Content"sv, kText, R"(json:"content")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kUpdateMemoryEntryRequestFields[] = {
    {"Content"sv, kText, R"(json:"content")"sv},
    {"IfMatch"sv, Ptr(kText), R"(json:"if_match,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kDeleteMemoryEntryRequestFields[] = {
    {"IfMatch"sv, Ptr(kText), R"(json:"if_match,omitzero")"sv},
};
VORN_RECORD(CreateMemoryEntryRequest);
VORN_RECORD(UpdateMemoryEntryRequest);
VORN_RECORD(DeleteMemoryEntryRequest);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kStoreIDTag = R"(pathParam:"style=simple,explode=false,name=memory_store_id")"sv;
constexpr std::string_view kEntryIDTag = R"(pathParam:"style=simple,explode=false,name=entry_id")"sv;

VORN_CLOSED_ENUM(ListMemoryStoresOrder, "asc"sv, "desc"sv);
VORN_CLOSED_ENUM(ListMemoryEntriesOrder, "asc"sv, "desc"sv);

constexpr FieldDesc kListMemoryStoresRequestFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListMemoryStoresOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
};
constexpr FieldDesc kStoreIDRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
};
constexpr FieldDesc kUpdateMemoryStoreRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
    {"Body"sv, components::UpdateMemoryStoreRequest, kBodyTag},
};
VORN_RECORD(ListMemoryStoresRequest);
constinit const TypeDesc GetMemoryStoreRequest =
    utils::Record(kPkg, "GetMemoryStoreRequest"sv, kStoreIDRequestFields, 0);
constinit const TypeDesc DeleteMemoryStoreRequest =
    utils::Record(kPkg, "DeleteMemoryStoreRequest"sv, kStoreIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateMemoryStoreRequest);

constexpr FieldDesc kCreateMemoryEntryRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
    {"Body"sv, components::CreateMemoryEntryRequest, kBodyTag},
};
constexpr FieldDesc kListMemoryEntriesRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListMemoryEntriesOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
};
constexpr FieldDesc kGetMemoryEntryRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
    {"EntryID"sv, kText, kEntryIDTag},
};
constexpr FieldDesc kUpdateMemoryEntryRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
    {"EntryID"sv, kText, kEntryIDTag},
    {"Body"sv, components::UpdateMemoryEntryRequest, kBodyTag},
};
// The if-match value can go in the query, in the optional body, in both or in neither; the two are independent.
constexpr FieldDesc kDeleteMemoryEntryRequestFields[] = {
    {"MemoryStoreID"sv, kText, kStoreIDTag},
    {"EntryID"sv, kText, kEntryIDTag},
    {"IfMatch"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=if_match")"sv},
    {"Body"sv, Ptr(components::DeleteMemoryEntryRequest), kBodyTag},
};
VORN_RECORD(CreateMemoryEntryRequest);
VORN_RECORD(ListMemoryEntriesRequest);
VORN_RECORD(GetMemoryEntryRequest);
VORN_RECORD(UpdateMemoryEntryRequest);
VORN_RECORD(DeleteMemoryEntryRequest);

VORN_BODY_RESPONSE(CreateMemoryStoreResponse, "MemoryStore", components::MemoryStore);
VORN_BODY_RESPONSE(ListMemoryStoresResponse, "MemoryStoreList", components::MemoryStoreList);
VORN_BODY_RESPONSE(GetMemoryStoreResponse, "MemoryStore", components::MemoryStore);
VORN_BODY_RESPONSE(UpdateMemoryStoreResponse, "MemoryStore", components::MemoryStore);
VORN_BODY_RESPONSE(DeleteMemoryStoreResponse, "MemoryStoreDeleted", components::MemoryStoreDeleted);
VORN_BODY_RESPONSE(CreateMemoryEntryResponse, "MemoryEntry", components::MemoryEntry);
VORN_BODY_RESPONSE(ListMemoryEntriesResponse, "MemoryEntryList", components::MemoryEntryList);
VORN_BODY_RESPONSE(GetMemoryEntryResponse, "MemoryEntry", components::MemoryEntry);
VORN_BODY_RESPONSE(UpdateMemoryEntryResponse, "MemoryEntry", components::MemoryEntry);
VORN_BODY_RESPONSE(DeleteMemoryEntryResponse, "MemoryEntryDeleted", components::MemoryEntryDeleted);

// A deletion without an if-match body sends no body at all, and no Content-Type.
constexpr utils::BodyDesc kOptionalJSONBody{"Body"sv, "json"sv, kBodyTag, true};

constexpr std::string_view kStoresPath = "/api/v1/llm/memory_stores"sv;
constexpr std::string_view kMemoryStoresStorePath = "/api/v1/llm/memory_stores/{memory_store_id}"sv;
constexpr std::string_view kEntriesPath = "/api/v1/llm/memory_stores/{memory_store_id}/entries"sv;
constexpr std::string_view kEntryPath = "/api/v1/llm/memory_stores/{memory_store_id}/entries/{entry_id}"sv;

constinit const OperationDesc kCreateMemoryStore{.OperationID = "createMemoryStore"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kStoresPath,
                                                 .RequestType = &components::CreateMemoryStoreRequest,
                                                 .Body = &utils::kJSONWholeRequest,
                                                 .ResponseType = &CreateMemoryStoreResponse,
                                                 .Success = utils::JSONAnswer<"MemoryStore", 201>};
constinit const OperationDesc kListMemoryStores{.OperationID = "listMemoryStores"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kStoresPath,
                                                .RequestType = &ListMemoryStoresRequest,
                                                .ResponseType = &ListMemoryStoresResponse,
                                                .Success = utils::JSONAnswer<"MemoryStoreList">};
constinit const OperationDesc kGetMemoryStore{.OperationID = "getMemoryStore"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = kMemoryStoresStorePath,
                                              .RequestType = &GetMemoryStoreRequest,
                                              .ResponseType = &GetMemoryStoreResponse,
                                              .Success = utils::JSONAnswer<"MemoryStore">};
constinit const OperationDesc kUpdateMemoryStore{.OperationID = "updateMemoryStore"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kMemoryStoresStorePath,
                                                 .RequestType = &UpdateMemoryStoreRequest,
                                                 .Body = &utils::kJSONBodyField,
                                                 .ResponseType = &UpdateMemoryStoreResponse,
                                                 .Success = utils::JSONAnswer<"MemoryStore">};
constinit const OperationDesc kDeleteMemoryStore{.OperationID = "deleteMemoryStore"sv,
                                                 .HTTPMethod = "DELETE"sv,
                                                 .PathTemplate = kMemoryStoresStorePath,
                                                 .RequestType = &DeleteMemoryStoreRequest,
                                                 .ResponseType = &DeleteMemoryStoreResponse,
                                                 .Success = utils::JSONAnswer<"MemoryStoreDeleted">};
constinit const OperationDesc kCreateMemoryEntry{.OperationID = "createMemoryEntry"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kEntriesPath,
                                                 .RequestType = &CreateMemoryEntryRequest,
                                                 .Body = &utils::kJSONBodyField,
                                                 .ResponseType = &CreateMemoryEntryResponse,
                                                 .Success = utils::JSONAnswer<"MemoryEntry", 201>};
constinit const OperationDesc kListMemoryEntries{.OperationID = "listMemoryEntries"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kEntriesPath,
                                                 .RequestType = &ListMemoryEntriesRequest,
                                                 .ResponseType = &ListMemoryEntriesResponse,
                                                 .Success = utils::JSONAnswer<"MemoryEntryList">};
constinit const OperationDesc kGetMemoryEntry{.OperationID = "getMemoryEntry"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = kEntryPath,
                                              .RequestType = &GetMemoryEntryRequest,
                                              .ResponseType = &GetMemoryEntryResponse,
                                              .Success = utils::JSONAnswer<"MemoryEntry">};
constinit const OperationDesc kUpdateMemoryEntry{.OperationID = "updateMemoryEntry"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kEntryPath,
                                                 .RequestType = &UpdateMemoryEntryRequest,
                                                 .Body = &utils::kJSONBodyField,
                                                 .ResponseType = &UpdateMemoryEntryResponse,
                                                 .Success = utils::JSONAnswer<"MemoryEntry">};
constinit const OperationDesc kDeleteMemoryEntry{.OperationID = "deleteMemoryEntry"sv,
                                                 .HTTPMethod = "DELETE"sv,
                                                 .PathTemplate = kEntryPath,
                                                 .RequestType = &DeleteMemoryEntryRequest,
                                                 .Body = &kOptionalJSONBody,
                                                 .ResponseType = &DeleteMemoryEntryResponse,
                                                 .Success = utils::JSONAnswer<"MemoryEntryDeleted">};
}  // namespace vorn::sdk::operations
