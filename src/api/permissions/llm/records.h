// Model types of fine-grained permissions on LLM resources: the resource kinds, the roles, the grant and
// revoke bodies and the answer of a permission check.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// closed: "completion", "file", "vector_store", "conversation", "response", "skill"
extern const utils::TypeDesc LlmResourceType;
extern const utils::TypeDesc ResourceRole;  // closed: "owner", "writer", "reader"

extern const utils::TypeDesc GrantPermissionRequest;
extern const utils::TypeDesc RevokePermissionRequest;
extern const utils::TypeDesc CheckPermissionResponse;

}  // namespace vorn::sdk::components
