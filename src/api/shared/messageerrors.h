// Typed errors whose body is only the gateway's message: one record per declared status of an operation, named
// from the operation's stem and the status, and the operation's list of those statuses.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::sdkerrors {

inline constexpr utils::FieldDesc kMessageErrorFields[] = {
    {"Message", utils::kText, R"(json:"message")"},
};

}  // namespace vorn::sdk::sdkerrors

// In namespace vorn::sdk::sdkerrors: STEM##BadRequestError (400), Unauthorized (401), Forbidden (403), NotFound
// (404), Conflict (409), Gone (410) and TooManyRequests (429), and k##STEM##Errors, the operation row's list.
// Their text lists the fields in declaration order, as they have no JSON operations of their own.
#define VORN_MESSAGE_ERROR_RECORD(NAME)               \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = \
      ::vorn::sdk::utils::Record("sdkerrors", #NAME, ::vorn::sdk::sdkerrors::kMessageErrorFields, 0)
// An operation whose bad-request answer carries more than the message defines STEM##BadRequestError itself and
// the other six with VORN_MESSAGE_ERROR_RECORDS_AFTER_400; VORN_MESSAGE_ERROR_STATUSES lists all seven.
#define VORN_MESSAGE_ERROR_RECORDS_AFTER_400(STEM)    \
  VORN_MESSAGE_ERROR_RECORD(STEM##UnauthorizedError); \
  VORN_MESSAGE_ERROR_RECORD(STEM##ForbiddenError);    \
  VORN_MESSAGE_ERROR_RECORD(STEM##NotFoundError);     \
  VORN_MESSAGE_ERROR_RECORD(STEM##ConflictError);     \
  VORN_MESSAGE_ERROR_RECORD(STEM##GoneError);         \
  VORN_MESSAGE_ERROR_RECORD(STEM##TooManyRequestsError)
#define VORN_MESSAGE_ERROR_STATUSES(STEM)                                                       \
  {400, &STEM##BadRequestError}, {401, &STEM##UnauthorizedError}, {403, &STEM##ForbiddenError}, \
      {404, &STEM##NotFoundError}, {409, &STEM##ConflictError}, {410, &STEM##GoneError}, {      \
    429, &STEM##TooManyRequestsError                                                            \
  }
#define VORN_MESSAGE_ERRORS(STEM)                   \
  VORN_MESSAGE_ERROR_RECORD(STEM##BadRequestError); \
  VORN_MESSAGE_ERROR_RECORDS_AFTER_400(STEM);       \
  constexpr ::vorn::sdk::utils::ErrorStatus k##STEM##Errors[] = {VORN_MESSAGE_ERROR_STATUSES(STEM)}
