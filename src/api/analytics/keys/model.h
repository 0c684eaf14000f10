// Records of a project's capture keys and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// A key's metadata {ID, ProjectID, Name, Prefix, CreatedAt, RevokedAt}; creation (201 only) also answers the
// secret Key, once. The list always sends limit (50).
extern const utils::OperationDesc kAnalyticsKeysCreate;
extern const utils::OperationDesc kAnalyticsKeysList;
extern const utils::OperationDesc kAnalyticsKeysRevoke;

}  // namespace vorn::sdk::operations
