// Records of the two session-cookie operations (the security records, the token exchange, the pending
// invitation union) and their operation rows (service Session).
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// {SessionCookie}: an API key carried in the cookie "__Secure-vorn-auth-v2.session_token".
extern const utils::TypeDesc ExchangeSessionTokenSecurity;
extern const utils::TypeDesc GetPendingInvitationSecurity;

// ExchangeSessionTokenRequest {Audience}; ExchangeSessionTokenResponseBody {Token, ExpiresAt (a point in time)}.
extern const utils::TypeDesc ExchangeSessionTokenRequest;
extern const utils::TypeDesc ExchangeSessionTokenResponseBody;

// The pending invitation: a union discriminated by "type" ("organization" {ID}, "cluster" {Token}) that keeps
// any other input raw; the answer body {Invitation}, absent when there is none.
extern const utils::TypeDesc InvitationOrganization;
extern const utils::TypeDesc InvitationCluster;
extern const utils::TypeDesc Invitation;
extern const utils::TypeDesc GetPendingInvitationResponseBody;

// {Path, Message}: the details entries of the error answers of exchangeSessionToken, by status.
extern const utils::TypeDesc ExchangeSessionTokenBadRequestDetail;
extern const utils::TypeDesc UnauthorizedDetail;
extern const utils::TypeDesc ForbiddenDetail;
extern const utils::TypeDesc RequestEntityTooLargeDetail;
extern const utils::TypeDesc TooManyRequestsDetail;
extern const utils::TypeDesc InternalServerErrorDetail;

// Response records: HTTPMeta and Object; the exchange's also keeps the answer's Headers.
extern const utils::TypeDesc GetPendingInvitationResponse;
extern const utils::TypeDesc ExchangeSessionTokenResponse;

// Operation rows of the Session service: both authenticate with their own security record only.
extern const utils::OperationDesc kGetPendingInvitation;
extern const utils::OperationDesc kExchangeSessionToken;

extern const utils::ServiceDesc kSessionService;

}  // namespace vorn::sdk::operations
