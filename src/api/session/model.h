// Records of the two session-cookie operations (the security records, the token exchange, the pending
// invitation union) and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// {Path, Message}: the details entries of the error answers of exchangeSessionToken, by status.
extern const utils::TypeDesc ExchangeSessionTokenBadRequestDetail;
extern const utils::TypeDesc UnauthorizedDetail;
extern const utils::TypeDesc ForbiddenDetail;
extern const utils::TypeDesc RequestEntityTooLargeDetail;
extern const utils::TypeDesc TooManyRequestsDetail;
extern const utils::TypeDesc InternalServerErrorDetail;

// Operation rows: both authenticate with their own security record only.
extern const utils::OperationDesc kGetPendingInvitation;
extern const utils::OperationDesc kExchangeSessionToken;

}  // namespace vorn::sdk::operations
