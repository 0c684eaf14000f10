// Records inside the shared error bodies: the gateway's error envelope payload and the entries of a
// validation error with their location steps.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ErrorEnvelopeError;  // message, details
extern const utils::TypeDesc ValidationError;     // loc, msg, type, input, ctx
extern const utils::TypeDesc Loc;                 // text or integer location step; keeps other input raw
extern const utils::TypeDesc Context;             // a record without declared members

}  // namespace vorn::sdk::components
