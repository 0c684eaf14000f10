// Descriptor tables and operation rows of the agent-schedule operations.
#include "api/agentschedules/operations.h"

#include "api/agentschedules/records.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;
constexpr FieldDesc kCreateAgentScheduleRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::CreateAgentScheduleRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kScheduleIDRequestFields[] = {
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
    utils::Record(kPkg, "GetAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateAgentScheduleRequest);
constinit const TypeDesc DeleteAgentScheduleRequest =
    utils::Record(kPkg, "DeleteAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);
constinit const TypeDesc PauseAgentScheduleRequest =
    utils::Record(kPkg, "PauseAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);
constinit const TypeDesc ResumeAgentScheduleRequest =
    utils::Record(kPkg, "ResumeAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);

VORN_BODY_RESPONSE(ListAgentSchedulesResponse, "AgentScheduleList", components::AgentScheduleList);
VORN_BODY_RESPONSE(CreateAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(GetAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(UpdateAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(DeleteAgentScheduleResponse, "Object", DeleteAgentScheduleResponseBody);
VORN_BODY_RESPONSE(PauseAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);
VORN_BODY_RESPONSE(ResumeAgentScheduleResponse, "AgentSchedule", components::AgentSchedule);

constexpr std::string_view kService = "AgentSchedules"sv;

constexpr const TypeDesc* kEnvelope = &sdkerrors::ErrorEnvelope;

constexpr std::string_view kCollectionPath = "/api/v1/agents/{agent_id}/schedules"sv;
constexpr std::string_view kItemPath = "/api/v1/agents/{agent_id}/schedules/{schedule_id}"sv;

constinit const OperationDesc kListAgentSchedules{.Method = "ListAgentSchedules"sv,
                                                  .OperationID = "listAgentSchedules"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kCollectionPath,
                                                  .RequestType = &ListAgentSchedulesRequest,
                                                  .ResponseType = &ListAgentSchedulesResponse,
                                                  .Success = utils::JSONAnswer<"AgentScheduleList">,
                                                  .Errors = utils::Errors<kEnvelope, 401, 404>};
constinit const OperationDesc kCreateAgentSchedule{.Method = "CreateAgentSchedule"sv,
                                                   .OperationID = "createAgentSchedule"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kCollectionPath,
                                                   .RequestType = &CreateAgentScheduleRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &CreateAgentScheduleResponse,
                                                   .Success = utils::JSONAnswer<"AgentSchedule", 201>,
                                                   .Errors = utils::Errors<kEnvelope, 400, 401, 404, 502>};
constinit const OperationDesc kGetAgentSchedule{.Method = "GetAgentSchedule"sv,
                                                .OperationID = "getAgentSchedule"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kItemPath,
                                                .RequestType = &GetAgentScheduleRequest,
                                                .ResponseType = &GetAgentScheduleResponse,
                                                .Success = utils::JSONAnswer<"AgentSchedule">,
                                                .Errors = utils::Errors<kEnvelope, 401, 404>};
// An update is a POST to the schedule itself.
constinit const OperationDesc kUpdateAgentSchedule{.Method = "UpdateAgentSchedule"sv,
                                                   .OperationID = "updateAgentSchedule"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kItemPath,
                                                   .RequestType = &UpdateAgentScheduleRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &UpdateAgentScheduleResponse,
                                                   .Success = utils::JSONAnswer<"AgentSchedule">,
                                                   .Errors = utils::Errors<kEnvelope, 400, 401, 404, 502>};
constinit const OperationDesc kDeleteAgentSchedule{.Method = "DeleteAgentSchedule"sv,
                                                   .OperationID = "deleteAgentSchedule"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kItemPath,
                                                   .RequestType = &DeleteAgentScheduleRequest,
                                                   .ResponseType = &DeleteAgentScheduleResponse,
                                                   .Success = utils::JSONAnswer<"Object">,
                                                   .Errors = utils::Errors<kEnvelope, 401, 404>};
// Pause and resume are POSTs without a body; the last path segment names the action.
constinit const OperationDesc kPauseAgentSchedule{
    .Method = "PauseAgentSchedule"sv,
    .OperationID = "pauseAgentSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/schedules/{schedule_id}/pause"sv,
    .RequestType = &PauseAgentScheduleRequest,
    .ResponseType = &PauseAgentScheduleResponse,
    .Success = utils::JSONAnswer<"AgentSchedule">,
    .Errors = utils::Errors<kEnvelope, 401, 404, 409>};
constinit const OperationDesc kResumeAgentSchedule{
    .Method = "ResumeAgentSchedule"sv,
    .OperationID = "resumeAgentSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/schedules/{schedule_id}/resume"sv,
    .RequestType = &ResumeAgentScheduleRequest,
    .ResponseType = &ResumeAgentScheduleResponse,
    .Success = utils::JSONAnswer<"AgentSchedule">,
    .Errors = utils::Errors<kEnvelope, 401, 404, 409>};

constexpr const OperationDesc* kAgentSchedulesOperations[] = {
    &kListAgentSchedules,  &kCreateAgentSchedule, &kGetAgentSchedule,    &kUpdateAgentSchedule,
    &kDeleteAgentSchedule, &kPauseAgentSchedule,  &kResumeAgentSchedule,
};

constinit const utils::ServiceDesc kAgentSchedulesService{kService, kAgentSchedulesOperations};
}  // namespace vorn::sdk::operations
