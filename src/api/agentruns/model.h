// Request and response records of the agent-run operations, and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Request records: ListAgentRunsRequest {AgentID, XOnBehalfOf, Limit, Order}; CreateAgentRunRequest {AgentID,
// XOnBehalfOf, Body}; GetAgentRunRequest and StreamAgentRunEventsRequest {AgentID, RunID, XOnBehalfOf};
// WakeAgentRunRequest and DecideAgentRunMcpApprovalRequest {AgentID, RunID, XOnBehalfOf, Body}.
extern const utils::TypeDesc CreateAgentRunRequest;
extern const utils::TypeDesc WakeAgentRunRequest;
extern const utils::TypeDesc DecideAgentRunMcpApprovalRequest;

// Operation rows.
extern const utils::OperationDesc kListAgentRuns;
extern const utils::OperationDesc kCreateAgentRun;
extern const utils::OperationDesc kGetAgentRun;
extern const utils::OperationDesc kStreamAgentRunEvents;
extern const utils::OperationDesc kWakeAgentRun;
extern const utils::OperationDesc kDecideAgentRunMcpApproval;

}  // namespace vorn::sdk::operations
