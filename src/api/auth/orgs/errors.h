// The typed error records of the organization operations, one per declared status: each holds the answer's
// message (and, for the 400 answer of updateOrganization, its details).
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::sdkerrors {

// {Message "message"}: 400, 401, 403, 404, 409, 410 and 429 of all six operations; 500 of getOrgById.
extern const utils::TypeDesc GetOrgByIDBadRequestError, GetOrgByIDUnauthorizedError, GetOrgByIDForbiddenError,
    GetOrgByIDNotFoundError, GetOrgByIDConflictError, GetOrgByIDGoneError, GetOrgByIDTooManyRequestsError,
    GetOrgByIDInternalServerError;
// updateOrganization: 400 {Message, Details "details" (left out when absent)}; 401 to 429 (413 included) and 500
// {Message}.
extern const utils::TypeDesc UpdateOrganizationBadRequestError, UpdateOrganizationUnauthorizedError,
    UpdateOrganizationForbiddenError, UpdateOrganizationNotFoundError, UpdateOrganizationConflictError,
    UpdateOrganizationGoneError, UpdateOrganizationRequestEntityTooLargeError, UpdateOrganizationTooManyRequestsError,
    UpdateOrganizationInternalServerError;
extern const utils::TypeDesc GetOrgQuotaBadRequestError, GetOrgQuotaUnauthorizedError, GetOrgQuotaForbiddenError,
    GetOrgQuotaNotFoundError, GetOrgQuotaConflictError, GetOrgQuotaGoneError, GetOrgQuotaTooManyRequestsError;
extern const utils::TypeDesc UpdateOrgQuotaBadRequestError, UpdateOrgQuotaUnauthorizedError,
    UpdateOrgQuotaForbiddenError, UpdateOrgQuotaNotFoundError, UpdateOrgQuotaConflictError, UpdateOrgQuotaGoneError,
    UpdateOrgQuotaTooManyRequestsError;
extern const utils::TypeDesc GetOrgRateLimitBadRequestError, GetOrgRateLimitUnauthorizedError,
    GetOrgRateLimitForbiddenError, GetOrgRateLimitNotFoundError, GetOrgRateLimitConflictError, GetOrgRateLimitGoneError,
    GetOrgRateLimitTooManyRequestsError;
extern const utils::TypeDesc UpdateOrgRateLimitBadRequestError, UpdateOrgRateLimitUnauthorizedError,
    UpdateOrgRateLimitForbiddenError, UpdateOrgRateLimitNotFoundError, UpdateOrgRateLimitConflictError,
    UpdateOrgRateLimitGoneError, UpdateOrgRateLimitTooManyRequestsError;

}  // namespace vorn::sdk::sdkerrors
