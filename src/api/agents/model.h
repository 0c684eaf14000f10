// Request and response records of the saved-agent operations, and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

extern const utils::TypeDesc ListAgentsOrder;  // closed: "asc", "desc"

// Request records: ListAgentsRequest {XOnBehalfOf, Limit, Order}; CreateAgentRequest {XOnBehalfOf, Body};
// GetAgentRequest and DeleteAgentRequest {AgentID, XOnBehalfOf}; UpdateAgentRequest {AgentID, XOnBehalfOf, Body}.
extern const utils::TypeDesc ListAgentsRequest;
extern const utils::TypeDesc CreateAgentRequest;
extern const utils::TypeDesc GetAgentRequest;
extern const utils::TypeDesc UpdateAgentRequest;
extern const utils::TypeDesc DeleteAgentRequest;

// Response records: HTTPMeta and one result field ("AgentList", "Agent" or "Object").
extern const utils::TypeDesc ListAgentsResponse;
extern const utils::TypeDesc DeleteAgentResponse;

// Operation rows.
extern const utils::OperationDesc kListAgents;
extern const utils::OperationDesc kCreateAgent;
extern const utils::OperationDesc kGetAgent;
extern const utils::OperationDesc kUpdateAgent;
extern const utils::OperationDesc kDeleteAgent;

}  // namespace vorn::sdk::operations
