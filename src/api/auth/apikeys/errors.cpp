// Descriptor tables of the typed errors of the API key operations. They have no JSON operations of their own, so
// their text lists the fields in declaration order.
#include "api/auth/apikeys/errors.h"

#include "api/auth/apikeys/model.h"
#include "api/shared/tables.h"

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

namespace {

constexpr FieldDesc kAPIKeysMessageFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
};
constexpr FieldDesc kGetJwtFromKeyBadRequestErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Details"sv, ListOf(operations::GetJwtFromKeyDetail), R"(json:"details")"sv},
};

}  // namespace

#define VORN_MESSAGE_ERROR(Name) constinit const TypeDesc Name = utils::Record(kPkg, #Name##sv, kAPIKeysMessageFields, 0);
VORN_MESSAGE_ERROR(CreateScopedAPIKeyBadRequestError)
VORN_MESSAGE_ERROR(CreateScopedAPIKeyUnauthorizedError)
VORN_MESSAGE_ERROR(CreateScopedAPIKeyForbiddenError)
VORN_MESSAGE_ERROR(CreateScopedAPIKeyNotFoundError)
VORN_MESSAGE_ERROR(CreateScopedAPIKeyConflictError)
VORN_MESSAGE_ERROR(CreateScopedAPIKeyGoneError)
VORN_MESSAGE_ERROR(CreateScopedAPIKeyTooManyRequestsError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysBadRequestError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysUnauthorizedError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysForbiddenError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysNotFoundError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysConflictError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysGoneError)
VORN_MESSAGE_ERROR(ListScopedAPIKeysTooManyRequestsError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyBadRequestError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyUnauthorizedError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyForbiddenError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyNotFoundError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyConflictError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyGoneError)
VORN_MESSAGE_ERROR(UpdateScopedAPIKeyTooManyRequestsError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyBadRequestError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyUnauthorizedError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyForbiddenError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyNotFoundError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyConflictError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyGoneError)
VORN_MESSAGE_ERROR(RegenerateScopedAPIKeyTooManyRequestsError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenBadRequestError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenUnauthorizedError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenForbiddenError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenNotFoundError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenConflictError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenGoneError)
VORN_MESSAGE_ERROR(ExchangeAPIKeyTokenTooManyRequestsError)
VORN_MESSAGE_ERROR(GetJwtFromKeyUnauthorizedError)
VORN_MESSAGE_ERROR(GetJwtFromKeyInternalServerError)
#undef VORN_MESSAGE_ERROR

VORN_RECORD_WITHOUT_JSON(GetJwtFromKeyBadRequestError);

}  // namespace vorn::sdk::sdkerrors
