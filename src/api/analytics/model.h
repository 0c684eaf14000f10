// Records of event capture and analytics queries and their operation rows (its projects and capture keys have folders
// of their own).
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Capture sends a batch {IdempotencyKey, Events} as the whole body; each event's properties are a map of text,
// number or boolean values (an entry may hold none: null). The batch goes out with the project's capture key of
// AnalyticsCaptureSecurity in X-Analytics-Key, never with the bearer credential, and succeeds with 202 only.
extern const utils::OperationDesc kAnalyticsCapture;
// A query {ID, Body}: the body's limit is always written (100 when unset); filter values are three-state.
extern const utils::OperationDesc kAnalyticsQuery;

}  // namespace vorn::sdk::operations
