// Request and response records of the LLM permission operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the PermissionsLlm service (the root's Permissions.Llm).
extern const utils::OperationDesc kLlmGrant;
extern const utils::OperationDesc kLlmRevoke;
extern const utils::OperationDesc kLlmCheck;

extern const utils::ServiceDesc kPermissionsLlmService;

}  // namespace vorn::sdk::operations
