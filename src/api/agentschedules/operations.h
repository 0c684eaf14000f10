// Request and response records of the agent-schedule operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

extern const utils::TypeDesc DeleteAgentScheduleObject;  // closed: "agent.schedule.deleted"
extern const utils::TypeDesc DeleteAgentScheduleResponseBody;

// Request records: ListAgentSchedulesRequest {AgentID, XOnBehalfOf, Limit, Order}; CreateAgentScheduleRequest
// {AgentID, XOnBehalfOf, Body}; Get, Delete, Pause and ResumeAgentScheduleRequest {AgentID, ScheduleID,
// XOnBehalfOf}; UpdateAgentScheduleRequest {AgentID, ScheduleID, XOnBehalfOf, Body}.
extern const utils::TypeDesc CreateAgentScheduleRequest;
extern const utils::TypeDesc UpdateAgentScheduleRequest;

// Operation rows of the AgentSchedules service.
extern const utils::OperationDesc kListAgentSchedules;
extern const utils::OperationDesc kCreateAgentSchedule;
extern const utils::OperationDesc kGetAgentSchedule;
extern const utils::OperationDesc kUpdateAgentSchedule;
extern const utils::OperationDesc kDeleteAgentSchedule;
extern const utils::OperationDesc kPauseAgentSchedule;
extern const utils::OperationDesc kResumeAgentSchedule;

// The AgentSchedules service: its operations in the order it lists them.
extern const utils::ServiceDesc kAgentSchedulesService;

}  // namespace vorn::sdk::operations
