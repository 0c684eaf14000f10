// Descriptor tables of the typed errors of the session-cookie operations. They have no JSON operations of their
// own, so their text lists the fields in declaration order.
#include "api/session/errors.h"

#include "api/session/model.h"
#include "api/shared/tables.h"

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

namespace {

constexpr FieldDesc kSessionMessageFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
};

#define VORN_DETAILED_FIELDS(Name, Detail)                                        \
  constexpr FieldDesc k##Name##Fields[] = {                                       \
      {"Message"sv, kText, R"(json:"message")"sv},                                \
      {"Details"sv, ListOf(operations::Detail), R"(json:"details,omitempty")"sv}, \
  };
VORN_DETAILED_FIELDS(ExchangeSessionTokenBadRequestError, ExchangeSessionTokenBadRequestDetail)
VORN_DETAILED_FIELDS(ExchangeSessionTokenUnauthorizedError, UnauthorizedDetail)
VORN_DETAILED_FIELDS(ExchangeSessionTokenForbiddenError, ForbiddenDetail)
VORN_DETAILED_FIELDS(ExchangeSessionTokenRequestEntityTooLargeError, RequestEntityTooLargeDetail)
VORN_DETAILED_FIELDS(ExchangeSessionTokenTooManyRequestsError, TooManyRequestsDetail)
VORN_DETAILED_FIELDS(ExchangeSessionTokenInternalServerError, InternalServerErrorDetail)
#undef VORN_DETAILED_FIELDS

}  // namespace

constinit const TypeDesc GetPendingInvitationUnauthorizedError =
    utils::Record(kPkg, "GetPendingInvitationUnauthorizedError"sv, kSessionMessageFields, 0);
constinit const TypeDesc GetPendingInvitationForbiddenError =
    utils::Record(kPkg, "GetPendingInvitationForbiddenError"sv, kSessionMessageFields, 0);

#define VORN_DETAILED_ERROR(Name) constinit const TypeDesc Name = utils::Record(kPkg, #Name##sv, k##Name##Fields, 0);
VORN_DETAILED_ERROR(ExchangeSessionTokenBadRequestError)
VORN_DETAILED_ERROR(ExchangeSessionTokenUnauthorizedError)
VORN_DETAILED_ERROR(ExchangeSessionTokenForbiddenError)
VORN_DETAILED_ERROR(ExchangeSessionTokenRequestEntityTooLargeError)
VORN_DETAILED_ERROR(ExchangeSessionTokenTooManyRequestsError)
VORN_DETAILED_ERROR(ExchangeSessionTokenInternalServerError)
#undef VORN_DETAILED_ERROR

}  // namespace vorn::sdk::sdkerrors
