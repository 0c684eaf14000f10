// Request and response records of the sandbox session operations, and their operation rows.
// Model types of sandbox sessions: the session records and their enumerations, code and command runs, the
// pricing rate card, session URLs and the workspace manifest.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Sessions. The request and response records of the same names in operations are the per-operation
// wrappers; these are the bodies.
extern const utils::TypeDesc CreateSessionRequest;

// Code and command runs.
extern const utils::TypeDesc CodeRequest;

// The rate card.

// Session URLs and the workspace manifest.

// Workspace transfer: the body of an archive download.
extern const utils::TypeDesc WorkspaceArchiveRequest;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: GetSessionRequest {SessionID}; TerminateSessionRequest, RunCodeRequest and
// RunCommandRequest {SessionID, Body}; GetBrowserSessionURLRequest and GetWorkspaceRequest {SessionID,
// SessionToken}; GetSessionURLRequest {SessionID, SessionToken, Port}; ProxyBrowserPortRequestRequest
// {SessionID, Port, Subpath, SessionToken}; DownloadWorkspaceFileRequest {SessionID, FilePath, SessionToken},
// UploadWorkspaceFileRequest {SessionID, FilePath, SessionToken, Body}, DownloadWorkspaceArchiveRequest and
// UploadWorkspaceArchiveRequest {SessionID, SessionToken, Body}. Create and set-pricing send their body record itself;
// list and get-pricing take no request.

// Response records: HTTPMeta and one result field.

// Operation rows.
extern const utils::OperationDesc kCreateSession;
extern const utils::OperationDesc kListSessions;
extern const utils::OperationDesc kGetSession;
extern const utils::OperationDesc kTerminateSession;
extern const utils::OperationDesc kRunCode;
extern const utils::OperationDesc kRunCommand;
extern const utils::OperationDesc kGetSandboxPricing;
extern const utils::OperationDesc kSetSandboxPricing;
extern const utils::OperationDesc kGetBrowserSessionURL;
extern const utils::OperationDesc kGetSessionURL;
extern const utils::OperationDesc kProxyBrowserPortRequest;
extern const utils::OperationDesc kGetWorkspace;
extern const utils::OperationDesc kDownloadWorkspaceFile;
extern const utils::OperationDesc kUploadWorkspaceFile;
extern const utils::OperationDesc kDownloadWorkspaceArchive;
extern const utils::OperationDesc kUploadWorkspaceArchive;

}  // namespace vorn::sdk::operations
