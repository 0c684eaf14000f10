// Request and response records of the agent version operations, and their operation rows.
// Schema types of an agent's configuration history: one version and a page of versions.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc AgentVersionObject;  // closed: "agent.version"
extern const utils::TypeDesc AgentVersion;
extern const utils::TypeDesc AgentVersionList;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: ListAgentVersionsRequest {AgentID, XOnBehalfOf, Limit, Order};
// GetAgentVersionRequest and RollbackAgentVersionRequest {AgentID, Version, XOnBehalfOf}.
extern const utils::TypeDesc ListAgentVersionsRequest;
extern const utils::TypeDesc GetAgentVersionRequest;
extern const utils::TypeDesc RollbackAgentVersionRequest;

// Response records: HTTPMeta and one result field ("AgentVersionList", "AgentVersion", "Agent").
extern const utils::TypeDesc RollbackAgentVersionResponse;

// Operation rows.
extern const utils::OperationDesc kListAgentVersions;
extern const utils::OperationDesc kGetAgentVersion;
extern const utils::OperationDesc kRollbackAgentVersion;

}  // namespace vorn::sdk::operations
