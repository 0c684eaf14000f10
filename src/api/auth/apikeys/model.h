// Request, response and detail records of the scoped API key operations and the key-to-token exchanges, and
// their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Open user-type enumerations of the three key records: "user", "service-account".
extern const utils::TypeDesc CreateScopedAPIKeyUserType;
extern const utils::TypeDesc ListScopedAPIKeysUserType;
extern const utils::TypeDesc UpdateScopedAPIKeyUserType;

// Key records {ID, Name, Key, Prefix, Start, UserID, UserType, OrgID, TeamID, Scopes, ExpiresAt}; only the
// create answer carries Key.
extern const utils::TypeDesc CreateScopedAPIKeyResponseBody;
extern const utils::TypeDesc ListScopedAPIKeysResponseBody;
extern const utils::TypeDesc UpdateScopedAPIKeyResponseBody;

// OnBehalfOf {ServiceAccountID; userType constant "service-account"}.
extern const utils::TypeDesc OnBehalfOf;

// Request records: the JSON bodies, and the query-only list request {OrgID, TeamID}.
extern const utils::TypeDesc CreateScopedAPIKeyRequest;
extern const utils::TypeDesc UpdateScopedAPIKeyRequest;
extern const utils::TypeDesc RegenerateScopedAPIKeyRequest;
extern const utils::TypeDesc ListScopedAPIKeysRequest;
// {Audience, ExternalUserID, ExpiresIn (default 3600), Permissions}.
extern const utils::TypeDesc ExchangeAPIKeyTokenRequest;
extern const utils::TypeDesc GetJwtFromKeyRequest;

// Answer bodies: RegenerateScopedAPIKeyResponseBody {ID, Key, Start}; the token bodies {Token}.
extern const utils::TypeDesc RegenerateScopedAPIKeyResponseBody;
extern const utils::TypeDesc ExchangeAPIKeyTokenResponseBody;
extern const utils::TypeDesc GetJwtFromKeyResponseBody;

// {Path, Message}: the entries of the details list of the 400 answer of getJwtFromKey.
extern const utils::TypeDesc GetJwtFromKeyDetail;

// Response records: HTTPMeta and Object (ResponseBodies for the list).
extern const utils::TypeDesc CreateScopedAPIKeyResponse;
extern const utils::TypeDesc ListScopedAPIKeysResponse;
extern const utils::TypeDesc UpdateScopedAPIKeyResponse;
extern const utils::TypeDesc RegenerateScopedAPIKeyResponse;
extern const utils::TypeDesc ExchangeAPIKeyTokenResponse;
extern const utils::TypeDesc GetJwtFromKeyResponse;

// Operation rows.
extern const utils::OperationDesc kCreateScopedAPIKey;
extern const utils::OperationDesc kListScopedAPIKeys;
extern const utils::OperationDesc kUpdateScopedAPIKey;
extern const utils::OperationDesc kRegenerateScopedAPIKey;
extern const utils::OperationDesc kExchangeAPIKeyToken;
// Operation row.
extern const utils::OperationDesc kGetJwtFromKey;
}  // namespace vorn::sdk::operations
