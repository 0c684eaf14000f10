// Request and response records of the guardrails operations, and their operation rows.
// Model types of content guardrails: the four guardrail kinds and their settings, the guardrail union chosen
// by "mode", the stored policy and the bodies of the guardrails operations.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Response records: HTTPMeta and one field holding the body record of the same name.

// Operation rows.
extern const utils::OperationDesc kGetGuardrails;
extern const utils::OperationDesc kUpdateGuardrails;
extern const utils::OperationDesc kDeleteGuardrails;
extern const utils::OperationDesc kListGuardrailsPolicies;
extern const utils::OperationDesc kTestGuardrails;

}  // namespace vorn::sdk::operations
