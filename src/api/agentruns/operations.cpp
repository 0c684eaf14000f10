// Descriptor tables and operation rows of the agent-run operations.
#include "api/agentruns/operations.h"

#include "api/shared/agentruns.h"
#include "api/shared/sdkerrors.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::ContentKind;
using utils::ErrorStatus;
using utils::FieldDesc;
using utils::kAny;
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

constexpr FieldDesc kListAgentRunsRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentRunsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr FieldDesc kCreateAgentRunRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::CreateAgentRunRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kRunIDRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"RunID"sv, kText, R"(pathParam:"style=simple,explode=false,name=run_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};
constexpr FieldDesc kWakeAgentRunRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"RunID"sv, kText, R"(pathParam:"style=simple,explode=false,name=run_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::WakeAgentRunRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kDecideAgentRunMcpApprovalRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"RunID"sv, kText, R"(pathParam:"style=simple,explode=false,name=run_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::DecideAgentRunMcpApprovalRequest, R"(request:"mediaType=application/json")"sv},
};

constexpr FieldDesc kListAgentRunsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentRunList"sv, Ptr(components::AgentRunList), ""sv},
};
constexpr FieldDesc kAgentRunResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentRun"sv, Ptr(components::AgentRun), ""sv},
};
constexpr FieldDesc kStreamAgentRunEventsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Res"sv, Ptr(kText), ""sv},
};
constexpr FieldDesc kWakeAgentRunResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentRunWake"sv, Ptr(components::AgentRunWake), ""sv},
};
constexpr FieldDesc kDecideAgentRunMcpApprovalResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentRunMcpApproval"sv, Ptr(components::AgentRunMcpApproval), ""sv},
};

}  // namespace

constinit const TypeDesc ListAgentRunsOrder = utils::TextEnum(kPkg, "ListAgentRunsOrder"sv, kOrderValues, false);

constinit const TypeDesc ListAgentRunsRequest =
    utils::Record(kPkg, "ListAgentRunsRequest"sv, kListAgentRunsRequestFields);
constinit const TypeDesc CreateAgentRunRequest =
    utils::Record(kPkg, "CreateAgentRunRequest"sv, kCreateAgentRunRequestFields, 0);
constinit const TypeDesc GetAgentRunRequest = utils::Record(kPkg, "GetAgentRunRequest"sv, kRunIDRequestFields, 0);
constinit const TypeDesc StreamAgentRunEventsRequest =
    utils::Record(kPkg, "StreamAgentRunEventsRequest"sv, kRunIDRequestFields, 0);
constinit const TypeDesc WakeAgentRunRequest =
    utils::Record(kPkg, "WakeAgentRunRequest"sv, kWakeAgentRunRequestFields, 0);
constinit const TypeDesc DecideAgentRunMcpApprovalRequest =
    utils::Record(kPkg, "DecideAgentRunMcpApprovalRequest"sv, kDecideAgentRunMcpApprovalRequestFields, 0);

constinit const TypeDesc ListAgentRunsResponse =
    utils::Record(kPkg, "ListAgentRunsResponse"sv, kListAgentRunsResponseFields);
constinit const TypeDesc CreateAgentRunResponse =
    utils::Record(kPkg, "CreateAgentRunResponse"sv, kAgentRunResponseFields);
constinit const TypeDesc GetAgentRunResponse = utils::Record(kPkg, "GetAgentRunResponse"sv, kAgentRunResponseFields);
// The event stream is read whole into text; the record has no JSON form of its own.
constinit const TypeDesc StreamAgentRunEventsResponse =
    utils::Record(kPkg, "StreamAgentRunEventsResponse"sv, kStreamAgentRunEventsResponseFields, 0);
constinit const TypeDesc WakeAgentRunResponse =
    utils::Record(kPkg, "WakeAgentRunResponse"sv, kWakeAgentRunResponseFields);
constinit const TypeDesc DecideAgentRunMcpApprovalResponse =
    utils::Record(kPkg, "DecideAgentRunMcpApprovalResponse"sv, kDecideAgentRunMcpApprovalResponseFields);

namespace {

constexpr std::string_view kService = "AgentRuns"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
constexpr const utils::BodyDesc& kJSONBody = utils::kJSONBodyField;

constexpr ResponseContent kAgentRunListContent[] = {{"application/json"sv, ContentKind::JSON, "AgentRunList"sv}};
constexpr ResponseContent kAgentRunContent[] = {{"application/json"sv, ContentKind::JSON, "AgentRun"sv}};
constexpr ResponseContent kEventsContent[] = {{"text/event-stream"sv, ContentKind::Text, "Res"sv}};
constexpr ResponseContent kWakeContent[] = {{"application/json"sv, ContentKind::JSON, "AgentRunWake"sv}};
constexpr ResponseContent kApprovalContent[] = {{"application/json"sv, ContentKind::JSON, "AgentRunMcpApproval"sv}};
constexpr SuccessStatus kListSuccess[] = {{200, kAgentRunListContent}};
constexpr SuccessStatus kCreateSuccess[] = {{201, kAgentRunContent}};
constexpr SuccessStatus kGetSuccess[] = {{200, kAgentRunContent}};
constexpr SuccessStatus kEventsSuccess[] = {{200, kEventsContent}};
constexpr SuccessStatus kWakeSuccess[] = {{200, kWakeContent}};
constexpr SuccessStatus kApprovalSuccess[] = {{201, kApprovalContent}};

constexpr const TypeDesc* kEnvelope = &sdkerrors::ErrorEnvelope;
constexpr ErrorStatus kReadErrors[] = {{401, kEnvelope}, {404, kEnvelope}};
constexpr ErrorStatus kCreateErrors[] = {{400, kEnvelope}, {401, kEnvelope}, {404, kEnvelope}, {502, kEnvelope}};
constexpr ErrorStatus kEventsErrors[] = {{401, kEnvelope}, {404, kEnvelope}, {409, kEnvelope}, {502, kEnvelope}};
constexpr ErrorStatus kContinueErrors[] = {
    {400, kEnvelope}, {401, kEnvelope}, {404, kEnvelope}, {409, kEnvelope}, {502, kEnvelope}};

}  // namespace

constinit const OperationDesc kListAgentRuns{.Service = kService,
                                             .Method = "ListAgentRuns"sv,
                                             .OperationID = "listAgentRuns"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/agents/{agent_id}/runs"sv,
                                             .RequestType = &ListAgentRunsRequest,
                                             .Accept = kAccept,
                                             .SupportedOptions = kOptions,
                                             .SecuritySchemes = kSecurity,
                                             .ResponseType = &ListAgentRunsResponse,
                                             .Success = kListSuccess,
                                             .Errors = kReadErrors};
constinit const OperationDesc kCreateAgentRun{.Service = kService,
                                              .Method = "CreateAgentRun"sv,
                                              .OperationID = "createAgentRun"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/agents/{agent_id}/runs"sv,
                                              .RequestType = &CreateAgentRunRequest,
                                              .Body = &kJSONBody,
                                              .Accept = kAccept,
                                              .SupportedOptions = kOptions,
                                              .SecuritySchemes = kSecurity,
                                              .ResponseType = &CreateAgentRunResponse,
                                              .Success = kCreateSuccess,
                                              .Errors = kCreateErrors};
constinit const OperationDesc kGetAgentRun{.Service = kService,
                                           .Method = "GetAgentRun"sv,
                                           .OperationID = "getAgentRun"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}"sv,
                                           .RequestType = &GetAgentRunRequest,
                                           .Accept = kAccept,
                                           .SupportedOptions = kOptions,
                                           .SecuritySchemes = kSecurity,
                                           .ResponseType = &GetAgentRunResponse,
                                           .Success = kGetSuccess,
                                           .Errors = kReadErrors};
// The whole stream is read before the call returns, within the call's time limit.
constinit const OperationDesc kStreamAgentRunEvents{.Service = kService,
                                                    .Method = "StreamAgentRunEvents"sv,
                                                    .OperationID = "streamAgentRunEvents"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}/events"sv,
                                                    .RequestType = &StreamAgentRunEventsRequest,
                                                    .Accept = "text/event-stream"sv,
                                                    .SupportedOptions = kOptions,
                                                    .SecuritySchemes = kSecurity,
                                                    .ResponseType = &StreamAgentRunEventsResponse,
                                                    .Success = kEventsSuccess,
                                                    .Errors = kEventsErrors};
constinit const OperationDesc kWakeAgentRun{.Service = kService,
                                            .Method = "WakeAgentRun"sv,
                                            .OperationID = "wakeAgentRun"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}/wake"sv,
                                            .RequestType = &WakeAgentRunRequest,
                                            .Body = &kJSONBody,
                                            .Accept = kAccept,
                                            .SupportedOptions = kOptions,
                                            .SecuritySchemes = kSecurity,
                                            .ResponseType = &WakeAgentRunResponse,
                                            .Success = kWakeSuccess,
                                            .Errors = kContinueErrors};
constinit const OperationDesc kDecideAgentRunMcpApproval{
    .Service = kService,
    .Method = "DecideAgentRunMcpApproval"sv,
    .OperationID = "decideAgentRunMcpApproval"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}/mcp-approvals"sv,
    .RequestType = &DecideAgentRunMcpApprovalRequest,
    .Body = &kJSONBody,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &DecideAgentRunMcpApprovalResponse,
    .Success = kApprovalSuccess,
    .Errors = kContinueErrors};

namespace {
constexpr const OperationDesc* kAgentRunsOperations[] = {
    &kListAgentRuns,        &kCreateAgentRun, &kGetAgentRun,
    &kStreamAgentRunEvents, &kWakeAgentRun,   &kDecideAgentRunMcpApproval,
};
}  // namespace

constinit const utils::ServiceDesc kAgentRunsService{kService, kAgentRunsOperations};

}  // namespace vorn::sdk::operations
