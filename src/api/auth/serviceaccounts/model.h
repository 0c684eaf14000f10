// Records of the service-account operations (an organization's service accounts and their API keys) and their
// operation rows (service Auth.ServiceAccounts).
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Service-account records {ID, OrgID, Name, CreatedAt}; the get answer adds the account's team entries {ID,
// TeamID}. Key records as the scoped key listing answers them, with the open user type "user" or
// "service-account"; the regenerate answer {ID, Key, Start} carries the new secret.
// Request records: {OrgID} for the list, {OrgID, SaID} for get, delete and the key list, {OrgID, SaID, KeyID}
// for the key operations; create ({Name}) and update-api-key ({Scopes, Name, RateLimitEnabled,
// RateLimitTimeWindow, RateLimitMax}) add an optional Body.

// Operation rows: create succeeds with 201 only; the key list answers a JSON array.
extern const utils::OperationDesc kCreateServiceAccount;
extern const utils::OperationDesc kListServiceAccounts;
extern const utils::OperationDesc kGetServiceAccount;
extern const utils::OperationDesc kDeleteServiceAccount;
extern const utils::OperationDesc kListServiceAccountAPIKeys;
extern const utils::OperationDesc kUpdateServiceAccountAPIKey;
extern const utils::OperationDesc kDeleteServiceAccountAPIKey;
extern const utils::OperationDesc kRegenerateServiceAccountAPIKey;

}  // namespace vorn::sdk::operations
