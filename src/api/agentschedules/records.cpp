// Descriptor tables of agent schedules and their request bodies.
#include "api/agentschedules/records.h"

#include "api/shared/agentruns.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;

// Each member always carries a time zone: "UTC" stands in for an unset one.
constexpr FieldDesc kAgentScheduleSpecOnceFields[] = {
    {"Type"sv, TypeOnce, R"(json:"type")"sv},
    {"RunAt"sv, kDateTimeType, R"(json:"run_at")"sv},
    {"Timezone"sv, Ptr(kText), R"(default:"UTC" json:"timezone")"sv},
};
constexpr FieldDesc kAgentScheduleSpecIntervalFields[] = {
    {"Type"sv, TypeInterval, R"(json:"type")"sv},
    {"IntervalSeconds"sv, kInt64, R"(json:"interval_seconds")"sv},
    {"StartAt"sv, Ptr(kDateTimeType), R"(json:"start_at,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(default:"UTC" json:"timezone")"sv},
};
constexpr FieldDesc kAgentScheduleSpecCronFields[] = {
    {"Type"sv, TypeCron, R"(json:"type")"sv},
    {"CronExpression"sv, kText, R"(json:"cron_expression")"sv},
    {"Timezone"sv, Ptr(kText), R"(default:"UTC" json:"timezone")"sv},
};
constexpr UnionMemberDesc kAgentScheduleSpecMembers[] = {
    {"AgentScheduleSpecOnce"sv, "once"sv, AgentScheduleSpecOnce},
    {"AgentScheduleSpecInterval"sv, "interval"sv, AgentScheduleSpecInterval},
    {"AgentScheduleSpecCron"sv, "cron"sv, AgentScheduleSpecCron},
};

constexpr FieldDesc kCreateAgentScheduleRequestFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Schedule"sv, AgentScheduleSpec, R"(json:"schedule")"sv},
    {"Input"sv, CreateAgentScheduleRequestInputUnion, R"(json:"input")"sv},
    {"Conversation"sv, kAny, R"(json:"conversation,omitzero")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id,omitzero")"sv},
    {"ContextManagement"sv, ListOf(AgentCompactionContextManagement), R"(json:"context_management,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// An update body sends only what was set; a null clears name, conversation, previous response or strategies.
constexpr FieldDesc kUpdateAgentScheduleRequestFields[] = {
    {"Name"sv, NullableOf(kText), R"(json:"name,omitzero")"sv},
    {"Schedule"sv, Ptr(AgentScheduleSpec), R"(json:"schedule,omitzero")"sv},
    {"Input"sv, Ptr(UpdateAgentScheduleRequestInputUnion), R"(json:"input,omitzero")"sv},
    {"Conversation"sv, NullableOf(kAny), R"(json:"conversation,omitzero")"sv},
    {"PreviousResponseID"sv, NullableOf(kText), R"(json:"previous_response_id,omitzero")"sv},
    {"ContextManagement"sv, NullableOf(ListOf(AgentCompactionContextManagement)),
     R"(json:"context_management,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// An input item keeps every member besides "type" and writes them back into its own object.
constexpr FieldDesc kInputItemFields[] = {
    {"Type"sv, Ptr(kText), R"(json:"type,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};

VORN_CLOSED_ENUM(AgentScheduleObject, "agent.schedule"sv);
VORN_CLOSED_ENUM(AgentScheduleListObject, "list"sv);
constexpr FieldDesc kAgentScheduleListFields[] = {
    {"Object"sv, AgentScheduleListObject, R"(json:"object")"sv},
    {"Data"sv, ListOf(AgentSchedule), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_OPEN_ENUM(AgentScheduleStatus, "active"sv, "paused"sv, "completed"sv, "deleted"sv);

// Every member of a schedule is always written, absent ones as null.
constexpr FieldDesc kAgentScheduleFields[] = {
    {"Object"sv, AgentScheduleObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"AgentID"sv, kText, R"(json:"agent_id")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name")"sv},
    {"Status"sv, AgentScheduleStatus, R"(json:"status")"sv},
    {"Schedule"sv, AgentScheduleSpec, R"(json:"schedule")"sv},
    {"Input"sv, kAny, R"(json:"input")"sv},
    {"Conversation"sv, kAny, R"(json:"conversation")"sv},
    {"PreviousResponseID"sv, Ptr(kText), R"(json:"previous_response_id")"sv},
    {"ContextManagement"sv, ListOf(AgentCompactionContextManagement), R"(json:"context_management")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"TemporalScheduleID"sv, Ptr(kText), R"(json:"temporal_schedule_id")"sv},
    {"LastRunAt"sv, Ptr(kDateTimeType), R"(json:"last_run_at")"sv},
    {"LastRunID"sv, Ptr(kText), R"(json:"last_run_id")"sv},
    {"RunCount"sv, kInt64, R"(json:"run_count")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
    {"DeletedAt"sv, Ptr(kDateTimeType), R"(json:"deleted_at")"sv},
};
VORN_CLOSED_ENUM(TypeOnce, "once"sv);
VORN_CLOSED_ENUM(TypeInterval, "interval"sv);
VORN_CLOSED_ENUM(TypeCron, "cron"sv);

VORN_RECORD(AgentSchedule);
// The list page has no JSON operations of its own.
VORN_RECORD_WITHOUT_JSON(AgentScheduleList);
VORN_UNION(AgentScheduleSpec, "type"sv, true);
VORN_RECORD(AgentScheduleSpecOnce);
VORN_RECORD(AgentScheduleSpecInterval);
VORN_RECORD(AgentScheduleSpecCron);

VORN_RECORD(CreateAgentScheduleRequest);
constinit const TypeDesc CreateAgentScheduleRequestInput =
    utils::Record(kPkg, "CreateAgentScheduleRequestInput"sv, kInputItemFields);
constexpr UnionMemberDesc kCreateInputUnionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfCreateAgentScheduleRequestInput"sv, "arrayOfCreateAgentScheduleRequestInput"sv,
     ListOf(CreateAgentScheduleRequestInput)},
};
// Input that is neither a string nor a list of items fails: these unions keep nothing raw.
constinit const TypeDesc CreateAgentScheduleRequestInputUnion =
    utils::Union(kPkg, "CreateAgentScheduleRequestInputUnion"sv, kCreateInputUnionMembers, ""sv, false);
VORN_RECORD(UpdateAgentScheduleRequest);
constinit const TypeDesc UpdateAgentScheduleRequestInput =
    utils::Record(kPkg, "UpdateAgentScheduleRequestInput"sv, kInputItemFields);
constexpr UnionMemberDesc kUpdateInputUnionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfUpdateAgentScheduleRequestInput"sv, "arrayOfUpdateAgentScheduleRequestInput"sv,
     ListOf(UpdateAgentScheduleRequestInput)},
};
constinit const TypeDesc UpdateAgentScheduleRequestInputUnion =
    utils::Union(kPkg, "UpdateAgentScheduleRequestInputUnion"sv, kUpdateInputUnionMembers, ""sv, false);
}  // namespace vorn::sdk::components
