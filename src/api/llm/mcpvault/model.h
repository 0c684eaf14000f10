// Records and operation rows of the MCP vault: stored MCP server configurations of the calling user, a test of
// a server's connectivity, and the credentials with which the gateway reaches a server. Secrets (a bearer
// token, an authorization value, header values) travel only in the credential create body; the credential
// record the gateway returns carries metadata.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc MCPAuthType;         // open: "bearer", "authorization", "headers", "none"
extern const utils::TypeDesc MCPRequireApproval;  // open: "always", "never"
extern const utils::TypeDesc McpDeletedObject;    // open: "mcp.server.deleted", "mcp.credential.deleted"

// Which tools of a server may be used: a list of tool names or an MCPAllowedTools object, told apart by the
// shape of the JSON; anything else is kept raw and written back as it came.
extern const utils::TypeDesc MCPAllowedTools;
extern const utils::TypeDesc MCPAllowedToolsUnion;

// The request bodies; the operation records UpdateMcpServerRequest and CreateMcpCredentialRequest carry the
// last two as their Body.
extern const utils::TypeDesc CreateMcpServerRequest;
extern const utils::TypeDesc UpdateMcpServerRequest;
extern const utils::TypeDesc CreateMcpCredentialRequest;

// The answers. "object" (and "deleted" of a deletion) hold no value: written with their constant, checked
// against it when read.
extern const utils::TypeDesc McpServer;
extern const utils::TypeDesc McpServerList;
extern const utils::TypeDesc McpServerTest;
extern const utils::TypeDesc McpCredential;
extern const utils::TypeDesc McpCredentialList;
extern const utils::TypeDesc McpDeleted;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// The credential list's filter, a boolean or a text sent under include_revoked; nothing else decodes.
extern const utils::TypeDesc IncludeRevoked;

// Request records: ListMcpServersRequest {Limit, After, Order}; Get, Delete and TestMcpServerRequest
// {ServerID}; UpdateMcpServerRequest {ServerID, Body}; CreateMcpCredentialRequest {ServerID, Body};
// ListMcpCredentialsRequest {ServerID, Limit, After, Order, IncludeRevoked}; DeleteMcpCredentialRequest
// {CredentialID}. A server is created from the components record CreateMcpServerRequest itself.
extern const utils::TypeDesc ListMcpCredentialsRequest;

// Operation rows.
extern const utils::OperationDesc kCreateMcpServer;
extern const utils::OperationDesc kListMcpServers;
extern const utils::OperationDesc kGetMcpServer;
extern const utils::OperationDesc kUpdateMcpServer;
extern const utils::OperationDesc kDeleteMcpServer;
extern const utils::OperationDesc kTestMcpServer;
extern const utils::OperationDesc kCreateMcpCredential;
extern const utils::OperationDesc kListMcpCredentials;
extern const utils::OperationDesc kDeleteMcpCredential;

}  // namespace vorn::sdk::operations
