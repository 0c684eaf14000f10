// Model types of content guardrails: the four guardrail kinds and their settings, the guardrail union chosen
// by "mode", the stored policy and the bodies of the guardrails operations.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc GetGuardrailsResponse;
extern const utils::TypeDesc UpdateGuardrailsRequest;
extern const utils::TypeDesc UpdateGuardrailsResponse;
extern const utils::TypeDesc DeleteGuardrailsResponse;
extern const utils::TypeDesc ListGuardrailsPoliciesResponse;
extern const utils::TypeDesc TestGuardrailsRequest;
extern const utils::TypeDesc TestGuardrailsResponse;

}  // namespace vorn::sdk::components
