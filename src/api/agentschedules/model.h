// Request and response records of the agent-schedule operations, and their operation rows.
// Model types of agent schedules: the schedule record, its list page, the timing union (once, interval
// or cron) and the create and update bodies with their input unions.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc TypeOnce;      // closed: "once"
extern const utils::TypeDesc TypeInterval;  // closed: "interval"
extern const utils::TypeDesc TypeCron;      // closed: "cron"

extern const utils::TypeDesc AgentScheduleList;
// Discriminated by "type"; a timing of another kind is kept raw ("UNKNOWN") and sent back unchanged.
extern const utils::TypeDesc AgentScheduleSpec;
extern const utils::TypeDesc AgentScheduleSpecOnce;
extern const utils::TypeDesc AgentScheduleSpecInterval;
extern const utils::TypeDesc AgentScheduleSpecCron;

// The request bodies ("components.CreateAgentScheduleRequest"); the operation records of the same names live
// in operations.
extern const utils::TypeDesc CreateAgentScheduleRequestInputUnion;
extern const utils::TypeDesc UpdateAgentScheduleRequest;
extern const utils::TypeDesc UpdateAgentScheduleRequestInputUnion;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::TypeDesc DeleteAgentScheduleObject;  // closed: "agent.schedule.deleted"
extern const utils::TypeDesc DeleteAgentScheduleResponseBody;

// Request records: ListAgentSchedulesRequest {AgentID, XOnBehalfOf, Limit, Order}; CreateAgentScheduleRequest
// {AgentID, XOnBehalfOf, Body}; Get, Delete, Pause and ResumeAgentScheduleRequest {AgentID, ScheduleID,
// XOnBehalfOf}; UpdateAgentScheduleRequest {AgentID, ScheduleID, XOnBehalfOf, Body}.
extern const utils::TypeDesc UpdateAgentScheduleRequest;

// Operation rows.
extern const utils::OperationDesc kListAgentSchedules;
extern const utils::OperationDesc kCreateAgentSchedule;
extern const utils::OperationDesc kGetAgentSchedule;
extern const utils::OperationDesc kUpdateAgentSchedule;
extern const utils::OperationDesc kDeleteAgentSchedule;
extern const utils::OperationDesc kPauseAgentSchedule;
extern const utils::OperationDesc kResumeAgentSchedule;

}  // namespace vorn::sdk::operations
