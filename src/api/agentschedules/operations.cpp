// Descriptor tables and operation rows of the agent-schedule operations.
#include "api/agentschedules/operations.h"

#include "api/agentschedules/records.h"
#include "api/shared/sdkerrors.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::ContentKind;
using utils::ErrorStatus;
using utils::FieldDesc;
using utils::kAny;
using utils::kBool;
using utils::kInt64;
using utils::kText;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "operations"sv;

constexpr std::string_view kOrderValues[] = {"asc"sv, "desc"sv};
constexpr std::string_view kDeleteObjectValues[] = {"agent.schedule.deleted"sv};

constexpr FieldDesc kListAgentSchedulesRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentSchedulesOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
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

constexpr FieldDesc kListAgentSchedulesResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentScheduleList"sv, Ptr(components::AgentScheduleList), ""sv},
};
constexpr FieldDesc kAgentScheduleResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentSchedule"sv, Ptr(components::AgentSchedule), ""sv},
};
constexpr FieldDesc kDeleteAgentScheduleResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Object"sv, Ptr(DeleteAgentScheduleResponseBody), ""sv},
};

}  // namespace

constinit const TypeDesc ListAgentSchedulesOrder =
    utils::TextEnum(kPkg, "ListAgentSchedulesOrder"sv, kOrderValues, false);
constinit const TypeDesc DeleteAgentScheduleObject =
    utils::TextEnum(kPkg, "DeleteAgentScheduleObject"sv, kDeleteObjectValues, false);
constinit const TypeDesc DeleteAgentScheduleResponseBody =
    utils::Record(kPkg, "DeleteAgentScheduleResponseBody"sv, kDeleteAgentScheduleResponseBodyFields);

constinit const TypeDesc ListAgentSchedulesRequest =
    utils::Record(kPkg, "ListAgentSchedulesRequest"sv, kListAgentSchedulesRequestFields);
constinit const TypeDesc CreateAgentScheduleRequest =
    utils::Record(kPkg, "CreateAgentScheduleRequest"sv, kCreateAgentScheduleRequestFields, 0);
constinit const TypeDesc GetAgentScheduleRequest =
    utils::Record(kPkg, "GetAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);
constinit const TypeDesc UpdateAgentScheduleRequest =
    utils::Record(kPkg, "UpdateAgentScheduleRequest"sv, kUpdateAgentScheduleRequestFields, 0);
constinit const TypeDesc DeleteAgentScheduleRequest =
    utils::Record(kPkg, "DeleteAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);
constinit const TypeDesc PauseAgentScheduleRequest =
    utils::Record(kPkg, "PauseAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);
constinit const TypeDesc ResumeAgentScheduleRequest =
    utils::Record(kPkg, "ResumeAgentScheduleRequest"sv, kScheduleIDRequestFields, 0);

constinit const TypeDesc ListAgentSchedulesResponse =
    utils::Record(kPkg, "ListAgentSchedulesResponse"sv, kListAgentSchedulesResponseFields);
constinit const TypeDesc CreateAgentScheduleResponse =
    utils::Record(kPkg, "CreateAgentScheduleResponse"sv, kAgentScheduleResponseFields);
constinit const TypeDesc GetAgentScheduleResponse =
    utils::Record(kPkg, "GetAgentScheduleResponse"sv, kAgentScheduleResponseFields);
constinit const TypeDesc UpdateAgentScheduleResponse =
    utils::Record(kPkg, "UpdateAgentScheduleResponse"sv, kAgentScheduleResponseFields);
constinit const TypeDesc DeleteAgentScheduleResponse =
    utils::Record(kPkg, "DeleteAgentScheduleResponse"sv, kDeleteAgentScheduleResponseFields);
constinit const TypeDesc PauseAgentScheduleResponse =
    utils::Record(kPkg, "PauseAgentScheduleResponse"sv, kAgentScheduleResponseFields);
constinit const TypeDesc ResumeAgentScheduleResponse =
    utils::Record(kPkg, "ResumeAgentScheduleResponse"sv, kAgentScheduleResponseFields);

namespace {

constexpr std::string_view kService = "AgentSchedules"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
constexpr const utils::BodyDesc& kJSONBody = utils::kJSONBodyField;

constexpr ResponseContent kListContent[] = {{"application/json"sv, ContentKind::JSON, "AgentScheduleList"sv}};
constexpr ResponseContent kScheduleContent[] = {{"application/json"sv, ContentKind::JSON, "AgentSchedule"sv}};
constexpr ResponseContent kObjectContent[] = {{"application/json"sv, ContentKind::JSON, "Object"sv}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kCreateSuccess[] = {{201, kScheduleContent}};
constexpr SuccessStatus kScheduleSuccess[] = {{200, kScheduleContent}};
constexpr SuccessStatus kDeleteSuccess[] = {{200, kObjectContent}};

constexpr const TypeDesc* kEnvelope = &sdkerrors::ErrorEnvelope;
constexpr ErrorStatus kReadErrors[] = {{401, kEnvelope}, {404, kEnvelope}};
constexpr ErrorStatus kWriteErrors[] = {{400, kEnvelope}, {401, kEnvelope}, {404, kEnvelope}, {502, kEnvelope}};
constexpr ErrorStatus kStateErrors[] = {{401, kEnvelope}, {404, kEnvelope}, {409, kEnvelope}};

constexpr std::string_view kCollectionPath = "/api/v1/agents/{agent_id}/schedules"sv;
constexpr std::string_view kItemPath = "/api/v1/agents/{agent_id}/schedules/{schedule_id}"sv;

}  // namespace

constinit const OperationDesc kListAgentSchedules{.Service = kService,
                                                  .Method = "ListAgentSchedules"sv,
                                                  .OperationID = "listAgentSchedules"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kCollectionPath,
                                                  .RequestType = &ListAgentSchedulesRequest,
                                                  .Accept = kAccept,
                                                  .SupportedOptions = kOptions,
                                                  .SecuritySchemes = kSecurity,
                                                  .ResponseType = &ListAgentSchedulesResponse,
                                                  .Success = kListSuccess,
                                                  .Errors = kReadErrors};
constinit const OperationDesc kCreateAgentSchedule{.Service = kService,
                                                   .Method = "CreateAgentSchedule"sv,
                                                   .OperationID = "createAgentSchedule"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kCollectionPath,
                                                   .RequestType = &CreateAgentScheduleRequest,
                                                   .Body = &kJSONBody,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &CreateAgentScheduleResponse,
                                                   .Success = kCreateSuccess,
                                                   .Errors = kWriteErrors};
constinit const OperationDesc kGetAgentSchedule{.Service = kService,
                                                .Method = "GetAgentSchedule"sv,
                                                .OperationID = "getAgentSchedule"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kItemPath,
                                                .RequestType = &GetAgentScheduleRequest,
                                                .Accept = kAccept,
                                                .SupportedOptions = kOptions,
                                                .SecuritySchemes = kSecurity,
                                                .ResponseType = &GetAgentScheduleResponse,
                                                .Success = kScheduleSuccess,
                                                .Errors = kReadErrors};
// An update is a POST to the schedule itself.
constinit const OperationDesc kUpdateAgentSchedule{.Service = kService,
                                                   .Method = "UpdateAgentSchedule"sv,
                                                   .OperationID = "updateAgentSchedule"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kItemPath,
                                                   .RequestType = &UpdateAgentScheduleRequest,
                                                   .Body = &kJSONBody,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &UpdateAgentScheduleResponse,
                                                   .Success = kScheduleSuccess,
                                                   .Errors = kWriteErrors};
constinit const OperationDesc kDeleteAgentSchedule{.Service = kService,
                                                   .Method = "DeleteAgentSchedule"sv,
                                                   .OperationID = "deleteAgentSchedule"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kItemPath,
                                                   .RequestType = &DeleteAgentScheduleRequest,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &DeleteAgentScheduleResponse,
                                                   .Success = kDeleteSuccess,
                                                   .Errors = kReadErrors};
// Pause and resume are POSTs without a body; the last path segment names the action.
constinit const OperationDesc kPauseAgentSchedule{
    .Service = kService,
    .Method = "PauseAgentSchedule"sv,
    .OperationID = "pauseAgentSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/schedules/{schedule_id}/pause"sv,
    .RequestType = &PauseAgentScheduleRequest,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &PauseAgentScheduleResponse,
    .Success = kScheduleSuccess,
    .Errors = kStateErrors};
constinit const OperationDesc kResumeAgentSchedule{
    .Service = kService,
    .Method = "ResumeAgentSchedule"sv,
    .OperationID = "resumeAgentSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/schedules/{schedule_id}/resume"sv,
    .RequestType = &ResumeAgentScheduleRequest,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &ResumeAgentScheduleResponse,
    .Success = kScheduleSuccess,
    .Errors = kStateErrors};

namespace {
constexpr const OperationDesc* kAgentSchedulesOperations[] = {
    &kListAgentSchedules,  &kCreateAgentSchedule, &kGetAgentSchedule,    &kUpdateAgentSchedule,
    &kDeleteAgentSchedule, &kPauseAgentSchedule,  &kResumeAgentSchedule,
};
}  // namespace

constinit const utils::ServiceDesc kAgentSchedulesService{kService, kAgentSchedulesOperations};

}  // namespace vorn::sdk::operations
