// Descriptor tables and operation rows of the agent-schedule operations.
// Descriptor tables of agent schedules and their request bodies.

#include "api/agentschedules/model.h"

#include "api/shared/agentruns.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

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
constexpr FieldDesc kAgentSchedulesInputItemFields[] = {
    {"Type"sv, Ptr(kText), R"(json:"type,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};

VORN_CLOSED_ENUM(AgentScheduleObject, "agent.schedule"sv);
VORN_CLOSED_ENUM(AgentScheduleListObject, "list"sv);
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
constexpr FieldDesc kAgentScheduleListFields[] = {
    {"Object"sv, AgentScheduleListObject, R"(json:"object")"sv},
    {"Data"sv, ListOf(AgentSchedule), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// The list page has no JSON operations of its own.
VORN_RECORD_WITHOUT_JSON(AgentScheduleList);
VORN_UNION(AgentScheduleSpec, "type"sv, true);
VORN_RECORD(AgentScheduleSpecOnce);
VORN_RECORD(AgentScheduleSpecInterval);
VORN_RECORD(AgentScheduleSpecCron);

VORN_RECORD(CreateAgentScheduleRequest);
constinit const TypeDesc CreateAgentScheduleRequestInput =
    utils::Record(kPkg, "CreateAgentScheduleRequestInput"sv, kAgentSchedulesInputItemFields);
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
    utils::Record(kPkg, "UpdateAgentScheduleRequestInput"sv, kAgentSchedulesInputItemFields);
constexpr UnionMemberDesc kUpdateInputUnionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfUpdateAgentScheduleRequestInput"sv, "arrayOfUpdateAgentScheduleRequestInput"sv,
     ListOf(UpdateAgentScheduleRequestInput)},
};
constinit const TypeDesc UpdateAgentScheduleRequestInputUnion =
    utils::Union(kPkg, "UpdateAgentScheduleRequestInputUnion"sv, kUpdateInputUnionMembers, ""sv, false);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kCreateAgentScheduleRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::CreateAgentScheduleRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kAgentSchedulesScheduleIDRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"ScheduleID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schedule_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};
constexpr FieldDesc kUpdateAgentScheduleRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"ScheduleID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schedule_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::UpdateAgentScheduleRequest, R"(request:"mediaType=application/json")"sv},
};

constexpr FieldDesc kDeleteAgentScheduleResponseBodyFields[] = {
    {"Object"sv, DeleteAgentScheduleObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

VORN_CLOSED_ENUM(ListAgentSchedulesOrder, "asc"sv, "desc"sv);

constexpr FieldDesc kListAgentSchedulesRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentSchedulesOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
VORN_CLOSED_ENUM(DeleteAgentScheduleObject, "agent.schedule.deleted"sv);
VORN_RECORD(DeleteAgentScheduleResponseBody);

VORN_RECORD(ListAgentSchedulesRequest);
VORN_RECORD_WITHOUT_JSON(CreateAgentScheduleRequest);
constinit const TypeDesc GetAgentScheduleRequest =
    utils::Record(kPkg, "GetAgentScheduleRequest"sv, kAgentSchedulesScheduleIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateAgentScheduleRequest);
constinit const TypeDesc DeleteAgentScheduleRequest =
    utils::Record(kPkg, "DeleteAgentScheduleRequest"sv, kAgentSchedulesScheduleIDRequestFields, 0);
constinit const TypeDesc PauseAgentScheduleRequest =
    utils::Record(kPkg, "PauseAgentScheduleRequest"sv, kAgentSchedulesScheduleIDRequestFields, 0);
constinit const TypeDesc ResumeAgentScheduleRequest =
    utils::Record(kPkg, "ResumeAgentScheduleRequest"sv, kAgentSchedulesScheduleIDRequestFields, 0);

VORN_BODY_RESPONSE(ListAgentSchedulesResponse, "AgentScheduleList", components::AgentScheduleList);
VORN_BODY_RESPONSE(CreateAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(GetAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(UpdateAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(DeleteAgentScheduleResponse, "Object", DeleteAgentScheduleResponseBody);
VORN_BODY_RESPONSE(PauseAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(ResumeAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);

constexpr const TypeDesc* kAgentSchedulesEnvelope = &sdkerrors::ErrorEnvelope;

constexpr std::string_view kAgentSchedulesCollectionPath = "/api/v1/agents/{agent_id}/schedules"sv;
constexpr std::string_view kAgentSchedulesItemPath = "/api/v1/agents/{agent_id}/schedules/{schedule_id}"sv;

constinit const OperationDesc kListAgentSchedules{.OperationID = "listAgentSchedules"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kAgentSchedulesCollectionPath,
                                                  .RequestType = &ListAgentSchedulesRequest,
                                                  .ResponseType = &ListAgentSchedulesResponse,
                                                  .Success = utils::JSONAnswer<"AgentScheduleList">,
                                                  .Errors = utils::Errors<kAgentSchedulesEnvelope, 401, 404>};
constinit const OperationDesc kCreateAgentSchedule{.OperationID = "createAgentSchedule"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kAgentSchedulesCollectionPath,
                                                   .RequestType = &CreateAgentScheduleRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &CreateAgentScheduleResponse,
                                                   .Success = utils::JSONAnswer<"AgentSchedule", 201>,
                                                   .Errors = utils::Errors<kAgentSchedulesEnvelope, 400, 401, 404, 502>};
constinit const OperationDesc kGetAgentSchedule{.OperationID = "getAgentSchedule"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kAgentSchedulesItemPath,
                                                .RequestType = &GetAgentScheduleRequest,
                                                .ResponseType = &GetAgentScheduleResponse,
                                                .Success = utils::JSONAnswer<"AgentSchedule">,
                                                .Errors = utils::Errors<kAgentSchedulesEnvelope, 401, 404>};
// An update is a POST to the schedule itself.
constinit const OperationDesc kUpdateAgentSchedule{.OperationID = "updateAgentSchedule"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kAgentSchedulesItemPath,
                                                   .RequestType = &UpdateAgentScheduleRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &UpdateAgentScheduleResponse,
                                                   .Success = utils::JSONAnswer<"AgentSchedule">,
                                                   .Errors = utils::Errors<kAgentSchedulesEnvelope, 400, 401, 404, 502>};
constinit const OperationDesc kDeleteAgentSchedule{.OperationID = "deleteAgentSchedule"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kAgentSchedulesItemPath,
                                                   .RequestType = &DeleteAgentScheduleRequest,
                                                   .ResponseType = &DeleteAgentScheduleResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = utils::Errors<kAgentSchedulesEnvelope, 401, 404>};
// Pause and resume are POSTs without a body; the last path segment names the action.
constinit const OperationDesc kPauseAgentSchedule{
    .OperationID = "pauseAgentSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/schedules/{schedule_id}/pause"sv,
    .RequestType = &PauseAgentScheduleRequest,
    .ResponseType = &PauseAgentScheduleResponse,
    .Success = utils::JSONAnswer<"AgentSchedule">,
    .Errors = utils::Errors<kAgentSchedulesEnvelope, 401, 404, 409>};
constinit const OperationDesc kResumeAgentSchedule{
    .OperationID = "resumeAgentSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/schedules/{schedule_id}/resume"sv,
    .RequestType = &ResumeAgentScheduleRequest,
    .ResponseType = &ResumeAgentScheduleResponse,
    .Success = utils::JSONAnswer<"AgentSchedule">,
    .Errors = utils::Errors<kAgentSchedulesEnvelope, 401, 404, 409>};
}  // namespace vorn::sdk::operations
