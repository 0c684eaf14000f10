// Request and response records of the guardrails operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Response records: HTTPMeta and one field holding the body record of the same name.
extern const utils::TypeDesc GetGuardrailsResponse;
extern const utils::TypeDesc UpdateGuardrailsResponse;
extern const utils::TypeDesc DeleteGuardrailsResponse;
extern const utils::TypeDesc ListGuardrailsPoliciesResponse;
extern const utils::TypeDesc TestGuardrailsResponse;

// Operation rows of the Guardrails service.
extern const utils::OperationDesc kGetGuardrails;
extern const utils::OperationDesc kUpdateGuardrails;
extern const utils::OperationDesc kDeleteGuardrails;
extern const utils::OperationDesc kListGuardrailsPolicies;
extern const utils::OperationDesc kTestGuardrails;

// The Guardrails service: its operations in the order it lists them.
extern const utils::ServiceDesc kGuardrailsService;

}  // namespace vorn::sdk::operations
