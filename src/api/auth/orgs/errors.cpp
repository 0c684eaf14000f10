// Descriptor tables of the typed errors of the organization operations. They have no JSON operations of their
// own, so their text lists the fields in declaration order.
#include "api/auth/orgs/errors.h"

#include "api/auth/orgs/model.h"
#include "api/shared/tables.h"

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

namespace {

// Defines one typed error record for each failure status that an organization operation declares.
// Nearly all of them share the one-field message table below and differ just in name; the 400
// answer of updateOrganization has a table of its own because it also carries details. The status
// numbers are not kept here: the error lists in model.cpp pair each number with the address of one
// of these records, so a record and its list entry have to be added or removed together.
constexpr FieldDesc kOrgsMessageFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
};
// The detail record is defined in model.cpp, so this constexpr table can refer to it but not read
// its contents at compile time.
constexpr FieldDesc kUpdateOrganizationBadRequestErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Details"sv, ListOf(operations::UpdateOrganizationDetail), R"(json:"details,omitempty")"sv},
};

}  // namespace

VORN_RECORD_WITHOUT_JSON(UpdateOrganizationBadRequestError);

// The C++ name also becomes the record's text name: GetOrgByIDGoneError is defined with
// "GetOrgByIDGoneError"sv, so a rename changes both. The semicolon is part of the macro, which is
// why the uses below have none.
#define VORN_MESSAGE_ERROR(Name) constinit const TypeDesc Name = utils::Record(kPkg, #Name##sv, kOrgsMessageFields, 0);
// Each name needs its extern declaration in errors.h: a const object at namespace scope is
// otherwise private to this file, and the lists in model.cpp could not link to it.
VORN_MESSAGE_ERROR(GetOrgByIDBadRequestError)
VORN_MESSAGE_ERROR(GetOrgByIDUnauthorizedError)
VORN_MESSAGE_ERROR(GetOrgByIDForbiddenError)
VORN_MESSAGE_ERROR(GetOrgByIDNotFoundError)
VORN_MESSAGE_ERROR(GetOrgByIDConflictError)
VORN_MESSAGE_ERROR(GetOrgByIDGoneError)
VORN_MESSAGE_ERROR(GetOrgByIDTooManyRequestsError)
VORN_MESSAGE_ERROR(GetOrgByIDInternalServerError)
VORN_MESSAGE_ERROR(UpdateOrganizationUnauthorizedError)
VORN_MESSAGE_ERROR(UpdateOrganizationForbiddenError)
VORN_MESSAGE_ERROR(UpdateOrganizationNotFoundError)
VORN_MESSAGE_ERROR(UpdateOrganizationConflictError)
VORN_MESSAGE_ERROR(UpdateOrganizationGoneError)
VORN_MESSAGE_ERROR(UpdateOrganizationRequestEntityTooLargeError)
VORN_MESSAGE_ERROR(UpdateOrganizationTooManyRequestsError)
VORN_MESSAGE_ERROR(UpdateOrganizationInternalServerError)
VORN_MESSAGE_ERROR(GetOrgQuotaBadRequestError)
VORN_MESSAGE_ERROR(GetOrgQuotaUnauthorizedError)
VORN_MESSAGE_ERROR(GetOrgQuotaForbiddenError)
VORN_MESSAGE_ERROR(GetOrgQuotaNotFoundError)
VORN_MESSAGE_ERROR(GetOrgQuotaConflictError)
VORN_MESSAGE_ERROR(GetOrgQuotaGoneError)
VORN_MESSAGE_ERROR(GetOrgQuotaTooManyRequestsError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaBadRequestError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaUnauthorizedError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaForbiddenError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaNotFoundError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaConflictError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaGoneError)
VORN_MESSAGE_ERROR(UpdateOrgQuotaTooManyRequestsError)
VORN_MESSAGE_ERROR(GetOrgRateLimitBadRequestError)
VORN_MESSAGE_ERROR(GetOrgRateLimitUnauthorizedError)
VORN_MESSAGE_ERROR(GetOrgRateLimitForbiddenError)
VORN_MESSAGE_ERROR(GetOrgRateLimitNotFoundError)
VORN_MESSAGE_ERROR(GetOrgRateLimitConflictError)
VORN_MESSAGE_ERROR(GetOrgRateLimitGoneError)
VORN_MESSAGE_ERROR(GetOrgRateLimitTooManyRequestsError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitBadRequestError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitUnauthorizedError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitForbiddenError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitNotFoundError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitConflictError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitGoneError)
VORN_MESSAGE_ERROR(UpdateOrgRateLimitTooManyRequestsError)
#undef VORN_MESSAGE_ERROR

}  // namespace vorn::sdk::sdkerrors
