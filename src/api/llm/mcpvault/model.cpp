// Descriptor tables and operation rows of the MCP vault. Every answer is one JSON record; no error status is
// declared, so every 4XX and 5XX answer is the default API error.

#include "api/llm/mcpvault/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Open, in contrast to the closed listing orders further down: the values are the known ones, not
// the full set that may occur. The same type is used in the create body and in the returned
// credential.
VORN_OPEN_ENUM(MCPAuthType, "bearer"sv, "authorization"sv, "headers"sv, "none"sv);
VORN_OPEN_ENUM(MCPRequireApproval, "always"sv, "never"sv);
// Both delete operations answer with the record McpDeleted, and this value tells them apart:
// "mcp.server.deleted" for a server, "mcp.credential.deleted" for a credential.
VORN_OPEN_ENUM(McpDeletedObject, "mcp.server.deleted"sv, "mcp.credential.deleted"sv);

// ReadOnly is a pointer so that an explicit false differs from an unset field: false is written as
// "read_only":false, while unset leaves the member out.
constexpr FieldDesc kMCPAllowedToolsFields[] = {
    {"ReadOnly"sv, Ptr(kBool), R"(json:"read_only,omitzero")"sv},
    {"ToolNames"sv, ListOf(kText), R"(json:"tool_names,omitzero")"sv},
};
// The macro receives only the record's name, so the field table has to be called k<name>Fields and
// stand above it. The other VORN_RECORD lines depend on the same naming.
VORN_RECORD(MCPAllowedTools);
// The JSON shape separates the two members: ["search"] is an array and fits ArrayOfStr, while
// {"tool_names":["search"]} is an object and fits MCPAllowedTools. The usage text of
// --allowed-tools lists the same two forms.
constexpr UnionMemberDesc kMCPAllowedToolsUnionMembers[] = {
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
    {"MCPAllowedTools"sv, "MCPAllowedTools"sv, MCPAllowedTools},
};
VORN_UNION(MCPAllowedToolsUnion, ""sv, true);

// A create body always names the server; description and tools may be sent as null to leave them unset.
constexpr FieldDesc kCreateMcpServerRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"ServerURL"sv, kText, R"(json:"server_url")"sv},
    {"ServerDescription"sv, NullableOf(kText), R"(json:"server_description,omitzero")"sv},
    {"AllowedTools"sv, NullableOf(MCPAllowedToolsUnion), R"(json:"allowed_tools,omitzero")"sv},
    {"RequireApproval"sv, Ptr(MCPRequireApproval), R"(json:"require_approval,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
// An update sends only what was set.
constexpr FieldDesc kUpdateMcpServerRequestFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"ServerLabel"sv, Ptr(kText), R"(json:"server_label,omitzero")"sv},
    {"ServerURL"sv, Ptr(kText), R"(json:"server_url,omitzero")"sv},
    {"ServerDescription"sv, NullableOf(kText), R"(json:"server_description,omitzero")"sv},
    {"AllowedTools"sv, NullableOf(MCPAllowedToolsUnion), R"(json:"allowed_tools,omitzero")"sv},
    {"RequireApproval"sv, Ptr(MCPRequireApproval), R"(json:"require_approval,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
// The secrets are marked, so previews and logs mask them; of the headers only the values are secret.
constexpr FieldDesc kCreateMcpCredentialRequestFields[] = {
    {"Name"sv, NullableOf(kText), R"(json:"name,omitzero")"sv},
    {"AuthType"sv, Ptr(MCPAuthType), R"(json:"auth_type,omitzero")"sv},
    {"BearerToken"sv, Ptr(kText), R"(json:"bearer_token,omitzero")"sv, utils::kSecretField},
    {"Authorization"sv, Ptr(kText), R"(json:"authorization,omitzero")"sv, utils::kSecretField},
    {"Headers"sv, MapOf(kText), R"(json:"headers,omitzero")"sv, utils::kSecretField},
    {"ExpiresAt"sv, NullableOf(kDateTimeType), R"(json:"expires_at,omitzero")"sv},
};
// This record is used directly as the request of kCreateMcpServer. The next two are only the JSON
// bodies; records of the same names in the operations namespace wrap them together with the path
// parameter, so code there has to write components:: to reach these.
VORN_RECORD(CreateMcpServerRequest);
VORN_RECORD(UpdateMcpServerRequest);
VORN_RECORD(CreateMcpCredentialRequest);

// The answer record has no omitzero, unlike the request bodies: a server without a description or
// tool restriction has these members as null instead of lacking them. "object" is tagged with a
// constant, so its value is fixed at "mcp.server" and not chosen by a caller. RequireApproval is a
// plain value here though optional on create.
constexpr FieldDesc kMcpServerFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"mcp.server" json:"object")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"ServerURL"sv, kText, R"(json:"server_url")"sv},
    {"ServerDescription"sv, Ptr(kText), R"(json:"server_description")"sv},
    {"AllowedTools"sv, Ptr(MCPAllowedToolsUnion), R"(json:"allowed_tools")"sv},
    {"RequireApproval"sv, MCPRequireApproval, R"(json:"require_approval")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
// FirstID and LastID are pointers because an empty page has no ids to give. For the next page,
// LastID is passed as After: if a page ends with id B and has_more is true, the next request asks
// for after=B.
constexpr FieldDesc kMcpServerListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv}, {"Data"sv, ListOf(McpServer), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},      {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
};
// Connected is part of the answer itself, so a caller has to read it in addition to the HTTP
// status. ToolCount and ToolNames are separate members, and nothing in this table ties the number
// to the length of the list.
constexpr FieldDesc kMcpServerTestFields[] = {
    {"ServerID"sv, kText, R"(json:"server_id")"sv},
    {"object"sv, kText, R"(const:"mcp.server.test" json:"object")"sv},
    {"Connected"sv, kBool, R"(json:"connected")"sv},
    {"ToolCount"sv, kInt64, R"(json:"tool_count")"sv},
    {"ToolNames"sv, ListOf(kText), R"(json:"tool_names")"sv},
};
// No secret value has a field here, which is why none carries kSecretField: callers get a preview
// of the authorization and the names of the headers, not their values. The pointer fields may be
// null, for example RevokedAt on a credential that has not been revoked. A new field that holds a
// secret would need the mark used in the create body.
constexpr FieldDesc kMcpCredentialFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"mcp.credential" json:"object")"sv},
    {"ServerID"sv, kText, R"(json:"server_id")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name")"sv},
    {"AuthType"sv, MCPAuthType, R"(json:"auth_type")"sv},
    {"AuthorizationPreview"sv, Ptr(kText), R"(json:"authorization_preview")"sv},
    {"HeaderNames"sv, ListOf(kText), R"(json:"header_names")"sv},
    {"ExpiresAt"sv, Ptr(kDateTimeType), R"(json:"expires_at")"sv},
    {"LastUsedAt"sv, Ptr(kDateTimeType), R"(json:"last_used_at")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
    {"RevokedAt"sv, Ptr(kDateTimeType), R"(json:"revoked_at")"sv},
};
// Same envelope as the server list, with the same member names; the shared paging of the two list
// commands depends on that.
constexpr FieldDesc kMcpCredentialListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv}, {"Data"sv, ListOf(McpCredential), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},      {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
};
// Object is an enumeration and not a constant because two operations return this record. deleted,
// by contrast, is fixed at true.
constexpr FieldDesc kMcpDeletedFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Object"sv, McpDeletedObject, R"(json:"object")"sv},
    {"deleted"sv, kBool, R"(const:"true" json:"deleted")"sv},
};
// These definitions may follow the tables that mention them, as McpServerList's fields do with
// McpServer, because the descriptors are already declared and the tables only refer to them.
VORN_RECORD(McpServer);
VORN_RECORD(McpServerList);
VORN_RECORD(McpServerTest);
VORN_RECORD(McpCredential);
VORN_RECORD(McpCredentialList);
VORN_RECORD(McpDeleted);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Each listing has its own order type, but the command line offers one shared --order row for
// both. The two value lists therefore have to stay equal.
VORN_CLOSED_ENUM(ListMcpServersOrder, "asc"sv, "desc"sv);
VORN_CLOSED_ENUM(ListMcpCredentialsOrder, "asc"sv, "desc"sv);

// JSON null selects the boolean member (false): both members take it and the tie keeps the first.
constexpr UnionMemberDesc kIncludeRevokedMembers[] = {
    {"Boolean"sv, "boolean"sv, kBool},
    {"Str"sv, "str"sv, kText},
};
// The member table is found by name, k<name>Members, as with the allowed tools union. Member order
// matters, since a tie goes to the first entry: swapping them would turn a null into text.
VORN_UNION(IncludeRevoked, ""sv, false);

// The name in the tag must equal the placeholder in the path templates. With ServerID "abc",
// /api/v1/llm/mcp/servers/{server_id}/test becomes /api/v1/llm/mcp/servers/abc/test.
constexpr std::string_view kServerIDTag = R"(pathParam:"style=simple,explode=false,name=server_id")"sv;
// Get, delete and test share this table, as the server id is their whole input. A field added here
// appears in all three requests.
constexpr FieldDesc kServerIDRequestFields[] = {
    {"ServerID"sv, kText, kServerIDTag},
};
// Limit and Order have defaults, 20 and "desc", for a request that leaves them unset. After has
// none, because the first page follows no id. With form style, an After of "abc" is written as
// after=abc.
constexpr FieldDesc kListMcpServersRequestFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Order"sv, Ptr(ListMcpServersOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
// Two parts with different destinations: ServerID goes into the path and Body becomes the JSON
// payload. The command line reaches the payload through paths such as "Body.Name", so the name of
// this field must not change alone. The components namespace has a table of the same name for the
// payload's own fields.
constexpr FieldDesc kUpdateMcpServerRequestFields[] = {
    {"ServerID"sv, kText, kServerIDTag},
    {"Body"sv, components::UpdateMcpServerRequest, R"(request:"mediaType=application/json")"sv},
};
// Same split as the update request. The secret marks sit on the fields of the nested body record,
// not on Body itself.
constexpr FieldDesc kCreateMcpCredentialRequestFields[] = {
    {"ServerID"sv, kText, kServerIDTag},
    {"Body"sv, components::CreateMcpCredentialRequest, R"(request:"mediaType=application/json")"sv},
};
// Extends the server listing by the path parameter and the revoked filter. IncludeRevoked is a
// pointer without a default, so when it is unset this table supplies no value for it.
constexpr FieldDesc kListMcpCredentialsRequestFields[] = {
    {"ServerID"sv, kText, kServerIDTag},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Order"sv, Ptr(ListMcpCredentialsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"IncludeRevoked"sv, Ptr(IncludeRevoked), R"(queryParam:"style=form,explode=true,name=include_revoked")"sv},
};
// The placeholder here is credential_id, so the shared server tag cannot be used.
constexpr FieldDesc kDeleteMcpCredentialRequestFields[] = {
    {"CredentialID"sv, kText, R"(pathParam:"style=simple,explode=false,name=credential_id")"sv},
};

VORN_RECORD(ListMcpServersRequest);
// Written out instead of using the macro, because the macro would look for a table called
// kGetMcpServerRequestFields while the fields come from the shared server id table. The delete and
// test requests below are spelled out for the same reason.
constinit const TypeDesc GetMcpServerRequest = utils::Record(kPkg, "GetMcpServerRequest"sv, kServerIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateMcpServerRequest);
constinit const TypeDesc DeleteMcpServerRequest =
    utils::Record(kPkg, "DeleteMcpServerRequest"sv, kServerIDRequestFields, 0);
constinit const TypeDesc TestMcpServerRequest =
    utils::Record(kPkg, "TestMcpServerRequest"sv, kServerIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(CreateMcpCredentialRequest);
VORN_RECORD(ListMcpCredentialsRequest);
VORN_RECORD_WITHOUT_JSON(DeleteMcpCredentialRequest);

// The quoted name is repeated in the JSONAnswer of the matching operation, "McpServer" in this
// case. The two must agree, so a renamed response member has to be changed in both places.
VORN_BODY_RESPONSE(CreateMcpServerResponse, "McpServer", components::McpServer);
VORN_BODY_RESPONSE(ListMcpServersResponse, "McpServerList", components::McpServerList);
VORN_BODY_RESPONSE(GetMcpServerResponse, "McpServer", components::McpServer);
VORN_BODY_RESPONSE(UpdateMcpServerResponse, "McpServer", components::McpServer);
// The server and credential deletions wrap the same component, so a change to McpDeleted affects
// both commands.
VORN_BODY_RESPONSE(DeleteMcpServerResponse, "McpDeleted", components::McpDeleted);
VORN_BODY_RESPONSE(TestMcpServerResponse, "McpServerTest", components::McpServerTest);
VORN_BODY_RESPONSE(CreateMcpCredentialResponse, "McpCredential", components::McpCredential);
VORN_BODY_RESPONSE(ListMcpCredentialsResponse, "McpCredentialList", components::McpCredentialList);
VORN_BODY_RESPONSE(DeleteMcpCredentialResponse, "McpDeleted", components::McpDeleted);

// The collection path takes POST to create and GET to list. The path of a single server takes GET,
// POST and DELETE, so there the HTTP method alone tells fetch, update and delete apart.
constexpr std::string_view kServersPath = "/api/v1/llm/mcp/servers"sv;
constexpr std::string_view kServerPath = "/api/v1/llm/mcp/servers/{server_id}"sv;
constexpr std::string_view kCredentialsPath = "/api/v1/llm/mcp/servers/{server_id}/credentials"sv;

// kJSONWholeRequest fits because no request field belongs to the path or query. The success status
// is given as 201, where most operations rely on the default of JSONAnswer.
constinit const OperationDesc kCreateMcpServer{.OperationID = "createMcpServer"sv,
                                               .HTTPMethod = "POST"sv,
                                               .PathTemplate = kServersPath,
                                               .RequestType = &components::CreateMcpServerRequest,
                                               .Body = &utils::kJSONWholeRequest,
                                               .ResponseType = &CreateMcpServerResponse,
                                               .Success = utils::JSONAnswer<"McpServer", 201>};
// No Body is set, as each request field carries a queryParam tag.
constinit const OperationDesc kListMcpServers{.OperationID = "listMcpServers"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = kServersPath,
                                              .RequestType = &ListMcpServersRequest,
                                              .ResponseType = &ListMcpServersResponse,
                                              .Success = utils::JSONAnswer<"McpServerList">};
constinit const OperationDesc kGetMcpServer{.OperationID = "getMcpServer"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = kServerPath,
                                            .RequestType = &GetMcpServerRequest,
                                            .ResponseType = &GetMcpServerResponse,
                                            .Success = utils::JSONAnswer<"McpServer">};
// An update is a POST to the server itself.
constinit const OperationDesc kUpdateMcpServer{.OperationID = "updateMcpServer"sv,
                                               .HTTPMethod = "POST"sv,
                                               .PathTemplate = kServerPath,
                                               .RequestType = &UpdateMcpServerRequest,
                                               .Body = &utils::kJSONBodyField,
                                               .ResponseType = &UpdateMcpServerResponse,
                                               .Success = utils::JSONAnswer<"McpServer">};
// Deletion returns a JSON record, not an empty answer, so it needs a response type like the other
// operations.
constinit const OperationDesc kDeleteMcpServer{.OperationID = "deleteMcpServer"sv,
                                               .HTTPMethod = "DELETE"sv,
                                               .PathTemplate = kServerPath,
                                               .RequestType = &DeleteMcpServerRequest,
                                               .ResponseType = &DeleteMcpServerResponse,
                                               .Success = utils::JSONAnswer<"McpDeleted">};
// A test is a POST without a body.
constinit const OperationDesc kTestMcpServer{.OperationID = "testMcpServer"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/llm/mcp/servers/{server_id}/test"sv,
                                             .RequestType = &TestMcpServerRequest,
                                             .ResponseType = &TestMcpServerResponse,
                                             .Success = utils::JSONAnswer<"McpServerTest">};
// kJSONBodyField sends only the Body field, while ServerID fills the path. With
// {"auth_type":"bearer"} as Body and "abc" as ServerID, the id appears in the URL and not in the
// JSON. Like server creation, it declares 201 as its success status.
constinit const OperationDesc kCreateMcpCredential{.OperationID = "createMcpCredential"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kCredentialsPath,
                                                   .RequestType = &CreateMcpCredentialRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &CreateMcpCredentialResponse,
                                                   .Success = utils::JSONAnswer<"McpCredential", 201>};
// Shares its path with credential creation and differs by method. The request feeds two places,
// ServerID the path and the remaining fields the query.
constinit const OperationDesc kListMcpCredentials{.OperationID = "listMcpCredentials"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kCredentialsPath,
                                                  .RequestType = &ListMcpCredentialsRequest,
                                                  .ResponseType = &ListMcpCredentialsResponse,
                                                  .Success = utils::JSONAnswer<"McpCredentialList">};
// The path is not nested under a server, so a credential is revoked by its own id, and callers
// need not know which server it belongs to.
constinit const OperationDesc kDeleteMcpCredential{.OperationID = "deleteMcpCredential"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = "/api/v1/llm/mcp/credentials/{credential_id}"sv,
                                                   .RequestType = &DeleteMcpCredentialRequest,
                                                   .ResponseType = &DeleteMcpCredentialResponse,
                                                   .Success = utils::JSONAnswer<"McpDeleted">};
}  // namespace vorn::sdk::operations
