// Model types of content guardrails: the four guardrail kinds and their settings, the guardrail union chosen
// by "mode", the stored policy and the bodies of the guardrails operations.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc GuardrailMode;  // open: "ban_words", "prompt_injection", "leakage", "classifier"
extern const utils::TypeDesc OnError;        // open: "fail_closed", "fail_open"

extern const utils::TypeDesc BanWordsConfig;
extern const utils::TypeDesc PromptInjectionConfig;
extern const utils::TypeDesc LeakageConfig;
extern const utils::TypeDesc ClassifierConfig;
extern const utils::TypeDesc BanWordsGuardrail;
extern const utils::TypeDesc PromptInjectionGuardrail;
extern const utils::TypeDesc LeakageGuardrail;
extern const utils::TypeDesc ClassifierGuardrail;
// One guardrail of any kind; a kind this client does not know is kept raw and written back unchanged.
extern const utils::TypeDesc GuardrailConfig;

extern const utils::TypeDesc GuardrailsPolicy;
extern const utils::TypeDesc GetGuardrailsResponse;
extern const utils::TypeDesc UpdateGuardrailsRequest;
extern const utils::TypeDesc UpdateGuardrailsResponse;
extern const utils::TypeDesc DeleteGuardrailsResponse;
extern const utils::TypeDesc ListGuardrailsPoliciesResponse;
extern const utils::TypeDesc TestGuardrailsRequest;
extern const utils::TypeDesc TestGuardrailsResponse;

}  // namespace vorn::sdk::components
