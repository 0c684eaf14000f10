// The `llm mcp-vault` command group as data: create, list, fetch, update, delete and test stored MCP server
// configurations, and create, list and revoke the credentials the gateway reaches a server with. The body
// member server_url has the flag --server-url-param, since the global --server-url holds the plain name.
#include <string_view>

#include "api/llm/mcpvault/model.h"
#include "api/shared/agentrows.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::mcpvault {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

// Both texts describe the members of the SDK's MCPAllowedToolsUnion and must change with it. An
// argument such as ["search"] is the array form, and {"read_only": true} is the object form.
constexpr flagutil::UnionMeta kAllowedToolsUnion = {
    .Optional = true,
    .TypeDescription = R"(JSON value (one of: array of string | { "read_only": boolean, "tool_names": string[] }))"sv,
    .UsageHelp = R"(array of string | { "read_only": boolean, "tool_names": string[] })"sv};
// Mirrors the two members of the SDK union IncludeRevoked, boolean first and text second.
constexpr flagutil::UnionMeta kIncludeRevokedUnion = {
    .Optional = true, .TypeDescription = "JSON value (one of: boolean | string)"sv, .UsageHelp = "boolean | string"sv};

// Shared by the commands whose request has ServerID at its top level. update-server spells out its
// own row without the shorthand, so -s is not available there.
constexpr FlagMeta kServerIDRow = {
    .FlagName = "server-id"sv, .Shorthand = "s"sv, .FieldPath = "ServerID"sv, .Required = true};
// Here -a stands for --after, while the create and update tables give the same letter to
// --allowed-tools. The two rows can therefore not be put in one table without changing a letter.
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};

// The field paths have no "Body." prefix because the create request record is itself the JSON
// body. The three required rows are the three fields that the record holds as plain text instead
// of as pointers or nullables.
constexpr FlagMeta kCreateServerFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "server-label"sv, .FieldPath = "ServerLabel"sv, .Required = true, .MinLength = 1},
    {.FlagName = "server-url-param"sv, .FieldPath = "ServerURL"sv, .Required = true},
    {.FlagName = "server-description"sv, .FieldPath = "ServerDescription"sv},
    {.FlagName = "allowed-tools"sv, .Shorthand = "a"sv, .FieldPath = "AllowedTools"sv, .Union = &kAllowedToolsUnion},
    {.FlagName = "require-approval"sv, .Shorthand = "r"sv, .FieldPath = "RequireApproval"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

// ServerID goes into the URL path and the rest into the nested body record, hence the "Body."
// prefix. Only the id is required: --server-id X --name Linear sets ServerID and Body.Name, and
// the body sent is {"name":"Linear"}.
constexpr FlagMeta kUpdateServerFlags[] = {
    {.FlagName = "server-id"sv, .FieldPath = "ServerID"sv, .Required = true},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "server-label"sv, .FieldPath = "Body.ServerLabel"sv, .MinLength = 1},
    {.FlagName = "server-url-param"sv, .FieldPath = "Body.ServerURL"sv},
    {.FlagName = "server-description"sv, .FieldPath = "Body.ServerDescription"sv},
    {.FlagName = "allowed-tools"sv,
     .Shorthand = "a"sv,
     .FieldPath = "Body.AllowedTools"sv,
     .Union = &kAllowedToolsUnion},
    {.FlagName = "require-approval"sv, .Shorthand = "r"sv, .FieldPath = "Body.RequireApproval"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

// These rows name the fields Limit, After and Order, which both listing requests have at their top
// level; a rename in either request breaks the shared rows.
constexpr FlagMeta kListServersFlags[] = {kLimitRow, kAfterRow, kOrderRow};

// get, delete and test take the server alone.
constexpr FlagMeta kServerFlags[] = {kServerIDRow};

// Only the server is required, as every field of the credential body is optional. The three secret
// flags correspond to the auth types bearer, authorization and headers. MinLength applies to the
// two text secrets; headers is a map and has no such limit.
constexpr FlagMeta kCreateCredentialFlags[] = {
    kServerIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv},
    {.FlagName = "auth-type"sv, .FieldPath = "Body.AuthType"sv},
    {.FlagName = "bearer-token"sv, .Shorthand = "b"sv, .FieldPath = "Body.BearerToken"sv, .MinLength = 1},
    {.FlagName = "authorization"sv, .FieldPath = "Body.Authorization"sv, .MinLength = 1},
    {.FlagName = "headers"sv, .FieldPath = "Body.Headers"sv},
    {.FlagName = "expires-at"sv, .Shorthand = "e"sv, .FieldPath = "Body.ExpiresAt"sv},
};

// The first four rows are the shared ones; only the revoked filter belongs to this listing.
// ServerID fills the path, the others become query parameters.
constexpr FlagMeta kListCredentialsFlags[] = {
    kServerIDRow,
    kLimitRow,
    kAfterRow,
    kOrderRow,
    {.FlagName = "include-revoked"sv,
     .Shorthand = "i"sv,
     .FieldPath = "IncludeRevoked"sv,
     .Union = &kIncludeRevokedUnion},
};

// The credential id is enough, since the delete path is /mcp/credentials/{credential_id} and does
// not contain the server.
constexpr FlagMeta kDeleteCredentialFlags[] = {
    {.FlagName = "credential-id"sv, .Shorthand = "c"sv, .FieldPath = "CredentialID"sv, .Required = true},
};

// One descriptor can serve both listings because their requests share the After field and their
// answers share LastID and HasMore. Changing one of these names for a single listing means giving
// it a descriptor of its own.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

// Each row pairs an operation with a flag table whose field paths must exist in that operation's
// request type. Aliases are the initials of the two words and must stay distinct in the group: a
// new "create-session" would yield cs, which create-server already has. Only the listings set
// Paging. test-server is the one row that sets Kind, because its operation is a POST and the HTTP
// method does not show that it counts as a read.
constexpr CommandDesc kCommands[] = {
    {.Name = "create-server"sv,
     .Aliases = Words<"cs">,
     .Short = "Create MCP server"sv,
     .Long = "Creates a user-owned MCP server configuration. Secret credentials are stored separately."sv,
     .Example = "  vorn mcp-vault create-server --name Linear --server-label linear --server-url-param "
                "https://mcp.example.com/sse"sv,
     .Operation = &ops::kCreateMcpServer,
     .Flags = kCreateServerFlags},
    {.Name = "list-servers"sv,
     .Aliases = Words<"ls">,
     .Short = "List MCP servers"sv,
     .Long = "Lists MCP server configurations owned by the authenticated user context."sv,
     .Example = "  vorn mcp-vault list-servers"sv,
     .Operation = &ops::kListMcpServers,
     .Flags = kListServersFlags,
     .Paging = &kListPaging},
    {.Name = "get-server"sv,
     .Aliases = Words<"gs">,
     .Short = "Retrieve MCP server"sv,
     .Long = "Returns a user-owned MCP server configuration."sv,
     .Example = "  vorn mcp-vault get-server --server-id mcp_srv_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetMcpServer,
     .Flags = kServerFlags},
    {.Name = "update-server"sv,
     .Aliases = Words<"us">,
     .Short = "Update MCP server"sv,
     .Long = "Partially updates a user-owned MCP server configuration."sv,
     .Example = "  vorn mcp-vault update-server --server-id mcp_srv_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kUpdateMcpServer,
     .Flags = kUpdateServerFlags},
    {.Name = "delete-server"sv,
     .Aliases = Words<"ds">,
     .Short = "Delete MCP server"sv,
     .Long = "Soft-deletes a user-owned MCP server and revokes its credentials."sv,
     .Example = "  vorn mcp-vault delete-server --server-id mcp_srv_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kDeleteMcpServer,
     .Flags = kServerFlags},
    {.Name = "create-credential"sv,
     .Aliases = Words<"cc">,
     .Short = "Create MCP credential"sv,
     .Long = "Stores encrypted credentials for a user-owned MCP server. Secret values are never returned."sv,
     .Example = "  vorn mcp-vault create-credential --server-id mcp_srv_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kCreateMcpCredential,
     .Flags = kCreateCredentialFlags},
    {.Name = "list-credentials"sv,
     .Aliases = Words<"lc">,
     .Short = "List MCP credentials"sv,
     .Long = "Lists encrypted credential metadata for a user-owned MCP server."sv,
     .Example = "  vorn mcp-vault list-credentials --server-id mcp_srv_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListMcpCredentials,
     .Flags = kListCredentialsFlags,
     .Paging = &kListPaging},
    {.Name = "delete-credential"sv,
     .Aliases = Words<"dc">,
     .Short = "Delete MCP credential"sv,
     .Long = "Revokes a user-owned MCP credential."sv,
     .Example = "  vorn mcp-vault delete-credential --credential-id mcp_cred_bb98f3c2223b566c9dfbcef895483209"sv,
     .Operation = &ops::kDeleteMcpCredential,
     .Flags = kDeleteCredentialFlags},
    {.Name = "test-server"sv,
     .Aliases = Words<"ts">,
     .Short = "Test MCP server"sv,
     .Long = "Connects to an MCP server using the authenticated user's stored credential and returns discovered tool "
             "names."sv,
     .Example = "  vorn mcp-vault test-server --server-id mcp_srv_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kTestMcpServer,
     .Flags = kServerFlags,
     .Kind = OperationKind::kRead},
};

}  // namespace

// A const object at namespace scope has internal linkage by default. This prior extern declaration
// gives kGroup external linkage, so that other files can refer to it; the tables it points to stay
// private to this file and live as long as the program.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "mcp-vault"sv, .Aliases = Words<"mv">, .Short = "Operations for mcp-vault"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::mcpvault
