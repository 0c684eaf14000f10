// Request and response records of the sandbox code-hosting operations, and their operation rows: the GitHub OAuth
// connection and the catalogue of repositories it reaches, a session's repositories with their push and pull
// request, and the saved sandbox environments with a session's environment setup.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kCreateIntentAPIV1SandboxGithubOauthIntentsPost;
extern const utils::OperationDesc kConnectAPIV1SandboxGithubOauthConnectionsPost;
extern const utils::OperationDesc kGetConnectionAPIV1SandboxGithubOauthConnectionsGet;
extern const utils::OperationDesc kDisconnectAPIV1SandboxGithubOauthConnectionsDelete;
extern const utils::OperationDesc kListRepositoriesAPIV1SandboxGithubRepositoriesGet;
extern const utils::OperationDesc kRefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost;
extern const utils::OperationDesc kResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost;
extern const utils::OperationDesc kReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePost;
extern const utils::OperationDesc kManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGet;
extern const utils::OperationDesc kPutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPut;
extern const utils::OperationDesc kDismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDelete;
extern const utils::OperationDesc kListEnvironmentsAPIV1SandboxEnvironmentsGet;
extern const utils::OperationDesc kCreateEnvironmentAPIV1SandboxEnvironmentsPost;
extern const utils::OperationDesc kGetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGet;
extern const utils::OperationDesc kUpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPut;
extern const utils::OperationDesc kDeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDelete;
extern const utils::OperationDesc kRunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPost;
extern const utils::OperationDesc kPushAPIV1SandboxSessionsSessionIDGithubPushPost;
extern const utils::OperationDesc kCreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPost;

}  // namespace vorn::sdk::operations
