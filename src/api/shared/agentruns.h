// Model types of background agent runs: the run record, its list page, the answers to a wake and to an MCP
// approval decision, the create, wake and decision bodies with their input unions, and the context-compaction
// strategy that runs and schedules share.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc AgentRunObject;                        // closed: "agent.run"
extern const utils::TypeDesc AgentCompactionContextManagementType;  // closed: "compaction"

extern const utils::TypeDesc AgentRun;
extern const utils::TypeDesc AgentRunList;
extern const utils::TypeDesc AgentRunMcpApproval;
extern const utils::TypeDesc AgentRunWake;
extern const utils::TypeDesc AgentCompactionContextManagement;

// The request bodies ("components.CreateAgentRunRequest"); the operation records of the same names live in
// operations. An input is a string or a list of items, each an optional "type" and any other members.
extern const utils::TypeDesc CreateAgentRunRequest;
extern const utils::TypeDesc CreateAgentRunRequestInputUnion;
extern const utils::TypeDesc WakeAgentRunRequest;
extern const utils::TypeDesc WakeAgentRunRequestInputUnion;
extern const utils::TypeDesc DecideAgentRunMcpApprovalRequest;

}  // namespace vorn::sdk::components
