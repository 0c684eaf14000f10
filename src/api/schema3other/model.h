// Request and response records of the sandbox code-hosting operations, and their operation rows: the GitHub OAuth
// connection and the catalogue of repositories it reaches.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the Schema3Other service.
extern const utils::OperationDesc kCreateIntentAPIV1SandboxGithubOauthIntentsPost;
extern const utils::OperationDesc kConnectAPIV1SandboxGithubOauthConnectionsPost;
extern const utils::OperationDesc kGetConnectionAPIV1SandboxGithubOauthConnectionsGet;
extern const utils::OperationDesc kDisconnectAPIV1SandboxGithubOauthConnectionsDelete;
extern const utils::OperationDesc kListRepositoriesAPIV1SandboxGithubRepositoriesGet;
extern const utils::OperationDesc kRefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost;
extern const utils::OperationDesc kResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost;

// The Schema3Other service: its operations in the order it lists them.
extern const utils::ServiceDesc kSchema3OtherService;

}  // namespace vorn::sdk::operations
