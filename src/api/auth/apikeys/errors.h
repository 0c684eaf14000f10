// The typed error records of the scoped API key operations and of the key-to-token exchanges, one per declared
// status: each holds the answer's message (and, for the 400 answer of getJwtFromKey, its details).
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::sdkerrors {

// {Message "message"}: 400, 401, 403, 404, 409, 410 and 429 of the five APIKeys operations.
extern const utils::TypeDesc CreateScopedAPIKeyBadRequestError, CreateScopedAPIKeyUnauthorizedError,
    CreateScopedAPIKeyForbiddenError, CreateScopedAPIKeyNotFoundError;
extern const utils::TypeDesc CreateScopedAPIKeyConflictError, CreateScopedAPIKeyGoneError,
    CreateScopedAPIKeyTooManyRequestsError;
extern const utils::TypeDesc ListScopedAPIKeysBadRequestError, ListScopedAPIKeysUnauthorizedError,
    ListScopedAPIKeysForbiddenError, ListScopedAPIKeysNotFoundError;
extern const utils::TypeDesc ListScopedAPIKeysConflictError, ListScopedAPIKeysGoneError,
    ListScopedAPIKeysTooManyRequestsError;
extern const utils::TypeDesc UpdateScopedAPIKeyBadRequestError, UpdateScopedAPIKeyUnauthorizedError,
    UpdateScopedAPIKeyForbiddenError, UpdateScopedAPIKeyNotFoundError;
extern const utils::TypeDesc UpdateScopedAPIKeyConflictError, UpdateScopedAPIKeyGoneError,
    UpdateScopedAPIKeyTooManyRequestsError;
extern const utils::TypeDesc RegenerateScopedAPIKeyBadRequestError, RegenerateScopedAPIKeyUnauthorizedError,
    RegenerateScopedAPIKeyForbiddenError, RegenerateScopedAPIKeyNotFoundError;
extern const utils::TypeDesc RegenerateScopedAPIKeyConflictError, RegenerateScopedAPIKeyGoneError,
    RegenerateScopedAPIKeyTooManyRequestsError;
extern const utils::TypeDesc ExchangeAPIKeyTokenBadRequestError, ExchangeAPIKeyTokenUnauthorizedError,
    ExchangeAPIKeyTokenForbiddenError, ExchangeAPIKeyTokenNotFoundError;
extern const utils::TypeDesc ExchangeAPIKeyTokenConflictError, ExchangeAPIKeyTokenGoneError,
    ExchangeAPIKeyTokenTooManyRequestsError;
// getJwtFromKey: 400 {Message, Details "details": []GetJwtFromKeyDetail, written as null when absent}; 401 and
// 500 {Message}.
extern const utils::TypeDesc GetJwtFromKeyBadRequestError, GetJwtFromKeyUnauthorizedError,
    GetJwtFromKeyInternalServerError;

}  // namespace vorn::sdk::sdkerrors
