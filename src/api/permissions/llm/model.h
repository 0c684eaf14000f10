// Request and response records of the LLM permission operations, and their operation rows.
// Model types of fine-grained permissions on LLM resources: the resource kinds, the roles, the grant and
// revoke bodies and the answer of a permission check.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// closed: "completion", "file", "vector_store", "conversation", "response", "skill"

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kLlmGrant;
extern const utils::OperationDesc kLlmRevoke;
extern const utils::OperationDesc kLlmCheck;

}  // namespace vorn::sdk::operations
