// The shared typed errors of the API's error body schemas, as descriptors for the operation tables. Their
// records carry the body fields only; the exchange is kept by the TypedError that holds the record. They have
// no JSON operations of their own, so their text lists the fields in declaration order.
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::sdkerrors {

extern const utils::TypeDesc ErrorEnvelope;            // Error_ "error": components.ErrorEnvelopeError
extern const utils::TypeDesc HTTPValidationError;      // Detail "detail": []components.ValidationError
extern const utils::TypeDesc AnalyticsError;           // Code "code", Message "message"
extern const utils::TypeDesc RepoError;                // CorrelationID "correlation_id", Error_ "error"
extern const utils::TypeDesc ServiceUnavailableError;  // Message "message"

}  // namespace vorn::sdk::sdkerrors
