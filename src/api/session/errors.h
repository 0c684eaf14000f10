// The typed error records of the session-cookie operations, one per declared status.
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::sdkerrors {

// getPendingInvitation: 401 and 403 {Message "message"}.
extern const utils::TypeDesc GetPendingInvitationUnauthorizedError, GetPendingInvitationForbiddenError;
// exchangeSessionToken: 400, 401, 403, 413, 429 and 500 {Message, Details "details" (left out when absent)}, each
// with the detail record of its status.
extern const utils::TypeDesc ExchangeSessionTokenBadRequestError, ExchangeSessionTokenUnauthorizedError,
    ExchangeSessionTokenForbiddenError, ExchangeSessionTokenRequestEntityTooLargeError,
    ExchangeSessionTokenTooManyRequestsError, ExchangeSessionTokenInternalServerError;

}  // namespace vorn::sdk::sdkerrors
