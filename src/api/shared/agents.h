// Model types of saved agents: the agent record, its list page, its text and reasoning settings and
// the create and update bodies.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc AgentObject;                        // closed: "agent"
extern const utils::TypeDesc AgentListObject;                    // closed: "list"
extern const utils::TypeDesc AgentTextConfigurationType;         // open: "text", "json_object"
extern const utils::TypeDesc AgentTextConfigurationVerbosity;    // open: "low", "medium", "high"
extern const utils::TypeDesc AgentReasoningConfigurationEffort;  // open: "low", "medium", "high"

extern const utils::TypeDesc Agent;
extern const utils::TypeDesc AgentList;
extern const utils::TypeDesc AgentTextConfiguration;
extern const utils::TypeDesc AgentReasoningConfiguration;
// The request bodies ("components.CreateAgentRequest"); the operation records of the same names
// live in operations.
extern const utils::TypeDesc CreateAgentRequest;
extern const utils::TypeDesc UpdateAgentRequest;

}  // namespace vorn::sdk::components
